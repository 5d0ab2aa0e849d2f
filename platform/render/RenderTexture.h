#pragma once
// Render textures (textures that can be drawn into) and the pool of temporary ones.
//
// The active render target is one global slot: a render texture, or none for the screen. Blits,
// camera renders and read-backs draw into or read from it.
//
// The pool of temporary render textures, keyed by descriptor:
//   GetTemporary      a released texture of an equal descriptor (the most recently released one
//                     first), else a new one; contents are undefined, so callers clear or
//                     overwrite them fully
//   ReleaseTemporary  back to the pool for reuse; null is ignored, a texture that is not a
//                     temporary in use is left alone with a warning
//   DetachTemporary   takes a temporary in use out of the pool's books for good: it is no longer
//                     counted, reused or freed by the pool, and its GPU memory goes when its last
//                     holder lets go (for an image that something else still shows, which must
//                     never be handed out again); false, with a warning, for anything else
//   TickPool          one frame passed: released textures not requested again for
//                     kFramesBeforeFree frames are destroyed
//   ClearPool         destroys every released texture now
#include "platform/render/Texture.h"

#include <memory>
#include <vector>

namespace Engine {

enum class RenderTextureFormat {
    Default,    // 8-bit RGBA
    RGBA8,      // 8 bits per channel RGBA
    RGBAFloat,  // four 32-bit float channels
    RGHalf,     // two 16-bit float channels (red, green)
};

// How colour values are stored. Default follows the project colour space (sRGB in the linear
// colour space); Linear never converts; sRGB converts whenever the project is linear.
enum class RenderTextureReadWrite { Default, Linear, sRGB };

struct RenderTextureDescriptor {
    int width = 1;
    int height = 1;
    int depthBufferBits = 0;  // 0, 16 or 24 (24 comes with stencil)
    RenderTextureFormat colorFormat = RenderTextureFormat::Default;
    RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default;
    bool useMipMap = false;
    int antiAliasing = 1;  // only 1 is supported; larger values render without multisampling

    bool operator==(const RenderTextureDescriptor& o) const;
};

// What BindActiveTarget bound.
struct ActiveTarget {
    bool bound = false;  // false without a render device
    int width = 0, height = 0;
    bool isFloat = false;
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::Default,
                  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    ~RenderTexture() override;

    TextureKind Kind() const override { return TextureKind::RenderTexture; }
    const RenderTextureDescriptor& Descriptor() const { return _desc; }
    int DepthBits() const { return _desc.depthBufferBits; }
    RenderTextureFormat ColorFormat() const { return _desc.colorFormat; }
    RenderTextureReadWrite ReadWrite() const { return _desc.readWrite; }
    // The GPU pixel format this texture uses under the current colour space.
    PixelFormat StorageFormat() const;
    bool IsFloat() const;

    // Mip maps can only be switched while the texture is not created (Release first); a change
    // on a created texture logs an error and is ignored. With mip maps, the chain is rebuilt
    // whenever the texture stops being the active target.
    bool UseMipMap() const { return _desc.useMipMap; }
    void SetUseMipMap(bool value);

    // GPU objects are made on Create or at first use, and freed by Release (contents are lost).
    bool Create();
    void Release();
    bool IsCreated() const;
    // The contents are no longer needed (a hint to the GPU); they become undefined.
    void DiscardContents();

    std::uint32_t GpuTexture() override;
    // The framebuffer to draw into; creates the texture first. 0 without a device.
    std::uint32_t GpuFramebuffer();
    void OnRenderedInto();

    // ---- the active target ----
    static std::shared_ptr<RenderTexture> GetActive();
    // Null makes the screen the target.
    static void SetActive(const std::shared_ptr<RenderTexture>& target);
    // Binds the active target on the device for drawing and reading.
    static ActiveTarget BindActiveTarget();
    // Binds a given target (null = screen) without changing the active slot.
    static ActiveTarget BindTarget(const std::shared_ptr<RenderTexture>& target);

    // ---- the pool of temporaries ----
    static constexpr int kFramesBeforeFree = 3;
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::Default,
                                                       RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                                                       int antiAliasing = 1);
    static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor);
    // Returns a temporary to the pool. Null is ignored; a texture that is not a temporary in use
    // logs a warning and is left alone.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    static bool DetachTemporary(const std::shared_ptr<RenderTexture>& texture);
    // One frame passed: frees pooled textures not requested for kFramesBeforeFree frames.
    static void TickPool();
    // Frees every pooled texture that is not in use (for example before the device goes away).
    static void ClearPool();
    static std::size_t PoolFreeCount();
    static std::size_t PoolInUseCount();

    bool IsTemporary() const { return _temporary; }

private:
    friend class RenderTexturePool;
    void ReleaseGpu();

    RenderTextureDescriptor _desc;
    OwnedTarget _target;
    bool _temporary = false;
    bool _mipsDirty = false;
};

}  // namespace Engine
