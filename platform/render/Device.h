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
// only while that device is current; objects that outlive the device just drop their handles.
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

#include <cstdint>
#include <deque>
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
    // A context must be current on this thread. Throws Engine::Error when the context lacks the
    // required feature set.
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The live device, or null (logic-only runs, or before the host made one).
    static Device* Current();
    // Generation of the current device; 0 when there is none. Never reused.
    static std::uint64_t CurrentGeneration();

    const DeviceInfo& Info() const { return _info; }

    // ---- Textures (ids are GPU texture names) ----
    // Allocates storage for the whole mip chain when `mipmaps`.
    std::uint32_t CreateTexture(int width, int height, PixelFormat format, bool mipmaps);
    // Replaces level 0. `pixels` are rows bottom first in the CPU layout of BytesPerPixel (null
    // leaves the contents undefined); regenerates the other levels when `mipmaps`.
    void UploadTexture(std::uint32_t texture, int width, int height, PixelFormat format, const void* pixels,
                       bool mipmaps);
    void SetSampler(std::uint32_t texture, TextureWrapMode wrapU, TextureWrapMode wrapV, FilterMode filter,
                    bool mipmaps);
    void GenerateMips(std::uint32_t texture);
    void DeleteTexture(std::uint32_t texture);

    // ---- Colour targets ----
    TargetHandles CreateTarget(std::uint32_t colorTexture, int width, int height, DepthFormat depth);
    void DeleteTarget(const TargetHandles& target);
    // Binds a target for drawing and reading with a full viewport; framebuffer 0 = the screen.
    void BindTarget(std::uint32_t framebuffer, int width, int height);
    void SetViewport(int x, int y, int width, int height);
    void Clear(bool color, const Color& value, bool depth, float depthValue = 1.0f);
    // Tells the GPU that the bound target's contents are no longer needed.
    void InvalidateBound(bool color, bool depth);
    // Reads a rectangle of the bound target, (0,0) at the lower left, rows bottom first.
    // `asFloat` reads four 32-bit floats per pixel, else four bytes.
    void ReadPixels(int x, int y, int width, int height, bool asFloat, void* out);

    // ---- The screen ----
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    // Copies the screen to the context's default framebuffer of the given size (window hosts).
    void PresentToDefault(int drawableWidth, int drawableHeight);

    // ---- Meshes ----
    // Uploads interleaved vertices (VertexLayout) and 32-bit indices.
    MeshHandles CreateMesh(const float* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                           std::size_t indexCount);
    // Refills the buffers of an existing mesh (a mesh that changes every frame keeps its GL
    // objects instead of making new ones).
    void UpdateMesh(const MeshHandles& mesh, const float* vertices, std::size_t vertexCount,
                    const std::uint32_t* indices, std::size_t indexCount);
    void DeleteMesh(const MeshHandles& mesh);
    void DrawTriangles(const MeshHandles& mesh, std::uint32_t firstIndex, std::uint32_t indexCount);
    // Two triangles covering the viewport, texture coordinates (0,0) to (1,1) in attribute 3.
    void DrawFullscreenQuad();

    // ---- Programs ----
    // Builds a program from stage sources without a version line: the device adds the one its
    // context needs. On failure `id` is 0 and `error` holds the compiler's log.
    ProgramInfo CreateProgram(const std::string& vertexSource, const std::string& fragmentSource);
    void DeleteProgram(std::uint32_t program);
    void UseProgram(std::uint32_t program);
    void SetUniformFloats(int location, UniformType type, const float* values, int count = 1);
    void SetUniformInt(int location, int value);
    void BindTexture(int unit, std::uint32_t texture);
    void ApplyState(const RenderState& state);

    // Waits until the GPU has done all work sent so far (benchmarks, timing).
    void Finish();
    // Ends a frame (see the table at the top): fences it and waits for the frame before it.
    void EndFrame();
    // Ended frames still being drawn.
    int FramesInFlight();
    static constexpr int kFrameWaitLimitMs = 10000;

    // Counters since the device was made, for benchmarks and tests.
    std::uint64_t DrawCount() const { return _drawCount; }
    std::uint64_t FramesEnded() const { return _framesEnded; }

private:
    void CreateScreen(int width, int height);
    void DestroyScreen();
    std::string VersionHeader() const;
    // Waits for the oldest ended frame's fence (up to the limit) and drops it.
    void WaitOldestFrame();
    void DropFrameFences();

    DeviceInfo _info;
    bool _esShaders = true;  // the context accepts GLSL ES 3.00 as written
    std::uint64_t _generation = 0;
    std::uint64_t _drawCount = 0;
    std::uint64_t _framesEnded = 0;
    std::uint32_t _screenColor = 0;
    TargetHandles _screen;
    int _screenWidth = 0, _screenHeight = 0;
    std::uint32_t _quadArray = 0, _quadBuffer = 0;
    std::uint32_t _boundFramebuffer = 0;
    RenderState _state;
    bool _stateKnown = false;
    std::deque<void*> _frameFences;  // sync objects of ended frames, oldest first
};

}  // namespace Engine
