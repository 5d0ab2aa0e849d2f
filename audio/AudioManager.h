#pragma once
// AudioManager: the one service that plays sounds and music. Every playback gets a player of its
// own (a copy of `audioPlayerPrefab`, a child of the manager), held in a list per kind until it
// completes; each kind plays through its own mixer of AudioDefaultResources and has a mute flag
// stored in the preferences ("Sound", "Music": 1 = muted).
//
// | operation          | behaviour                                                           |
// |--------------------|---------------------------------------------------------------------|
// | OnWake             | registers in ManagersHolder, keeps its object across scene loads,   |
// |                    | reads both mute flags (a missing key is 0), makes both player lists;|
// |                    | but while another AudioManager of the same runtime is registered and|
// |                    | alive (the one kept when the scene was loaded again), this one logs |
// |                    | a line and destroys its own object instead: one manager serves the  |
// |                    | run, so music started once is not started twice and one switch mutes|
// |                    | it all                                                              |
// | Play(c, t, loop,   | muted one-shot: logs "TrueAudioMuted " + kind and returns (no       |
// |   callback)        | player, no callback). Otherwise a new player in t's list, completing|
// |                    | into RemoveAudioPlayer then callback; one-shots log "Play sound " + |
// |                    | clip name; a looping playback of a muted kind starts paused         |
// | Mute(t, m)         | no list for t: logs "not in pool". Else sets the flag, stores it and |
// |                    | saves the preferences at once, raises AudioMutedEvent(t, m), then   |
// |                    | pauses (m) or unpauses the kind                                     |
// | IsMuted(t)         | the flag; a kind without one gets false                             |
// | Pause(t)/Unpause(t)| every player of the kind; Unpause does nothing while t is muted     |
// | SetVolume(v)       | every existing player of every kind (later players start at 1)      |
// | GetMixer(t)        | Music: backgroundMixer, otherwise fxMixer of AudioDefaultResources  |
// | RemoveAudioPlayer  | takes the player out of its list and destroys its object            |
// Pause and Unpause of a kind without a list (none after the wake) throw KeyNotFoundError.
// Play throws MissingReferenceError (after the muted check) when the clip or the player
// template is missing, and when AudioDefaultResources cannot be loaded: no player is left
// behind then.
#include "audio/AudioType.h"
#include "core/managers/IManager.h"
#include "platform/base/Event.h"
#include "platform/scene/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
class AudioMixer;
}  // namespace Engine

namespace Core::Audio {

class AudioPlayer;

class AudioManager : public Engine::Component, public ManagersSystem::IManager {
public:
    // Editor field: the template every player is copied from.
    std::shared_ptr<AudioPlayer> audioPlayerPrefab;

    Engine::Event<AudioType, bool> AudioMutedEvent;

    void Play(const std::shared_ptr<Engine::AudioClip>& audioClip, AudioType audioType, bool loop,
              std::function<void()> callback = {});
    void Mute(AudioType audioType, bool muted);
    bool IsMuted(AudioType audioType);
    void SetVolume(float volume);
    void Pause(AudioType audioType);
    void Unpause(AudioType audioType);

    bool IsBackGroundPlay() const { return _isBackGroundPlay; }
    void SetIsBackGroundPlay(bool value) { _isBackGroundPlay = value; }

    // Internal.
    void RemoveAudioPlayer(AudioType audioType, const std::shared_ptr<AudioPlayer>& audioPlayer);
    std::shared_ptr<Engine::AudioMixer> GetMixer(AudioType audioType);
    // The players alive for a kind, in order of creation (empty for a kind without a list).
    const std::vector<std::shared_ptr<AudioPlayer>>& Players(AudioType audioType) const;

    void OnWake() override;

private:
    bool YieldToEarlierManager();
    const std::vector<std::shared_ptr<AudioPlayer>>& ListOf(AudioType audioType, const char* operation) const;

    bool _isBackGroundPlay = false;
    std::map<AudioType, std::vector<std::shared_ptr<AudioPlayer>>> _pool;
    std::map<AudioType, bool> _audioMute;
};

}  // namespace Core::Audio
