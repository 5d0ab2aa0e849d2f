#pragma once
// AudioButtonToggle: one switch for all audio. The toggle's on state means muted; `indicator` is
// shown while muted.
//
// | when            | behaviour                                                             |
// |-----------------|-----------------------------------------------------------------------|
// | wake            | subscribes to the toggle; reads IsMuted(Sound), sets the toggle to it |
// |                 | without raising its event, shows or hides the indicator. When no      |
// |                 | AudioManager is registered yet (it wakes later in the scene), the     |
// |                 | reading waits for the first frame                                     |
// | toggle changed  | the new value is not used: reads IsMuted(Sound), and the new state is |
// |                 | its opposite: Mute(Sound, s), then Mute(Music, s) (both stored), and   |
// |                 | the indicator follows                                                 |
// Missing `toggle` logs "[AudioButtonToggle.OnWake] toggle is NULL" (the switch does nothing); a
// missing indicator is simply not shown.
//
// The music starters:
// | component                 | behaviour                                                  |
// |---------------------------|------------------------------------------------------------|
// | AudioController           | PlayBackgroundClip: once per run (the manager's             |
// |                           | IsBackGroundPlay), backgroundClip as looping Music.          |
// |                           | PlayWinClip: logs "WINN", plays winClip as a Sound one-shot |
// | BackgroundMusicController | on every enable, backgroundClip as looping Music            |
// | BackgroundPlayer          | on every enable, a fresh manager handle plays the default   |
// |                           | resources' mainTheme as looping Music                       |
// The operations of AudioController are for scene events (the game calls them from GameSounds).
#include "audio/AudioManager.h"
#include "core/managers/ManagerReference.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {
class AudioClip;
class GameObject;
class Toggle;
}  // namespace Engine

namespace Core::Audio {

class AudioButtonToggle : public Engine::Component {
public:
    std::shared_ptr<Engine::Toggle> toggle;
    std::shared_ptr<Engine::GameObject> indicator;

    // The sound flag as last read: at wake (or the first frame), or just before a change.
    bool Muted() const { return _muted; }

    void OnWake() override;
    void OnFirstFrame() override;
    void OnValueChanged(bool value);

private:
    void ShowState();

    bool _muted = false;
    bool _readPending = false;
    ManagersSystem::ManagerReference<AudioManager> _audioManager;
};

class AudioController : public Engine::Component {
public:
    std::shared_ptr<Engine::AudioClip> backgroundClip;
    std::shared_ptr<Engine::AudioClip> winClip;

    void PlayBackgroundClip();
    void PlayWinClip();

private:
    void PlayClip(const std::shared_ptr<Engine::AudioClip>& clip, AudioType type, bool isLoop);

    ManagersSystem::ManagerReference<AudioManager> _audioManager;
};

class BackgroundMusicController : public Engine::Component {
public:
    std::shared_ptr<Engine::AudioClip> backgroundClip;

    void OnEnable() override;

private:
    ManagersSystem::ManagerReference<AudioManager> audioManager;
};

class BackgroundPlayer : public Engine::Component {
public:
    void OnEnable() override;
};

}  // namespace Core::Audio
