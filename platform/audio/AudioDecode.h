#pragma once
// Decoders of the clip file formats. Each takes the whole file and the file's path (for errors)
// and returns the samples as floats, or throws ContentError naming the file and what is wrong.
//
// WAV: RIFF "WAVE" with a "fmt " chunk before "data": PCM 8 (unsigned), 16, 24 or 32-bit
// integer, or 32-bit IEEE float (also inside WAVE_FORMAT_EXTENSIBLE); 1 or 2 channels. Other
// chunks are skipped (odd sizes padded). A data chunk that runs past the end of the file is an
// error, not a shorter clip.
//
// Ogg Vorbis: before stb_vorbis sees the bytes, the Ogg pages are walked: every page must start
// with "OggS", carry version 0, fit in the file, match its CRC, and the last page must end the
// stream (its end-of-stream flag set). So a truncated or damaged file is reported as such
// instead of playing short or feeding the decoder bad data. 1 or 2 channels.
//
// Both: a rate from 1 000 to 384 000 Hz, at least one frame, at most kMaxClipSeconds.
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

ClipData DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& file);
ClipData DecodeOggVorbis(const std::vector<std::uint8_t>& bytes, const std::string& file);

// Writes 16-bit PCM WAV bytes of interleaved float samples (clamped to -1 … 1, rounded).
std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& samples, int channels, int frequency);

}  // namespace Engine
