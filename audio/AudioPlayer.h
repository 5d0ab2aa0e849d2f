#pragma once
// AudioPlayer: one playback of the audio manager, on a copy of the player template (a scene
// object with an AudioSource and this component).
//
// | operation           | behaviour                                                          |
// |---------------------|--------------------------------------------------------------------|
// | OnWake              | takes the AudioSource of its own object                            |
// | Play(clip, mixer)   | routes the source to the mixer's output group, plays the clip as a |
// |                     | one-shot (the source's clip stays as it is) and starts a routine   |
// |                     | that completes the player after the clip's length of game time,    |
// |                     | paused or not                                                      |
// | PlayLoop(clip, mix) | sets the source's clip, group and loop flag and starts it; no timer|
// | SetVolume / Pause / | the source's                                                       |
// |   Unpause           |                                                                    |
// | Stop, Complete      | pauses the source, clears its clip and group, sets its volume to 1,|
// |                     | then raises OnComplete                                             |
// A null clip, or a player without an AudioSource, throws MissingReferenceError naming the
// operation; a null mixer plays straight to the device.
#include "platform/base/Event.h"
#include "platform/base/Task.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {
class AudioClip;
class AudioMixer;
class AudioSource;
}  // namespace Engine

namespace Core::Audio {

class AudioPlayer : public Engine::Component {
public:
    Engine::Event<> OnComplete;

    void Play(const std::shared_ptr<Engine::AudioClip>& audioClip, const std::shared_ptr<Engine::AudioMixer>& audioMixer);
    void PlayLoop(const std::shared_ptr<Engine::AudioClip>& audioClip, const std::shared_ptr<Engine::AudioMixer>& audioMixer);
    void SetVolume(float volume);
    void Pause();
    void Unpause();
    void Stop();

    // Internal: resets the source and raises OnComplete.
    void Complete();
    const std::shared_ptr<Engine::AudioSource>& Source() const { return _audioSource; }

    void OnWake() override;

private:
    Engine::Task<void> CompletionTimer(float duration);
    Engine::AudioSource& RequireSource(const char* operation) const;

    std::shared_ptr<Engine::AudioSource> _audioSource;
};

}  // namespace Core::Audio
