/*
 * Builds clips either from samples in memory or from a file, whose extension picks the decoder.
 * Both ways check or decode first and attach the finished data last, so a caller gets a complete
 * clip or an exception.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDecode.h"
#include "platform/base/Errors.h"
#include "platform/io/Files.h"

#include <fmt/format.h>

#include <filesystem>

namespace Engine {

float AudioClip::Length() const {
    if (!_data || _data->frequency <= 0) return 0.0f;
    // Divides in double, since a float cannot hold large frame counts exactly; 72000 frames at
    // 48000 Hz give 1.5 s.
    return static_cast<float>(static_cast<double>(_data->frames) / _data->frequency);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency, std::vector<float> samples) {
    if (channels != 1 && channels != 2) throw Error(fmt::format("audio clip {}: {} channels (1 or 2 are played)", name, channels));
    if (frequency <= 0) throw Error(fmt::format("audio clip {}: the sample rate must be positive (is {})", name, frequency));
    // This has to follow the channel check, because a channel count of 0 would make the remainder
    // undefined. Five samples in stereo are refused, six make three frames.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        throw Error(fmt::format("audio clip {}: {} samples do not make whole frames of {} channels", name, samples.size(), channels));
    auto data = std::make_shared<ClipData>();
    data->channels = channels;
    data->frequency = frequency;
    data->frames = samples.size() / static_cast<size_t>(channels);
    data->samples = std::move(samples);
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->_data = std::move(data);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& file, std::string name) {
    auto bytes = Files::ReadBytes(file);
    if (!bytes) throw ContentError(file, "cannot read the file");
    // The extension keeps its dot and its case, so "a.WAV" matches neither decoder and ends in the
    // error.
    std::string extension = std::filesystem::path(file).extension().string();
    ClipData data;
    if (extension == ".wav")
        data = DecodeWav(*bytes, file);
    else if (extension == ".ogg")
        data = DecodeOggVorbis(*bytes, file);
    else
        throw ContentError(file, "not an audio file (.wav or .ogg)");
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->_data = std::make_shared<const ClipData>(std::move(data));
    return clip;
}

}  // namespace Engine
