/*
 * Keeps a texture's pixels in main memory and builds the GPU texture from them. Pixel writes and
 * ReadPixels change the memory copy alone; Apply carries the changes over, and GpuTexture uploads
 * by itself when there is no live or current GPU texture. Wrap and filter settings take a separate
 * path: setters raise a dirty flag, and SyncSampler passes the settings on once a live texture
 * exists. Because the memory copy is kept after an upload, the GPU side can be rebuilt from it.
 */
#include "platform/render/Texture.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/render/Device.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine {

// The standard sRGB curve: a straight line near black, a power above it, so 0.5 becomes about
// 0.214. Negative input takes the straight part and does not reach pow.
float SrgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
// The inverse of SrgbToLinear. The limits belong together: 0.0031308 * 12.92 is about 0.04045.
float LinearToSrgb(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// ---- Texture ----

Texture::~Texture() { DropGpuTexture(); }

// A 256x128 texture gives (1/256, 1/128, 256, 128). The sizes must not be zero; Texture2D raises
// both to at least 1.
Vector4 Texture::TexelSize() const {
    return {1.0f / static_cast<float>(_width), 1.0f / static_cast<float>(_height), static_cast<float>(_width),
            static_cast<float>(_height)};
}

void Texture::SetWrapModes(TextureWrapMode u, TextureWrapMode v) {
    if (u == _wrapU && v == _wrapV) return;
    _wrapU = u;
    _wrapV = v;
    // The device is not touched here, so the modes can be set before one exists.
    _samplerDirty = true;
}

void Texture::SetFilter(FilterMode filter) {
    if (filter == _filter) return;
    _filter = filter;
    _samplerDirty = true;
}

// Sampling state belongs to the GPU texture object, so a new one starts without our settings and
// must be marked.
void Texture::AdoptGpuTexture(std::uint32_t id) {
    _gpu.Reset(id);
    _samplerDirty = true;
}

void Texture::SyncSampler(PixelFormat format, bool mipmaps) {
    // Without a live texture the flag stays up, and the settings are applied at a later call.
    if (!_samplerDirty || !HasLiveGpuTexture()) return;
    FilterMode filter = _filter;
    // Four-float textures are not filterable everywhere; a point sampler keeps them complete.
    if (format == PixelFormat::RGBA32F) filter = FilterMode::Point;
    Device::Active().SetSampler(GpuId(), _wrapU, _wrapV, filter, mipmaps);
    _samplerDirty = false;
}

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, PixelFormat format, bool mipChain, bool linear)
    : Texture(std::max(width, 1), std::max(height, 1), TextureWrapMode::Repeat),
      _format(format),
      _mipChain(mipChain),
      _linear(linear) {
    if (format == PixelFormat::SRGBA8) _format = PixelFormat::RGBA8;  // sRGB is a matter of `linear`
    // Zero bytes mean transparent black in RGBA8. The cast comes first so that the product is
    // computed in size_t and does not overflow int.
    _data.assign(static_cast<size_t>(_width) * _height * BytesPerPixel(_format), 0);
}

Texture2D::~Texture2D() = default;

// The old pixels are lost, while the wrap, filter and `linear` settings stay. Dropping the GPU
// texture makes the next GpuTexture call upload the new storage.
void Texture2D::Reinitialize(int width, int height, PixelFormat format, bool mipChain) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _format = format == PixelFormat::SRGBA8 ? PixelFormat::RGBA8 : format;
    _mipChain = mipChain;
    _data.assign(static_cast<size_t>(_width) * _height * BytesPerPixel(_format), 0);
    DropGpuTexture();
    _uploaded = false;
}

// Rows are packed without padding: in a 4-wide RGBA8 texture, (1, 2) starts at byte (2 * 4 + 1) *
// 4 = 36.
size_t Texture2D::Offset(int x, int y) const {
    return (static_cast<size_t>(y) * _width + x) * BytesPerPixel(_format);
}

namespace {
int WrapCoordinate(int v, int size, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp: return std::clamp(v, 0, size - 1);
        // The remainder of a negative number is negative in C++, so the size is added before the
        // second one: -1 with size 4 gives -1, then 3.
        case TextureWrapMode::Repeat: return ((v % size) + size) % size;
        case TextureWrapMode::Mirror: {
            // One period is the row forwards and then backwards, with the edge pixel doubled. With
            // size 4, 4 maps to 3, 5 to 2, and -1 becomes 7 and then 0.
            int period = 2 * size;
            int m = ((v % period) + period) % period;
            return m < size ? m : period - 1 - m;
        }
    }
    return v;
}
}  // namespace

// Brings both coordinates into the texture by its wrap modes, so the Offset that follows stays
// inside _data. There is no failing case.
bool Texture2D::ResolveCoordinate(int& x, int& y) const {
    x = WrapCoordinate(x, _width, WrapModeU());
    y = WrapCoordinate(y, _height, WrapModeV());
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    ResolveCoordinate(x, y);
    const std::uint8_t* p = _data.data() + Offset(x, y);
    switch (_format) {
        case PixelFormat::RGBA8:
        case PixelFormat::SRGBA8: return Color::FromBytes(p[0], p[1], p[2], p[3]);
        case PixelFormat::RGB8: return Color::FromBytes(p[0], p[1], p[2], 255);
        case PixelFormat::RGBA32F: {
            float f[4];
            // Copied out because the byte buffer holds no float objects to point at; the same goes
            // for the writes in SetPixel.
            std::memcpy(f, p, sizeof(f));
            return {f[0], f[1], f[2], f[3]};
        }
        case PixelFormat::RG16F: {
            float f[2];
            std::memcpy(f, p, sizeof(f));
            // The channels this format lacks read as blue 0 and alpha 1.
            return {f[0], f[1], 0.0f, 1.0f};
        }
    }
    return {};
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    ResolveCoordinate(x, y);
    std::uint8_t* p = _data.data() + Offset(x, y);
    std::uint8_t bytes[4];
    switch (_format) {
        case PixelFormat::RGBA8:
        case PixelFormat::SRGBA8: c.ToBytes(p); break;
        case PixelFormat::RGB8:
            // ToBytes fills four bytes; writing straight to `p` would spill into the next pixel,
            // or past the end of the buffer at the last one.
            c.ToBytes(bytes);
            std::memcpy(p, bytes, 3);
            break;
        case PixelFormat::RGBA32F: {
            const float f[4] = {c.r, c.g, c.b, c.a};
            std::memcpy(p, f, sizeof(f));
            break;
        }
        case PixelFormat::RG16F: {
            const float f[2] = {c.r, c.g};
            std::memcpy(p, f, sizeof(f));
            break;
        }
    }
}

// Goes row by row from y = 0, the order SetPixels expects, so the result can be handed back to it.
std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(_width) * _height);
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) out.push_back(GetPixel(x, y));
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    // Checked before the first write, so a wrong count leaves the pixels as they were.
    if (colors.size() != static_cast<size_t>(_width) * _height)
        throw IndexError(fmt::format("Texture2D::SetPixels: {} colours given for a {}x{} texture", colors.size(),
                                     _width, _height));
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) SetPixel(x, y, colors[static_cast<size_t>(y) * _width + x]);
}

void Texture2D::SetRawData(const std::vector<std::uint8_t>& data) {
    // The size must match exactly, in the texture's own format: a 2x2 RGBA8 texture takes 16
    // bytes.
    if (data.size() != _data.size())
        throw IndexError(fmt::format("Texture2D::SetRawData: {} bytes given, {} expected", data.size(), _data.size()));
    _data = data;
}

// With SRGBA8 the GPU converts colours to linear as it samples. The colour space is read at
// upload, so a later change of the setting shows after the next one.
PixelFormat Texture2D::GpuFormat() const {
    if (_format == PixelFormat::RGBA8 && !_linear && RenderSettings::GetColorSpace() == ColorSpace::Linear)
        return PixelFormat::SRGBA8;
    return _format;
}

void Texture2D::Upload() {
    Device& device = Device::Active();
    if (device.IsNull()) {
        _uploaded = false;  // uploaded once a device exists
        return;
    }
    // Fresh storage for every upload: refilling a texture that queued draws still sample makes
    // the driver wait for them (llvmpipe waits for all queued drawing). The old texture is
    // released at once; the driver keeps it until those draws are done.
    // One allocation with the pixels (AdoptGpuTexture marks the sampler for SyncSampler).
    AdoptGpuTexture(device.CreateTexture(_width, _height, GpuFormat(), _mipChain, _data.empty() ? nullptr : _data.data()));
    // Must follow AdoptGpuTexture, which sets the dirty flag that this call acts on.
    SyncSampler(_format, _mipChain);
    _uploaded = true;
}

void Texture2D::Apply(bool updateMipmaps) {
    (void)updateMipmaps;  // the chain is always rebuilt with level 0
    Upload();
}

// The sampler is synced even when no upload was needed, since a wrap or filter change raises the
// dirty flag without touching the pixels.
std::uint32_t Texture2D::GpuTexture() {
    if (!HasLiveGpuTexture() || !_uploaded) Upload();
    SyncSampler(_format, _mipChain);
    return HasLiveGpuTexture() ? GpuId() : 0;  // 0 without a device
}

void Texture2D::ReadPixels(const RectInt& source, int destX, int destY, bool recalculateMipMaps) {
    (void)recalculateMipMaps;
    ActiveTarget target = RenderTexture::BindActiveTarget();
    if (!target.bound) {
        Log::Error("Texture2D::ReadPixels: no render device");
        return;
    }
    // Clip to the target and to this texture; whatever falls outside is skipped.
    int x0 = std::max({source.x, 0, source.x - destX});
    // The third term is the source row that lands on row 0 here: with source.y 5 and destY -2,
    // reading starts at row 7.
    int y0 = std::max({source.y, 0, source.y - destY});
    // The last term stops at this texture's right edge: with width 64, destX 60 and source.x 10,
    // it is 14, so columns 10 to 13 fill 60 to 63.
    int x1 = std::min({source.x + source.width, target.width, source.x + (_width - destX)});
    int y1 = std::min({source.y + source.height, target.height, source.y + (_height - destY)});
    // A clipped request is logged, but the part that overlaps is still copied.
    if (x0 != source.x || y0 != source.y || x1 != source.x + source.width || y1 != source.y + source.height)
        Log::Error("Texture2D::ReadPixels: reading pixels out of bounds of the render target");
    // Nothing overlaps; going on would give sizes of zero or less.
    if (x1 <= x0 || y1 <= y0) return;
    const int w = x1 - x0, h = y1 - y0;
    Device& device = Device::Active();
    std::vector<float> floats;
    std::vector<std::uint8_t> bytes;
    if (target.isFloat) {
        floats.resize(static_cast<size_t>(w) * h * 4);
        device.ReadPixels(x0, y0, w, h, true, floats.data());
    } else {
        bytes.resize(static_cast<size_t>(w) * h * 4);
        device.ReadPixels(x0, y0, w, h, false, bytes.data());
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            // Adding the clipped amount keeps each remaining pixel where it would have landed
            // without clipping.
            int tx = destX + (x0 - source.x) + x, ty = destY + (y0 - source.y) + y;
            // Both sides hold four bytes a pixel here, so they are copied unchanged. The other
            // cases go through Color, and SetPixel converts to this texture's format.
            if (!target.isFloat && (_format == PixelFormat::RGBA8 || _format == PixelFormat::SRGBA8)) {
                std::memcpy(_data.data() + Offset(tx, ty), &bytes[i], 4);
            } else if (target.isFloat) {
                SetPixel(tx, ty, {floats[i], floats[i + 1], floats[i + 2], floats[i + 3]});
            } else {
                SetPixel(tx, ty, Color::FromBytes(bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]));
            }
        }
    }
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& png) {
    Png::Image image;
    std::string error;
    // Decoding comes before any change, so bad data returns false and leaves the texture as it
    // was.
    if (!Png::Decode(png.data(), png.size(), image, error)) return false;
    Reinitialize(image.width, image.height, PixelFormat::RGBA8, _mipChain);
    // Must come after Reinitialize, which fills _data with zeros. The decoded image has the same
    // size and layout, so it can take that buffer's place.
    _data = std::move(image.rgba);
    Apply();
    return true;
}

// Encodes the pixels in memory, including changes not yet applied. Float formats are logged and
// give an empty result.
std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (_format == PixelFormat::RGBA8 || _format == PixelFormat::SRGBA8)
        return Png::Encode(_width, _height, 4, _data.data());
    if (_format == PixelFormat::RGB8) return Png::Encode(_width, _height, 3, _data.data());
    Log::Error("Texture2D::EncodeToPNG: only 8-bit RGB and RGBA textures can be encoded");
    return {};
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "texture file not found");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Png::Image image;
    std::string error;
    if (!Png::Decode(bytes.data(), bytes.size(), image, error))
        throw ContentError(path, error);
    auto texture = std::make_shared<Texture2D>(image.width, image.height, PixelFormat::RGBA8, true);
    texture->_data = std::move(image.rgba);
    texture->Apply();
    // The name is the file name without its last extension: "ui/icon.small.png" gives
    // "icon.small". The folders go first, so a dot in a folder name is not taken for an extension.
    std::string name = path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    texture->SetName(name);
    return texture;
}

}  // namespace Engine
