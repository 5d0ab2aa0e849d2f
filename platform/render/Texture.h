#pragma once
// Textures: the common base of sampled images, and 2D textures with a CPU-side copy.
//
// Pixel coordinates have (0,0) at the lower left: row 0 is the bottom row, pixel arrays are
// bottom row first, and the GPU copy uses the same orientation, so nothing is flipped between
// the CPU copy, the GPU and read-backs. PNG files are stored top row first; encoding and decoding
// flip rows so that files look upright.
#include "platform/base/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/render/GpuObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class TextureKind { Texture2D, RenderTexture };

// An integer rectangle in pixels; (x, y) is its lower-left corner.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
};

class Texture : public Object {
public:
    ~Texture() override;

    virtual TextureKind Kind() const = 0;
    int Width() const { return _width; }
    int Height() const { return _height; }
    // (1/width, 1/height, width, height), as shaders receive it in "<name>_TexelSize".
    Vector4 TexelSize() const;

    TextureWrapMode WrapModeU() const { return _wrapU; }
    TextureWrapMode WrapModeV() const { return _wrapV; }
    // Both directions; reading returns the horizontal one.
    TextureWrapMode WrapMode() const { return _wrapU; }
    void SetWrapMode(TextureWrapMode mode) { SetWrapModes(mode, mode); }
    void SetWrapModes(TextureWrapMode u, TextureWrapMode v);
    FilterMode Filter() const { return _filter; }
    void SetFilter(FilterMode filter);

    // The GPU texture for sampling, created or brought up to date first; 0 without a device.
    virtual std::uint32_t GpuTexture() = 0;

protected:
    Texture(int width, int height, TextureWrapMode wrap) : _width(width), _height(height), _wrapU(wrap), _wrapV(wrap) {}

    // GPU name owned by this texture, valid while the device that made it is current.
    bool HasLiveGpuTexture() const { return _gpu.Live(); }
    void AdoptGpuTexture(std::uint32_t id);
    void DropGpuTexture() { _gpu.Reset(); }
    std::uint32_t GpuId() const { return _gpu.Get(); }
    // Pushes wrap and filter settings to the GPU texture when they changed.
    void SyncSampler(PixelFormat format, bool mipmaps);
    void MarkSamplerDirty() { _samplerDirty = true; }

    int _width, _height;

private:
    TextureWrapMode _wrapU, _wrapV;
    FilterMode _filter = FilterMode::Bilinear;
    OwnedTexture _gpu;
    bool _samplerDirty = true;
};

// A 2D texture that keeps a CPU copy of its pixels (always readable). Formats: RGBA8, RGB8,
// RGBA32F, RG16F (CPU copy in floats). The GPU copy follows the CPU copy on Apply, each time in
// a new GPU texture (GpuTexture changes), so draws already queued keep the pixels they were
// given and nothing waits for them; the mip chain is built on the CPU (MipChain.h).
class Texture2D : public Texture {
public:
    // `linear` marks data that is not colour (no sRGB decoding in the linear colour space).
    // Pixels start transparent black.
    Texture2D(int width, int height, PixelFormat format = PixelFormat::RGBA8, bool mipChain = true,
              bool linear = false);
    ~Texture2D() override;

    TextureKind Kind() const override { return TextureKind::Texture2D; }
    PixelFormat Format() const { return _format; }
    bool HasMipChain() const { return _mipChain; }

    // Pixel access with (0,0) at the lower left. Coordinates outside the texture follow the
    // wrap mode (repeat or mirror wrap around, clamp takes the nearest edge).
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // All pixels, bottom row first.
    std::vector<Color> GetPixels() const;
    // Needs exactly width * height colours; throws IndexError otherwise.
    void SetPixels(const std::vector<Color>& colors);
    // The CPU copy in the format's layout (BytesPerPixel per texel, bottom row first).
    const std::vector<std::uint8_t>& RawData() const { return _data; }
    void SetRawData(const std::vector<std::uint8_t>& data);

    // Changes size (and format); contents become transparent black.
    void Reinitialize(int width, int height, PixelFormat format, bool mipChain);

    // Uploads the CPU copy to the GPU (now when a device exists, else at first use).
    void Apply(bool updateMipmaps = true);

    // Copies `source` (pixels of the active render target, or the screen when none is active)
    // into the CPU copy at (destX, destY). Both rectangles have (0,0) at the lower left. 8-bit
    // and float targets can be read into every format (floats are clamped and rounded into
    // bytes, bytes become byte/255). Parts outside the target or the texture are skipped with an
    // error logged. The GPU copy changes only on Apply.
    void ReadPixels(const RectInt& source, int destX, int destY, bool recalculateMipMaps = true);

    // Replaces size, format (RGBA8) and contents with a decoded PNG and uploads it. Returns false
    // and changes nothing on bad data.
    bool LoadImage(const std::vector<std::uint8_t>& png);
    // RGBA8 gives an RGBA PNG, RGB8 an RGB PNG; float formats log an error and give nothing.
    std::vector<std::uint8_t> EncodeToPNG() const;

    // Reads a PNG file; throws ContentError naming the file when it is missing or not a PNG.
    static std::shared_ptr<Texture2D> LoadFile(const std::string& path);

    std::uint32_t GpuTexture() override;

private:
    size_t Offset(int x, int y) const;
    bool ResolveCoordinate(int& x, int& y) const;
    void Upload();
    PixelFormat GpuFormat() const;

    PixelFormat _format;
    bool _mipChain;
    bool _linear;
    std::vector<std::uint8_t> _data;
    bool _uploaded = false;
};

}  // namespace Engine
