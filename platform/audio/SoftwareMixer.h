#pragma once
// SoftwareMixer: the audio thread's half of the audio system. It owns a fixed table of voices and
// mixer buses and renders interleaved stereo float blocks on demand (Render), taking its orders
// from the main thread through a lock-free command queue and reporting ended voices back through
// a second one.
//
// | step of Render(out, frames)     | behaviour                                                 |
// |---------------------------------|-----------------------------------------------------------|
// | 1. commands                     | every queued command is applied, in order, before the     |
// |                                 | block's first sample                                      |
// | 2. bus gains                    | gain(bus) = volume(bus) × gain(its output); a bus's output|
// |                                 | always has a lower index, so one pass in order resolves   |
// |                                 | every chain                                               |
// | 3. voices                       | each started, unpaused voice adds clip × voice volume ×   |
// |                                 | gain(bus); mono goes to both sides; the clip is resampled |
// |                                 | to the device rate by linear interpolation (32.32 fixed-  |
// |                                 | point position, so runs are exact and repeatable); at the |
// |                                 | end a looping voice wraps to its start (the sample after  |
// |                                 | the last is the first), a one-shot holds its last sample  |
// |                                 | for the step between and then ends                        |
// | 4. clip                         | the sum is clamped to -1 … 1 (loud mixes saturate, never  |
// |                                 | wrap)                                                     |
// | 5. capture                      | while capturing, the block is copied into the capture ring|
// |                                 | (what does not fit is counted as dropped)                 |
// A voice that ended (one-shot done, or stopped) is reported once by its slot: every Start is
// answered by exactly one Ended, and the main thread reuses a slot only after its Ended.
//
// Threads: Send, ReceiveEnded and TakeCapture belong to the main thread; Render to whichever one
// thread pulls the output (the SDL audio thread, or the main thread for the offline device).
// Render takes no lock and allocates nothing: voices, buses and queues are sized at construction,
// and clip samples are read through a raw pointer whose memory the main thread keeps alive until
// it has received the voice's Ended (see AudioSystem.h).
#include "platform/audio/AudioClip.h"
#include "platform/audio/SpscQueue.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

inline constexpr std::uint32_t kNoBus = 0xffffffffu;

struct MixerCommand {
    enum class Kind : std::uint8_t { Start, Stop, SetPaused, SetVolume, SetLoop, SetBus };
    Kind kind = Kind::Stop;
    bool flag = false;          // Start: paused; SetPaused; SetLoop; Start's loop is `loop`
    bool loop = false;
    std::uint32_t slot = 0;     // voice slot, or bus index for SetBus
    std::uint32_t bus = kNoBus; // Start: the voice's bus; SetBus: the bus's output
    float volume = 1.0f;        // Start, SetVolume, SetBus
    const ClipData* clip = nullptr;
};

class SoftwareMixer {
public:
    static constexpr std::size_t kMaxVoices = 128;
    static constexpr std::size_t kMaxBuses = 64;
    static constexpr int kChannels = 2;

    // `captureFrames`: the capture ring's size in frames (0: no capture possible).
    explicit SoftwareMixer(int sampleRate, std::size_t captureFrames = 0);

    int SampleRate() const { return _rate; }

    // Main thread.
    bool Send(const MixerCommand& command) { return _commands.Push(command); }
    bool ReceiveEnded(std::uint32_t& slot) { return _ended.Pop(slot); }
    void SetCapturing(bool on) { _capturing.store(on && _capture != nullptr, std::memory_order_release); }
    // Moves up to `maxFrames` captured frames into `out` (appended); returns the frames moved.
    std::size_t TakeCapture(std::vector<float>& out, std::size_t maxFrames);
    // Frames the capture ring could not take since the last call.
    std::uint64_t TakeDroppedFrames() { return _dropped.exchange(0, std::memory_order_acq_rel); }

    // The pulling thread: writes `frames` interleaved stereo frames.
    void Render(float* out, std::size_t frames);

    // Voices sounding or paused (as the pulling thread last saw them; for statistics).
    std::size_t ActiveVoices() const { return _activeVoices.load(std::memory_order_relaxed); }

private:
    struct Voice {
        const ClipData* clip = nullptr;  // null: the slot is free
        std::uint64_t position = 0;      // in clip frames, 32.32 fixed point
        std::uint64_t step = 0;
        std::uint32_t bus = kNoBus;
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
    };
    struct Bus {
        float volume = 1.0f;
        std::uint32_t output = kNoBus;
        float gain = 1.0f;
    };

    void Apply(const MixerCommand& c);
    void End(std::uint32_t slot);
    void MixVoice(Voice& v, std::uint32_t slot, float* out, std::size_t frames);

    int _rate;
    std::array<Voice, kMaxVoices> _voices{};
    std::array<Bus, kMaxBuses> _buses{};
    SpscQueue<MixerCommand> _commands;
    SpscQueue<std::uint32_t> _ended;
    std::unique_ptr<SpscQueue<float>> _capture;
    std::atomic<bool> _capturing{false};
    std::atomic<std::uint64_t> _dropped{0};
    std::atomic<std::size_t> _activeVoices{0};
};

}  // namespace Engine
