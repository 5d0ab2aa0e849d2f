/*
 * Connects scene controls and scene events to the audio manager. The mute switch mirrors the
 * manager's Sound flag and flips both kinds together, while the other components start looping
 * music or the win sound through Play. The mute flags and the background flag live in the manager,
 * so these components ask it rather than decide from their own copies.
 */
#include "audio/AudioSwitches.h"

#include "audio/AudioDefaultResources.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Selectable.h"

namespace Core::Audio {

void AudioButtonToggle::OnWake() {
    if (!toggle) {
        Engine::Log::Warning("[AudioButtonToggle.OnWake] toggle is NULL");
        return;
    }
    // Subscribed before the flag is read, so the switch also works when the read below has to
    // wait.
    Keep(toggle->OnValueChanged.Connect([this](bool value) { OnValueChanged(value); }));
    try {
        _muted = _audioManager->IsMuted(AudioType::Sound);
    } catch (const Engine::KeyNotFoundError&) {
        _readPending = true;  // the manager wakes after this one: read it when the frames begin
        return;
    }
    ShowState();
}

void AudioButtonToggle::OnFirstFrame() {
    if (!_readPending) return;
    _readPending = false;
    _muted = _audioManager->IsMuted(AudioType::Sound);
    ShowState();
}

void AudioButtonToggle::ShowState() {
    // Setting it with notification would run OnValueChanged, which flips the mute: a stored mute
    // would be undone just by showing it.
    if (toggle) toggle->SetIsOnWithoutNotify(_muted);
    if (indicator) indicator->SetActive(_muted);
}

void AudioButtonToggle::OnValueChanged(bool) {
    // Sound alone decides the new state. With Sound muted and Music audible, one change gives
    // muted = false and both kinds end up audible.
    _muted = _audioManager->IsMuted(AudioType::Sound);
    bool muted = !_muted;
    _audioManager->Mute(AudioType::Sound, muted);
    _audioManager->Mute(AudioType::Music, muted);
    if (indicator) indicator->SetActive(muted);
}

void AudioController::PlayBackgroundClip() {
    if (_audioManager->IsBackGroundPlay()) return;
    PlayClip(backgroundClip, AudioType::Music, true);
    // Set only after Play has returned, so a call that throws leaves the flag clear and the next
    // one tries again.
    _audioManager->SetIsBackGroundPlay(true);
}

void AudioController::PlayWinClip() {
    Engine::Log::Info("WINN");
    PlayClip(winClip, AudioType::Sound, false);
}

void AudioController::PlayClip(const std::shared_ptr<Engine::AudioClip>& clip, AudioType type, bool isLoop) {
    _audioManager->Play(clip, type, isLoop);
}

void BackgroundMusicController::OnEnable() { audioManager->Play(backgroundClip, AudioType::Music, true); }

void BackgroundPlayer::OnEnable() {
    ManagersSystem::ManagerReference<AudioManager> audioManager;
    auto resources = AudioDefaultResources::Instance();
    if (!resources)
        throw Engine::MissingReferenceError(std::string("BackgroundPlayer.OnEnable: no AudioDefaultResources asset at \"") +
                                            AudioDefaultResources::kPath + "\"");
    audioManager->Play(resources->mainTheme, AudioType::Music, true);
}

}  // namespace Core::Audio
