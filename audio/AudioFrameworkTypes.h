#pragma once
// Registers the audio framework's types (once), after the engine's audio types:
//   Core.Audio.AudioDefaultResources (data asset), Core.Audio.AudioManager, Core.Audio.AudioPlayer,
//   and the controls Core.Audio.AudioButton, RandomAudioButton, AudioToggle, AudioButtonToggle,
//   AudioController, BackgroundMusicController, BackgroundPlayer.
namespace Core::Audio {
void RegisterAudioFrameworkTypes();
}  // namespace Core::Audio
