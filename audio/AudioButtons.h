#pragma once
// Controls that click: AudioButton and RandomAudioButton play a Sound one-shot when the Button on
// their own object is clicked; AudioToggle plays one when the Toggle on its own object changes.
//
// | component          | on the event                                                       |
// |--------------------|--------------------------------------------------------------------|
// | AudioButton        | buttonClip, or AudioDefaultResources' buttonClip when it is unset  |
// | RandomAudioButton  | one of buttonClips drawn uniformly (ListExtensions::Random); an    |
// |                    | empty list plays nothing                                           |
// | AudioToggle        | turned on: toggleOffClip; turned off: toggleOnClip (each falling   |
// |                    | back to the default resources' clip of the same name)              |
// Subscribed from wake to destruction. Without the control on their object they log
// "[<Class>.OnWake] Button is NULL" (or Toggle) and stay silent.
#include "audio/AudioManager.h"
#include "core/managers/ManagerReference.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Core::Audio {

class AudioButton : public Engine::Component {
public:
    std::shared_ptr<Engine::AudioClip> buttonClip;

    void OnWake() override;
    void PlayAudio();

private:
    ManagersSystem::ManagerReference<AudioManager> _audioManager;
};

class RandomAudioButton : public Engine::Component {
public:
    std::vector<std::shared_ptr<Engine::AudioClip>> buttonClips;

    void OnWake() override;
    void PlayAudio();

private:
    ManagersSystem::ManagerReference<AudioManager> _audioManager;
};

class AudioToggle : public Engine::Component {
public:
    std::shared_ptr<Engine::AudioClip> toggleOnClip;
    std::shared_ptr<Engine::AudioClip> toggleOffClip;

    void OnWake() override;
    void PlayAudio(bool isOn);

private:
    ManagersSystem::ManagerReference<AudioManager> _audioManager;
};

}  // namespace Core::Audio
