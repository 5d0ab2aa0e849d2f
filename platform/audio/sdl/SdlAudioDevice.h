#pragma once
// The SDL2 audio device: SDL's audio thread pulls float stereo blocks from the mixer through a
// callback. The driver is SDL's choice unless SDL_AUDIODRIVER names one (tests use "dummy", or
// "disk" with SDL_DISKAUDIODELAY=0); the log says which driver, rate and block size it got.
//
// OpenSdlAudioDevice throws Engine::Error (with SDL's reason) when there is no audio device or
// it cannot be opened; the caller warns and plays on silent. Destroying the device closes it:
// SDL waits for a callback in progress, so the mixer is never read after that.
#include <memory>

namespace Engine {

class AudioDevice;

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int sampleRate, int blockFrames = 1024);

}  // namespace Engine
