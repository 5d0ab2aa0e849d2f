#pragma once
// Registers the audio module's types (once): Engine.AudioClip (with the .wav and .ogg loaders of
// the resource folders), Engine.AudioMixer with Engine.AudioMixerGroupSettings, and the
// Engine.AudioSource component.
namespace Engine {
void RegisterAudioTypes();
}  // namespace Engine
