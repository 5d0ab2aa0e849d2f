#pragma once
// AudioClip: a decoded sound, as an asset. Loaded from the resource folders (".wav": 8/16/24-bit
// integer or 32-bit float PCM; ".ogg": Ogg Vorbis), or made from samples in code.
//
// | property   | meaning                                                               |
// |------------|-----------------------------------------------------------------------|
// | Name       | the file's name without the extension                                 |
// | Length     | seconds: Samples / Frequency                                          |
// | Channels   | 1 (mono: played on both sides) or 2 (stereo, left first)              |
// | Frequency  | samples per second and channel; the mixer resamples to the device's   |
// | Samples    | sample frames (one sample per channel each)                           |
//
// | file                                     | result                                         |
// |------------------------------------------|------------------------------------------------|
// | a broken, truncated or empty file; a WAV | ContentError naming the file and what is wrong |
// | of another encoding; more than 2 channels| (the asset does not load; nothing crashes)     |
// | a rate outside 1 000 … 384 000 Hz        |                                                |
// | longer than kMaxClipSeconds              |                                                |
//
// Ownership: the samples are immutable and shared (ClipData); the mixer reads them on the audio
// thread through a raw pointer while the main thread holds a reference for every voice that
// plays them, so a clip's memory is only ever freed on the main thread (see AudioSystem.h).
#include "platform/base/Object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

inline constexpr double kMaxClipSeconds = 600.0;

// The decoded samples of a clip: interleaved floats in -1 … 1.
struct ClipData {
    int channels = 1;
    int frequency = 48000;
    std::size_t frames = 0;
    std::vector<float> samples;  // frames * channels
};

class AudioClip : public Object {
public:
    AudioClip() = default;

    float Length() const;
    int Channels() const { return _data ? _data->channels : 0; }
    int Frequency() const { return _data ? _data->frequency : 0; }
    std::size_t Samples() const { return _data ? _data->frames : 0; }
    const std::shared_ptr<const ClipData>& Data() const { return _data; }

    // A clip over interleaved samples (channels 1 or 2; frequency > 0). Throws Error otherwise.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency, std::vector<float> samples);
    // Decodes a file (by its extension: .wav or .ogg); throws ContentError naming it.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& file, std::string name);

private:
    std::shared_ptr<const ClipData> _data;
};

}  // namespace Engine
