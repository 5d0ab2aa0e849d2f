/*
 * Connects the software mixer to the page's Web Audio output. A frame system watches for a usable
 * sample rate, then makes a device and offers it to the AudioSystem; once started, the device
 * hands the page a callback that renders from the mixer.
 */
#include "platform/audio/web/WebAudioDevice.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/base/Log.h"
#include "platform/host/WebAudio.h"
#include "platform/scene/Runtime.h"

#include <fmt/format.h>

namespace Engine {
namespace {

class WebAudioDevice final : public AudioDevice {
public:
    explicit WebAudioDevice(int rate) : _rate(rate) {}
    ~WebAudioDevice() override { WebAudio::SetSource({}); }

    int SampleRate() const override { return _rate; }
    std::string Describe() const override { return fmt::format("Web Audio, {} Hz, {} channels", _rate, SoftwareMixer::kChannels); }

    void Start(SoftwareMixer& mixer) override {
        SoftwareMixer* m = &mixer;
        // The callback holds a bare pointer, so the mixer must stay alive until the destructor
        // clears the source.
        WebAudio::SetSource([m](float* out, int frames) { m->Render(out, static_cast<std::size_t>(frames)); });
    }

private:
    int _rate;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenWebAudioDevice() {
    int rate = WebAudio::SampleRate();
    if (rate <= 0) return nullptr;
    return std::make_unique<WebAudioDevice>(rate);
}

void InstallWebAudio(Runtime& runtime) {
    Runtime* r = &runtime;
    bool offered = false;
    // The lambda is mutable so that its own copy of offered keeps its value from one frame to the
    // next.
    runtime.AddSystem(FrameSlots::Audio, [r, offered]() mutable {
        AudioSystem* audio = r->Find<AudioSystem>();
        if (!audio || audio->HasDevice() || WebAudio::SampleRate() <= 0) return;
        // A refused offer is not repeated while it would be refused again (and warned again).
        if (offered && WebAudio::SampleRate() != audio->SampleRate() && audio->LiveVoices() > 0) return;
        offered = true;
        auto device = OpenWebAudioDevice();
        // Described before the move, which leaves device null.
        std::string what = device->Describe();
        audio->SetDevice(std::move(device));
        // SetDevice may refuse the device, so success is logged only once the AudioSystem reports
        // having one.
        if (audio->HasDevice()) Log::Info("audio: {}", what);
    });
}

}  // namespace Engine
