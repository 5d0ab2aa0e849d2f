#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

#include <algorithm>

namespace Engine {

AudioSystem* AudioSource::System() const { return nullptr; }

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) { clip = std::move(value); }
void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { outputAudioMixerGroup = std::move(group); }
void AudioSource::SetLoop(bool value) { loop = value; }
void AudioSource::SetVolume(float value) { volume = std::clamp(value, 0.0f, 1.0f); }
void AudioSource::Play() { _paused = false; }
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>&, float) {}
void AudioSource::Pause() { _paused = true; }
void AudioSource::UnPause() { _paused = false; }
void AudioSource::Stop() { _paused = false; }
bool AudioSource::IsPlaying() const { return false; }
void AudioSource::OnDestroy() { Stop(); }
void AudioSource::Forget(std::uint32_t) {}

}  // namespace Engine
