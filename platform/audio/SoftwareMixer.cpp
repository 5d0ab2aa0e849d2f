#include "platform/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr int kFracBits = 32;
constexpr std::uint64_t kFracMask = (std::uint64_t{1} << kFracBits) - 1;
constexpr float kFracScale = 1.0f / 4294967296.0f;

}  // namespace

SoftwareMixer::SoftwareMixer(int sampleRate, std::size_t captureFrames)
    : _rate(sampleRate),
      // Commands: a frame rarely sends more than a few dozen; 4096 leaves the main thread many
      // frames of slack when the device stalls. Ended: at most one per voice is outstanding.
      _commands(4096),
      _ended(kMaxVoices) {
    if (captureFrames > 0) _capture = std::make_unique<SpscQueue<float>>(captureFrames * kChannels);
}

void SoftwareMixer::End(std::uint32_t slot) {
    _voices[slot].clip = nullptr;
    // Cannot fail: a slot ends once per start and the queue holds one entry per slot.
    _ended.Push(slot);
}

void SoftwareMixer::Apply(const MixerCommand& c) {
    using Kind = MixerCommand::Kind;
    if (c.kind == Kind::SetBus) {
        if (c.slot >= kMaxBuses) return;
        _buses[c.slot].volume = c.volume;
        _buses[c.slot].output = c.bus < c.slot ? c.bus : kNoBus;
        return;
    }
    if (c.slot >= kMaxVoices) return;
    Voice& v = _voices[c.slot];
    switch (c.kind) {
    case Kind::Start:
        if (v.clip) End(c.slot);  // the main thread never does this; kept safe all the same
        if (!c.clip || c.clip->frames == 0 || c.clip->frequency <= 0) {
            _ended.Push(c.slot);
            return;
        }
        v.clip = c.clip;
        v.position = 0;
        v.step = static_cast<std::uint64_t>(std::llround(std::ldexp(static_cast<double>(c.clip->frequency) / _rate, kFracBits)));
        if (v.step == 0) v.step = 1;
        v.bus = c.bus < kMaxBuses ? c.bus : kNoBus;
        v.volume = c.volume;
        v.loop = c.loop;
        v.paused = c.flag;
        break;
    case Kind::Stop:
        if (v.clip) End(c.slot);
        break;
    case Kind::SetPaused: v.paused = c.flag; break;
    case Kind::SetVolume: v.volume = c.volume; break;
    case Kind::SetLoop: v.loop = c.flag; break;
    case Kind::SetBus: break;
    }
}

void SoftwareMixer::MixVoice(Voice& v, std::uint32_t slot, float* out, std::size_t frames) {
    const ClipData& clip = *v.clip;
    const float* data = clip.samples.data();
    const std::uint64_t length = static_cast<std::uint64_t>(clip.frames) << kFracBits;
    float gain = v.volume * (v.bus == kNoBus ? 1.0f : _buses[v.bus].gain);
    const bool stereo = clip.channels == 2;
    const std::size_t last = clip.frames - 1;
    for (std::size_t f = 0; f < frames; ++f) {
        if (v.position >= length) {
            if (!v.loop) {
                End(slot);
                return;
            }
            v.position %= length;
        }
        std::size_t i = static_cast<std::size_t>(v.position >> kFracBits);
        float t = static_cast<float>(v.position & kFracMask) * kFracScale;
        std::size_t j = i < last ? i + 1 : (v.loop ? 0 : last);
        float left, right;
        if (stereo) {
            left = data[2 * i] + (data[2 * j] - data[2 * i]) * t;
            right = data[2 * i + 1] + (data[2 * j + 1] - data[2 * i + 1]) * t;
        } else {
            left = right = data[i] + (data[j] - data[i]) * t;
        }
        out[2 * f] += left * gain;
        out[2 * f + 1] += right * gain;
        v.position += v.step;
        // At once, so that a loop switched off mid-way plays on to the clip's end, not stops.
        if (v.loop && v.position >= length) v.position %= length;
    }
    // A one-shot that reached its end exactly at the block's end ends now, not a block later.
    if (!v.loop && v.position >= length) End(slot);
}

void SoftwareMixer::Render(float* out, std::size_t frames) {
    MixerCommand c;
    while (_commands.Pop(c)) Apply(c);
    for (std::size_t b = 0; b < kMaxBuses; ++b) {
        Bus& bus = _buses[b];
        bus.gain = bus.volume * (bus.output == kNoBus ? 1.0f : _buses[bus.output].gain);
    }
    std::fill(out, out + frames * kChannels, 0.0f);
    std::size_t active = 0;
    for (std::uint32_t s = 0; s < kMaxVoices; ++s) {
        Voice& v = _voices[s];
        if (!v.clip) continue;
        ++active;
        if (!v.paused) MixVoice(v, s, out, frames);
    }
    _activeVoices.store(active, std::memory_order_relaxed);
    for (std::size_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    if (_capturing.load(std::memory_order_acquire)) {
        std::size_t pushed = _capture->PushSome(out, frames * kChannels);
        if (pushed < frames * kChannels) _dropped.fetch_add((frames * kChannels - pushed) / kChannels, std::memory_order_relaxed);
    }
}

std::size_t SoftwareMixer::TakeCapture(std::vector<float>& out, std::size_t maxFrames) {
    if (!_capture) return 0;
    std::size_t start = out.size();
    out.resize(start + maxFrames * kChannels);
    std::size_t got = _capture->PopSome(out.data() + start, maxFrames * kChannels);
    out.resize(start + got);
    return got / kChannels;
}

}  // namespace Engine
