/*
 * Pairs a colour texture with a framebuffer and creates both on demand: GpuTexture and
 * GpuFramebuffer go through Create, which rebuilds them once the device generation has changed.
 * One global slot holds the active target, and BindTarget can bind another one for a while without
 * touching that slot. OnRenderedInto only marks the mip chain stale; the next GpuTexture call
 * rebuilds it.
 */
#include "platform/render/RenderTexture.h"

#include "platform/base/Log.h"
#include "platform/render/Device.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace Engine {
namespace {
// A strong reference, so the active texture cannot be destroyed while it sits in the slot.
std::shared_ptr<RenderTexture> g_active;

// Rounds up to a supported depth: 8 gives 16, while 17 and 32 both give 24.
// RenderTexture::GetTemporary repeats this rule, and the two must agree or pooled textures would
// not match equal requests.
int NormalisedDepth(int bits) {
    if (bits <= 0) return 0;
    return bits <= 16 ? 16 : 24;
}
}  // namespace

bool RenderTextureDescriptor::operator==(const RenderTextureDescriptor& o) const {
    return width == o.width && height == o.height && depthBufferBits == o.depthBufferBits &&
           colorFormat == o.colorFormat && readWrite == o.readWrite && useMipMap == o.useMipMap &&
           antiAliasing == o.antiAliasing;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite)
    : RenderTexture(RenderTextureDescriptor{width, height, depthBits, format, readWrite, false, 1}) {}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor)
    : Texture(std::max(descriptor.width, 1), std::max(descriptor.height, 1), TextureWrapMode::Clamp),
      _desc(descriptor) {
    // The descriptor takes the clamped size, so a 0 x 0 request is stored as 1 x 1 and describes
    // the real texture.
    _desc.width = _width;
    _desc.height = _height;
    _desc.depthBufferBits = NormalisedDepth(descriptor.depthBufferBits);
    _desc.antiAliasing = std::max(1, descriptor.antiAliasing);
}

RenderTexture::~RenderTexture() { ReleaseGpu(); }

PixelFormat RenderTexture::StorageFormat() const {
    switch (_desc.colorFormat) {
        case RenderTextureFormat::RGBAFloat: return PixelFormat::RGBA32F;
        case RenderTextureFormat::RGHalf: return PixelFormat::RG16F;
        case RenderTextureFormat::Default:
        case RenderTextureFormat::RGBA8: break;
    }
    // The float formats have already returned, so readWrite matters for 8-bit storage alone.
    // Default and sRGB behave alike here: SRGBA8 in a linear project, RGBA8 in a gamma one.
    bool srgb = RenderSettings::GetColorSpace() == ColorSpace::Linear &&
                _desc.readWrite != RenderTextureReadWrite::Linear;
    return srgb ? PixelFormat::SRGBA8 : PixelFormat::RGBA8;
}

bool RenderTexture::IsFloat() const { return IsFloatFormat(StorageFormat()); }

void RenderTexture::SetUseMipMap(bool value) {
    if (value == _desc.useMipMap) return;
    if (IsCreated()) {
        Log::Error("RenderTexture: mip maps cannot be switched on a created render texture; release it first");
        return;
    }
    _desc.useMipMap = value;
}

// Both halves must belong to the current device. After a device change the old ids mean nothing,
// and false here makes Create build new ones.
bool RenderTexture::IsCreated() const { return HasLiveGpuTexture() && _target.Generation() == Device::CurrentGeneration(); }

bool RenderTexture::Create() {
    if (IsCreated()) return true;
    Device* device = Device::Current();
    if (!device) return false;
    // Drops whatever is left from an earlier device generation before new objects take its place.
    ReleaseGpu();
    if (IsFloat() && !device->Info().floatTargets) {
        Log::Error("RenderTexture: float colour targets are not supported by this device");
        return false;
    }
    AdoptGpuTexture(device->CreateTexture(_width, _height, StorageFormat(), _desc.useMipMap));
    DepthFormat depth = _desc.depthBufferBits == 0    ? DepthFormat::None
                        : _desc.depthBufferBits == 16 ? DepthFormat::Depth16
                                                      : DepthFormat::Depth24Stencil8;
    _target.Reset(device->CreateTarget(GpuId(), _width, _height, depth));
    // The new texture has not received the wrap and filter settings yet, so they are marked as
    // changed and then sent.
    MarkSamplerDirty();
    SyncSampler(StorageFormat(), _desc.useMipMap);
    return true;
}

void RenderTexture::ReleaseGpu() {
    // The framebuffer goes first because it refers to the texture.
    _target.Reset();
    DropGpuTexture();
}

void RenderTexture::Release() {
    // The screen becomes the target before the GPU objects go, so later draws do not aim at a
    // freed framebuffer.
    if (g_active.get() == this) SetActive(nullptr);
    ReleaseGpu();
}

void RenderTexture::DiscardContents() {
    if (!IsCreated()) return;
    Device& device = Device::Active();
    // Invalidation acts on the bound framebuffer, so this texture is bound for the call and the
    // active target is restored afterwards.
    device.BindTarget(_target.Get().framebuffer, _width, _height);
    device.InvalidateBound(true, _desc.depthBufferBits > 0);
    BindActiveTarget();
}

std::uint32_t RenderTexture::GpuTexture() {
    if (!Create()) return 0;
    // Mips are rebuilt here, when the texture is about to be read, so several draws in a row cost
    // one rebuild.
    if (_mipsDirty && _desc.useMipMap) Device::Active().GenerateMips(GpuId());
    _mipsDirty = false;
    SyncSampler(StorageFormat(), _desc.useMipMap);
    return GpuId();
}

std::uint32_t RenderTexture::GpuFramebuffer() {
    if (!Create()) return 0;
    return _target.Get().framebuffer;
}

void RenderTexture::OnRenderedInto() { _mipsDirty = true; }

// ---- the active target ----

std::shared_ptr<RenderTexture> RenderTexture::GetActive() { return g_active; }

void RenderTexture::SetActive(const std::shared_ptr<RenderTexture>& target) {
    g_active = target;
    BindActiveTarget();
}

ActiveTarget RenderTexture::BindTarget(const std::shared_ptr<RenderTexture>& target) {
    ActiveTarget info;
    Device* device = Device::Current();
    if (!device) return info;
    if (target) {
        std::uint32_t fb = target->GpuFramebuffer();
        // Without a framebuffer nothing is bound and the previous binding stays; callers must
        // check `bound` before drawing.
        if (!fb) return info;
        device->BindTarget(fb, target->Width(), target->Height());
        info.width = target->Width();
        info.height = target->Height();
        info.isFloat = target->IsFloat();
    } else {
        device->BindTarget(0, device->ScreenWidth(), device->ScreenHeight());
        info.width = device->ScreenWidth();
        info.height = device->ScreenHeight();
    }
    info.bound = true;
    return info;
}

ActiveTarget RenderTexture::BindActiveTarget() { return BindTarget(g_active); }

}  // namespace Engine
