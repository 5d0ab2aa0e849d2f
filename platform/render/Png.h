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

// Decodes any PNG (palette, grey, 16-bit, with or without alpha) into 8-bit RGBA. Returns false
// and sets `error` on bad data.
bool Decode(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);

// Encodes `channels` (3 = RGB, 4 = RGBA) bytes per pixel. Returns an empty vector on failure.
std::vector<std::uint8_t> Encode(int width, int height, int channels, const std::uint8_t* pixels);

}  // namespace Engine::Png
