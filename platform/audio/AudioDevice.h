#pragma once
// AudioDevice: where the mixed output goes in real time. A device pulls blocks from the mixer on
// a thread of its own once Start is called, and stops pulling when it is destroyed (the
// destructor returns only after the last pull ended). Devices are made by the host side (the SDL
// device, platform/audio/sdl); the offline device is the AudioSystem itself rendering on the main
// thread, with no AudioDevice at all.
#include <string>

namespace Engine {

class SoftwareMixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // The rate the device plays at (the mixer renders at it).
    virtual int SampleRate() const = 0;
    // "SDL pulseaudio, 48000 Hz, 2 channels, blocks of 1024 frames", for the log.
    virtual std::string Describe() const = 0;
    // Begins pulling from `mixer`, which outlives the device.
    virtual void Start(SoftwareMixer& mixer) = 0;
};

}  // namespace Engine
