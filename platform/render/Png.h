#pragma once
// PNG encoding and decoding of 8-bit images (libpng). Pixel buffers are bottom row first, the
// engine's texture orientation; files are top row first, so the rows are flipped both ways.
// No colour-space conversion happens: bytes in are bytes out.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Png {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes per pixel, bottom row first
};

// The largest image decoded: 8192 on a side and 16 Mi pixels (64 MiB of RGBA) in all.
inline constexpr std::uint64_t kMaxSide = 8192;
inline constexpr std::uint64_t kMaxPixels = 4096 * 4096;

// Decodes any PNG (palette, grey, 16-bit, with or without alpha) into 8-bit RGBA. Returns false
// and sets `error` on bad data: "not a PNG image (...)", "image too large: W x H pixels (...)",
// "truncated PNG data: ..." or "truncated or damaged PNG data (...)". The declared size is
// checked against the limits and against the length of the data before any pixel buffer exists.
bool Decode(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);

// Encodes `channels` (3 = RGB, 4 = RGBA) bytes per pixel. Returns an empty vector on failure.
std::vector<std::uint8_t> Encode(int width, int height, int channels, const std::uint8_t* pixels);

}  // namespace Engine::Png
