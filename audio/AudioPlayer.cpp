/*
 * Drives one AudioSource for a single playback and reports its end through OnComplete. A one-shot
 * ends by a timer started alongside it, while a loop runs until Stop or Complete is called. Both
 * ways meet in Complete, which resets the source before telling the subscribers. OnWake must have
 * found the source before any playback call.
 */
#include "audio/AudioPlayer.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Errors.h"
#include "platform/base/Scheduler.h"
#include "platform/scene/GameObject.h"

namespace Core::Audio {
namespace {

std::shared_ptr<Engine::AudioMixerGroup> GroupOf(const std::shared_ptr<Engine::AudioMixer>& mixer) {
    return mixer ? mixer->OutputAudioMixerGroup() : nullptr;
}

}  // namespace

void AudioPlayer::OnWake() { _audioSource = GetComponent<Engine::AudioSource>(); }

// Turns a missing source into an error that names the calling operation, instead of a null
// dereference.
Engine::AudioSource& AudioPlayer::RequireSource(const char* operation) const {
    if (!_audioSource) throw Engine::MissingReferenceError(std::string("AudioPlayer.") + operation + ": the player has no AudioSource");
    return *_audioSource;
}

void AudioPlayer::Play(const std::shared_ptr<Engine::AudioClip>& audioClip, const std::shared_ptr<Engine::AudioMixer>& audioMixer) {
    if (!audioClip) throw Engine::MissingReferenceError("AudioPlayer.Play: the audio clip is missing");
    auto& source = RequireSource("Play");
    float duration = audioClip->Length();
    source.SetOutputAudioMixerGroup(GroupOf(audioMixer));
    source.PlayOneShot(audioClip);
    // The routine waits for the clip's length, so a clip of 2.5 seconds completes the player 2.5
    // seconds of game time later.
    StartRoutine(CompletionTimer(duration));
}

void AudioPlayer::PlayLoop(const std::shared_ptr<Engine::AudioClip>& audioClip, const std::shared_ptr<Engine::AudioMixer>& audioMixer) {
    if (!audioClip) throw Engine::MissingReferenceError("AudioPlayer.PlayLoop: the audio clip is missing");
    auto& source = RequireSource("PlayLoop");
    source.SetClip(audioClip);
    source.SetOutputAudioMixerGroup(GroupOf(audioMixer));
    source.SetLoop(true);
    source.Play();
}

void AudioPlayer::SetVolume(float volume) { RequireSource("SetVolume").SetVolume(volume); }
void AudioPlayer::Pause() { RequireSource("Pause").Pause(); }
void AudioPlayer::Unpause() { RequireSource("Unpause").UnPause(); }
void AudioPlayer::Stop() { Complete(); }

// Raises OnComplete even without a source, so subscribers still hear of the end. The event comes
// last because the manager's handler destroys this player's object.
void AudioPlayer::Complete() {
    if (_audioSource) {
        _audioSource->Pause();
        _audioSource->SetClip(nullptr);
        _audioSource->SetOutputAudioMixerGroup(nullptr);
        _audioSource->SetVolume(1.0f);
    }
    OnComplete.Raise();
}

Engine::Task<void> AudioPlayer::CompletionTimer(float duration) {
    co_await Engine::WaitSeconds(duration);
    Complete();
}

}  // namespace Core::Audio
