#pragma once
// The audio manager's contract as the framework declares it. AudioManager offers these
// operations (its Play also takes a completion callback) without deriving from it, and nothing
// looks a manager up under this interface (look-ups are by exact class).
#include "audio/AudioType.h"
#include "core/managers/IManager.h"

#include <memory>

namespace Engine {
class AudioClip;
}

namespace Core::Audio {

class IAudioManager : public ManagersSystem::IManager {
public:
    virtual void Play(const std::shared_ptr<Engine::AudioClip>& audioClip, AudioType audioType, bool loop) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void Pause(AudioType audioType) = 0;
    virtual void Unpause(AudioType audioType) = 0;
};

}  // namespace Core::Audio
