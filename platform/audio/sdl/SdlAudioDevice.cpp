#include "platform/audio/sdl/SdlAudioDevice.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/base/Errors.h"

#include <SDL.h>
#include <fmt/format.h>

namespace Engine {
namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(int sampleRate, int blockFrames) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw Error(fmt::format("SDL: cannot start audio ({})", SDL_GetError()));
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = SoftwareMixer::kChannels;
        want.samples = static_cast<Uint16>(blockFrames);
        want.callback = &SdlAudioDevice::Pull;
        want.userdata = this;
        // SDL converts the format and the channels; a device that wants another rate gets it, and
        // the mixer renders at that rate instead of resampling twice.
        _id = SDL_OpenAudioDevice(nullptr, 0, &want, &_have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (_id == 0) {
            std::string reason = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            throw Error(fmt::format("SDL: cannot open an audio device ({})", reason));
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        _driver = driver ? driver : "unknown";
    }

    ~SdlAudioDevice() override {
        SDL_CloseAudioDevice(_id);  // returns once no callback runs
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int SampleRate() const override { return _have.freq; }

    std::string Describe() const override {
        return fmt::format("SDL {}, {} Hz, {} channels, blocks of {} frames", _driver, _have.freq, int(_have.channels), _have.samples);
    }

    void Start(SoftwareMixer& mixer) override {
        _mixer = &mixer;
        SDL_PauseAudioDevice(_id, 0);
    }

private:
    // The audio thread: no locks, no allocation (the mixer's own rules), nothing but the render.
    static void SDLCALL Pull(void* userdata, Uint8* stream, int length) {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * SoftwareMixer::kChannels);
        if (!self->_mixer) {
            SDL_memset(stream, 0, static_cast<std::size_t>(length));
            return;
        }
        self->_mixer->Render(reinterpret_cast<float*>(stream), frames);
    }

    SDL_AudioDeviceID _id = 0;
    SDL_AudioSpec _have{};
    std::string _driver;
    SoftwareMixer* _mixer = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int sampleRate, int blockFrames) {
    return std::make_unique<SdlAudioDevice>(sampleRate, blockFrames);
}

}  // namespace Engine
