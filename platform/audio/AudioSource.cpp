/*
 * Turns playback calls on a component into voices of the runtime's AudioSystem, and keeps each
 * voice's id with its volume scale and whether it is the main one. Setters store their value first
 * and then pass it on to the voices in the list. The system is looked up on every call, so without
 * one just the stored state changes. An id leaves the list when the source stops it, when the
 * system reports its end through Forget, or on destroy.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// NaN would pass through std::clamp unchanged, so it and the infinities become full volume.
float UnitVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

AudioSystem* AudioSource::System() const {
    Runtime* runtime = GetRuntime();
    return runtime ? runtime->Find<AudioSystem>() : nullptr;
}

// Erasing and stopping happen in one pass, and the ids are dropped even when no system is left to
// stop them.
void AudioSource::StopVoices(bool oneShotsToo) {
    AudioSystem* system = System();
    std::erase_if(_voices, [&](const VoiceUse& v) {
        if (!v.main && !oneShotsToo) return false;
        if (system) system->StopVoice(v.id);
        return true;
    });
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    if (value == clip) return;
    StopVoices(false);
    clip = std::move(value);
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { outputAudioMixerGroup = std::move(group); }

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (AudioSystem* system = System())
        for (const auto& v : _voices)
            if (v.main) system->SetVoiceLoop(v.id, value);
}

void AudioSource::SetVolume(float value) {
    volume = UnitVolume(value);
    // Each voice gets the product: a one-shot of scale 0.4 goes to 0.2 at volume 0.5, and back to
    // 0.4 at volume 1.
    if (AudioSystem* system = System())
        for (const auto& v : _voices) system->SetVoiceVolume(v.id, volume * v.scale);
}

void AudioSource::Play() {
    StopVoices(false);
    _paused = false;
    AudioSystem* system = System();
    if (!clip || !system) return;
    // A source that was paused resumes its one-shots too: Play leaves nothing held.
    for (const auto& v : _voices) system->SetVoicePaused(v.id, false);
    // An id of 0 means no voice was started (no samples, or all slots busy), so nothing is
    // recorded.
    if (std::uint32_t id = system->StartVoice(this, clip, outputAudioMixerGroup.get(), volume, loop, false))
        _voices.push_back({id, 1.0f, true});
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioSystem* system = System();
    if (!oneShot || !system) return;
    float scale = UnitVolume(volumeScale);
    // A one-shot on a paused source waits with it.
    if (std::uint32_t id = system->StartVoice(this, oneShot, outputAudioMixerGroup.get(), volume * scale, false, _paused))
        _voices.push_back({id, scale, false});
}

void AudioSource::Pause() {
    _paused = true;
    if (AudioSystem* system = System())
        for (const auto& v : _voices) system->SetVoicePaused(v.id, true);
}

void AudioSource::UnPause() {
    _paused = false;
    if (AudioSystem* system = System())
        for (const auto& v : _voices) system->SetVoicePaused(v.id, false);
}

void AudioSource::Stop() {
    StopVoices(true);
    _paused = false;
}

bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    AudioSystem* system = System();
    if (!system) return false;
    for (const auto& v : _voices)
        if (system->VoiceAlive(v.id)) return true;
    return false;
}

void AudioSource::OnDestroy() {
    // The system drops its voices by owner, not by this list.
    if (AudioSystem* system = System()) system->Disown(this);
    _voices.clear();
}

void AudioSource::Forget(std::uint32_t voice) {
    std::erase_if(_voices, [voice](const VoiceUse& v) { return v.id == voice; });
}

}  // namespace Engine
