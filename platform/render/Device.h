#pragma once
// The render device: the one place that talks to the graphics API (OpenGL ES 3.0, or desktop GL
// 3.3 core with the same feature set). The host creates it once a context is current on the main
// thread and destroys it before the context goes away. Everything else in the engine works with
// the plain handles and enums of GpuTypes.h.
//
// The screen is an offscreen colour target of the host's size (8-bit RGBA with a 24-bit depth
// buffer). Rendering "to the screen" draws there; a window host copies it to the window when it
// presents, and screenshots read it back, so headless and windowed frames are the same pixels.
//
// Engine objects keep the generation of the device that made their GPU objects and release them
// only while that device is current; objects that outlive the device just drop their handles
// (GpuObject.h).
//
// Device is the interface; GlDevice (GlDevice.h) is the graphics-API one the host makes. Without
// a context there is the null device (Active()): it makes no objects (ids and handles 0, programs
// with an error), draws and binds nothing, reads back zeros, has a 0 x 0 screen and no frames
// in flight. Current() stays null then, so code that would do nothing without a device (a
// frame's rendering, a shader's build) still says so; code that only issues GPU work takes
// Active() and needs no check.
//
// Frames in flight. GL calls only queue work; a software rasteriser (llvmpipe) or a GPU draws it
// later. Nothing but a swap chain stops a program from queueing frame after frame, and queued
// work holds its memory and is paid for all at once in a long stall. The host therefore ends
// every frame with EndFrame, which behaves as a double-buffered swap chain:
//   EndFrame           marks the end of the frame's commands with a fence, sends them to the GPU
//                      and waits until the frame before it has been drawn; at most one ended
//                      frame is then still being drawn while the next one is built
//   FramesInFlight     ended frames whose drawing has not finished (0 or 1 after EndFrame)
//   Finish             waits for everything, so FramesInFlight is 0 after it
//   a wait that lasts longer than kFrameWaitLimitMs is given up with a warning (a lost or hung
//   GPU must not hang the game; the frame goes on unthrottled)
#include "platform/math/Color.h"
#include "platform/render/GpuTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

struct DeviceInfo {
    std::string version;
    std::string renderer;
    bool isES = true;
    bool floatTargets = false;  // four-float and two-half-float colour targets can be rendered to
};

class Device {
public:
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The live device, or null (logic-only runs, or before the host made one).
    static Device* Current();
    // Generation of the current device; 0 when there is none. Never reused.
    static std::uint64_t CurrentGeneration();

    virtual const DeviceInfo& Info() const = 0;

    // ---- Textures (ids are GPU texture names) ----
    // Allocates storage for the whole mip chain when `mipmaps`; with `pixels` (as for UploadTexture)
    // level 0 holds them and the chain is built from them, in one allocation.
    virtual std::uint32_t CreateTexture(int width, int height, PixelFormat format, bool mipmaps,
                                        const void* pixels = nullptr) = 0;
    // Replaces level 0. `pixels` are rows bottom first in the CPU layout of BytesPerPixel (null
    // leaves the contents undefined); regenerates the other levels when `mipmaps`.
    virtual void UploadTexture(std::uint32_t texture, int width, int height, PixelFormat format, const void* pixels,
                               bool mipmaps) = 0;
    virtual void SetSampler(std::uint32_t texture, TextureWrapMode wrapU, TextureWrapMode wrapV, FilterMode filter,
                            bool mipmaps) = 0;
    virtual void GenerateMips(std::uint32_t texture) = 0;
    virtual void DeleteTexture(std::uint32_t texture) = 0;

    // ---- Colour targets ----
    virtual TargetHandles CreateTarget(std::uint32_t colorTexture, int width, int height, DepthFormat depth) = 0;
    virtual void DeleteTarget(const TargetHandles& target) = 0;
    // Binds a target for drawing and reading with a full viewport; framebuffer 0 = the screen.
    virtual void BindTarget(std::uint32_t framebuffer, int width, int height) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void Clear(bool color, const Color& value, bool depth, float depthValue = 1.0f) = 0;
    // Tells the GPU that the bound target's contents are no longer needed.
    virtual void InvalidateBound(bool color, bool depth) = 0;
    // Reads a rectangle of the bound target, (0,0) at the lower left, rows bottom first.
    // `asFloat` reads four 32-bit floats per pixel, else four bytes.
    virtual void ReadPixels(int x, int y, int width, int height, bool asFloat, void* out) = 0;

    // ---- The screen ----
    virtual void SetScreenSize(int width, int height) = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Copies the screen to the context's default framebuffer of the given size (window hosts).
    virtual void PresentToDefault(int drawableWidth, int drawableHeight) = 0;

    // ---- Meshes ----
    // Uploads interleaved vertices (VertexLayout) and 32-bit indices.
    virtual MeshHandles CreateMesh(const float* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                                   std::size_t indexCount) = 0;
    // Refills the buffers of an existing mesh (a mesh that changes every frame keeps its GL
    // objects instead of making new ones).
    virtual void UpdateMesh(const MeshHandles& mesh, const float* vertices, std::size_t vertexCount,
                            const std::uint32_t* indices, std::size_t indexCount) = 0;
    virtual void DeleteMesh(const MeshHandles& mesh) = 0;
    virtual void DrawTriangles(const MeshHandles& mesh, std::uint32_t firstIndex, std::uint32_t indexCount) = 0;
    // Two triangles covering the viewport, texture coordinates (0,0) to (1,1) in attribute 3.
    virtual void DrawFullscreenQuad() = 0;

    // ---- Programs ----
    // Builds a program from stage sources without a version line: the device adds the one its
    // context needs. On failure `id` is 0 and `error` holds the compiler's log.
    virtual ProgramInfo CreateProgram(const std::string& vertexSource, const std::string& fragmentSource) = 0;
    virtual void DeleteProgram(std::uint32_t program) = 0;
    virtual void UseProgram(std::uint32_t program) = 0;
    virtual void SetUniformFloats(int location, UniformType type, const float* values, int count = 1) = 0;
    virtual void SetUniformInt(int location, int value) = 0;
    virtual void BindTexture(int unit, std::uint32_t texture) = 0;
    virtual void ApplyState(const RenderState& state) = 0;

    // Waits until the GPU has done all work sent so far (benchmarks, timing).
    virtual void Finish() = 0;
    // Ends a frame (see the table at the top): fences it and waits for the frame before it.
    virtual void EndFrame() = 0;
    // Ended frames still being drawn.
    virtual int FramesInFlight() = 0;
    static constexpr int kFrameWaitLimitMs = 10000;

    // Counters since the device was made, for benchmarks and tests.
    virtual std::uint64_t DrawCount() const = 0;
    virtual std::uint64_t FramesEnded() const = 0;

    // The live device, or the null device when there is none: code that only issues GPU work
    // calls this and needs no check (see the table above).
    static Device& Active();
    // True for the null device only.
    virtual bool IsNull() const { return false; }

protected:
    Device() = default;
};

}  // namespace Engine
