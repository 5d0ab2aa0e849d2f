#pragma once
// The pieces of the WAV format shared by the decoder and the writers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Engine {

inline constexpr std::uint16_t kWavPcm = 1;
inline constexpr std::uint16_t kWavFloat = 3;
inline constexpr std::uint16_t kWavExtensible = 0xFFFE;
inline constexpr std::size_t kWavHeaderBytes = 44;

// A float sample as 16-bit PCM: clamped first, so a loud sum saturates instead of wrapping.
inline std::int16_t FloatToPcm16(float s) {
    if (!(s > -1.0f)) return -32767;  // NaN too
    if (s >= 1.0f) return 32767;
    return static_cast<std::int16_t>(std::lround(s * 32767.0f));
}

// The 44-byte header of a 16-bit PCM file with `dataBytes` of samples.
inline void WriteWavHeader(std::vector<std::uint8_t>& out, int channels, int frequency, std::uint32_t dataBytes) {
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xff));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    out.reserve(out.size() + kWavHeaderBytes);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(kWavPcm);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(frequency));
    u32(static_cast<std::uint32_t>(frequency * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
}

}  // namespace Engine
