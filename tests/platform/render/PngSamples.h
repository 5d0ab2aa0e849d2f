#pragma once
// Hand-made PNG files for the reader's tests.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Engine::Testing {

// A PNG file whose header declares `width` x `height` 8-bit RGBA pixels, followed by one IDAT of
// at most 100 compressed zeros and IEND: for a large size, the 69-byte kind of file that claims
// far more than it holds.
inline std::vector<std::uint8_t> DeclaredPng(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        be32(static_cast<std::uint32_t>(data.size()));
        size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be32(static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    chunk("IHDR", header);
    // All the rows of a small image (filter byte 0, black pixels), a few of a large one.
    std::vector<std::uint8_t> zeros(std::min<std::uint64_t>(std::uint64_t{height} * (1 + 4ull * width), 100));
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(zeros.size())));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size()));
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

}  // namespace Engine::Testing
