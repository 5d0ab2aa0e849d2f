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

// The source texels that destination texel `i` covers along an axis of `in` texels (`out` in
// the level below), each with the share of the texel's area it gives: an area-weighted box.
// Halving gives at most three source texels per destination texel (three to one).
struct Taps {
    int first = 0, count = 0;
    float weight[3] = {0.0f, 0.0f, 0.0f};
};

std::vector<Taps> Footprints(int in, int out) {
    std::vector<Taps> taps(static_cast<size_t>(out));
    const double scale = static_cast<double>(in) / out;
    for (int i = 0; i < out; ++i) {
        const double lo = i * scale, hi = (i + 1) * scale;
        Taps& t = taps[static_cast<size_t>(i)];
        t.first = static_cast<int>(std::floor(lo));
        for (int s = t.first; s < in && s < hi && t.count < 3; ++s) {
            const double covered = std::min(hi, s + 1.0) - std::max(lo, static_cast<double>(s));
            if (covered > 1e-9) t.weight[t.count] = static_cast<float>(covered / scale);
            ++t.count;
        }
    }
    return taps;
}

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
    const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    const auto ow = static_cast<size_t>(outW), oh = static_cast<size_t>(outH);

    if (!layout.floats && !srgb && width % 2 == 0 && height % 2 == 0) {
        // The common case, exact halving of stored bytes: 2 x 2 texels, rounded to nearest.
        std::vector<std::uint8_t> out(ow * oh * channels);
        for (size_t y = 0; y < oh; ++y) {
            const std::uint8_t* low = pixels + 2 * y * w * channels;
            const std::uint8_t* high = low + w * channels;
            std::uint8_t* to = &out[y * ow * channels];
            for (size_t x = 0; x < ow; ++x)
                for (size_t c = 0; c < channels; ++c) {
                    const size_t a = 2 * x * channels + c, b = a + channels;
                    to[x * channels + c] = static_cast<std::uint8_t>((low[a] + low[b] + high[a] + high[b] + 2) / 4);
                }
        }
        return out;
    }
    // Separable: the source as floats (linear light for sRGB colour), filtered across, then down.
    std::vector<float> source(w * h * channels);
    if (layout.floats) {
        std::memcpy(source.data(), pixels, source.size() * sizeof(float));
    } else {
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>(pixels[i]);
        if (srgb)
            for (size_t i = 0; i < source.size(); i += channels)
                for (size_t c = 0; c < 3; ++c) source[i + c] = srgb->toLinear[pixels[i + c]];
    }
    const std::vector<Taps> across = Footprints(width, outW), down = Footprints(height, outH);
    std::vector<float> rows(ow * h * channels, 0.0f);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < ow; ++x) {
            const Taps& t = across[x];
            float* to = &rows[(y * ow + x) * channels];
            for (int k = 0; k < t.count; ++k) {
                const float* from = &source[(y * w + static_cast<size_t>(t.first + k)) * channels];
                for (size_t c = 0; c < channels; ++c) to[c] += t.weight[k] * from[c];
            }
        }
    std::vector<float> level(ow * oh * channels, 0.0f);
    for (size_t y = 0; y < oh; ++y) {
        const Taps& t = down[y];
        for (int k = 0; k < t.count; ++k) {
            const float* from = &rows[static_cast<size_t>(t.first + k) * ow * channels];
            float* to = &level[y * ow * channels];
            for (size_t i = 0; i < ow * channels; ++i) to[i] += t.weight[k] * from[i];
        }
    }

    std::vector<std::uint8_t> out(level.size() * (layout.floats ? sizeof(float) : 1));
    if (layout.floats) {
        std::memcpy(out.data(), level.data(), out.size());
    } else {
        for (size_t i = 0; i < level.size(); ++i)
            out[i] = static_cast<std::uint8_t>(std::clamp(level[i] + 0.5f, 0.0f, 255.0f));
        if (srgb)
            for (size_t i = 0; i < level.size(); i += channels)
                for (size_t c = 0; c < 3; ++c) out[i + c] = srgb->Encode(level[i + c]);
    }
    return out;
}

}  // namespace Engine
