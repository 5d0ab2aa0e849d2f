#include "platform/render/MipChain.h"

#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Engine {
namespace {

struct Layout {
    int channels;
    bool floats;
    bool srgb;
};

Layout LayoutOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8: return {4, false, false};
        case PixelFormat::SRGBA8: return {4, false, true};
        case PixelFormat::RGB8: return {3, false, false};
        case PixelFormat::RGBA32F: return {4, true, false};
        case PixelFormat::RG16F: return {2, true, false};
    }
    return {4, false, false};
}

// sRGB bytes as linear light, and back by a search over the linear values where the encoded
// value rounds up to the next code: the same as encoding and rounding, without a power function
// per channel (which would cost more than the GPU path this replaces).
struct SrgbTables {
    std::array<float, 256> toLinear{};
    std::array<float, 255> midpoints{};
    SrgbTables() {
        for (int i = 0; i < 256; ++i) toLinear[static_cast<size_t>(i)] = SrgbToLinear(static_cast<float>(i) / 255.0f);
        for (int i = 0; i < 255; ++i)
            midpoints[static_cast<size_t>(i)] = SrgbToLinear((static_cast<float>(i) + 0.5f) / 255.0f);
    }
    std::uint8_t Encode(float linear) const {
        return static_cast<std::uint8_t>(std::upper_bound(midpoints.begin(), midpoints.end(), linear) - midpoints.begin());
    }
};

const SrgbTables& Srgb() {
    static const SrgbTables tables;
    return tables;
}

// Source texels covered by destination texel `i` of `out` along an axis of `in` texels, with
// the share of each: an area-weighted box.
struct Tap {
    int first = 0, last = 0;
    float firstWeight = 1.0f, lastWeight = 1.0f, middleWeight = 1.0f;
};

Tap Footprint(int i, int in, int out) {
    const double scale = static_cast<double>(in) / out;
    const double lo = i * scale, hi = (i + 1) * scale;
    Tap t;
    t.first = static_cast<int>(std::floor(lo));
    t.last = std::min(in - 1, static_cast<int>(std::ceil(hi)) - 1);
    const auto norm = static_cast<float>(1.0 / scale);
    t.middleWeight = norm;
    t.firstWeight = static_cast<float>((std::min(hi, t.first + 1.0) - lo) / scale);
    t.lastWeight = t.last == t.first ? t.firstWeight : static_cast<float>((hi - t.last) / scale);
    return t;
}

float Weight(const Tap& t, int s) { return s == t.first ? t.firstWeight : s == t.last ? t.lastWeight : t.middleWeight; }

}  // namespace

int MipLevelCount(int width, int height) {
    int size = std::max({width, height, 1});
    int levels = 1;
    while (size > 1) {
        size /= 2;
        ++levels;
    }
    return levels;
}

std::vector<std::uint8_t> NextMipLevel(const std::uint8_t* pixels, int width, int height, PixelFormat format) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const Layout layout = LayoutOf(format);
    const int outW = std::max(1, width / 2), outH = std::max(1, height / 2);
    const auto channels = static_cast<size_t>(layout.channels);
    const SrgbTables* srgb = layout.srgb ? &Srgb() : nullptr;

    auto read = [&](int x, int y, size_t c) -> float {
        size_t index = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * channels + c;
        if (layout.floats) {
            float f;
            std::memcpy(&f, pixels + index * sizeof(float), sizeof f);
            return f;
        }
        std::uint8_t b = pixels[index];
        return srgb && c < 3 ? srgb->toLinear[b] : static_cast<float>(b);
    };

    std::vector<Tap> columns(static_cast<size_t>(outW));
    for (int x = 0; x < outW; ++x) columns[static_cast<size_t>(x)] = Footprint(x, width, outW);
    const size_t texels = static_cast<size_t>(outW) * static_cast<size_t>(outH);
    std::vector<std::uint8_t> out(texels * channels * (layout.floats ? sizeof(float) : 1));
    for (int y = 0; y < outH; ++y) {
        const Tap row = Footprint(y, height, outH);
        for (int x = 0; x < outW; ++x) {
            const Tap& column = columns[static_cast<size_t>(x)];
            for (size_t c = 0; c < channels; ++c) {
                float sum = 0.0f;
                for (int sy = row.first; sy <= row.last; ++sy) {
                    float across = 0.0f;
                    for (int sx = column.first; sx <= column.last; ++sx) across += Weight(column, sx) * read(sx, sy, c);
                    sum += Weight(row, sy) * across;
                }
                size_t index = (static_cast<size_t>(y) * static_cast<size_t>(outW) + static_cast<size_t>(x)) * channels + c;
                if (layout.floats) std::memcpy(out.data() + index * sizeof(float), &sum, sizeof sum);
                else if (srgb && c < 3) out[index] = srgb->Encode(sum);
                else out[index] = static_cast<std::uint8_t>(std::clamp(sum + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

}  // namespace Engine
