#pragma once
// The render device over OpenGL ES 3.0 (or desktop GL 3.3 core): what Device.h describes. The host
// makes it once a context is current on the main thread and destroys it before the context goes.
#include "platform/render/Device.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Engine {

class GlDevice final : public Device {
public:
    // A context must be current on this thread. Throws Engine::Error when the context lacks the
    // required feature set or a device exists already.
    GlDevice();
    ~GlDevice() override;

    const DeviceInfo& Info() const override { return _info; }
    std::uint32_t CreateTexture(int width, int height, PixelFormat format, bool mipmaps,
                                const void* pixels = nullptr) override;
    void UploadTexture(std::uint32_t texture, int width, int height, PixelFormat format, const void* pixels,
                       bool mipmaps) override;
    void SetSampler(std::uint32_t texture, TextureWrapMode wrapU, TextureWrapMode wrapV, FilterMode filter,
                    bool mipmaps) override;
    void GenerateMips(std::uint32_t texture) override;
    void DeleteTexture(std::uint32_t texture) override;
    TargetHandles CreateTarget(std::uint32_t colorTexture, int width, int height, DepthFormat depth) override;
    void DeleteTarget(const TargetHandles& target) override;
    void BindTarget(std::uint32_t framebuffer, int width, int height) override;
    void SetViewport(int x, int y, int width, int height) override;
    void Clear(bool color, const Color& value, bool depth, float depthValue) override;
    void InvalidateBound(bool color, bool depth) override;
    void ReadPixels(int x, int y, int width, int height, bool asFloat, void* out) override;
    void SetScreenSize(int width, int height) override;
    int ScreenWidth() const override { return _screenWidth; }
    int ScreenHeight() const override { return _screenHeight; }
    void PresentToDefault(int drawableWidth, int drawableHeight) override;
    MeshHandles CreateMesh(const float* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                           std::size_t indexCount) override;
    void UpdateMesh(const MeshHandles& mesh, const float* vertices, std::size_t vertexCount,
                    const std::uint32_t* indices, std::size_t indexCount) override;
    void DeleteMesh(const MeshHandles& mesh) override;
    void DrawTriangles(const MeshHandles& mesh, std::uint32_t firstIndex, std::uint32_t indexCount) override;
    void DrawFullscreenQuad() override;
    ProgramInfo CreateProgram(const std::string& vertexSource, const std::string& fragmentSource) override;
    void DeleteProgram(std::uint32_t program) override;
    void UseProgram(std::uint32_t program) override;
    void SetUniformFloats(int location, UniformType type, const float* values, int count) override;
    void SetUniformInt(int location, int value) override;
    void BindTexture(int unit, std::uint32_t texture) override;
    void ApplyState(const RenderState& state) override;
    void Finish() override;
    void EndFrame() override;
    int FramesInFlight() override;
    std::uint64_t DrawCount() const override { return _drawCount; }
    std::uint64_t FramesEnded() const override { return _framesEnded; }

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
    bool _warnedFrameFence = false, _warnedFrameWait = false;  // each said once a device
};

}  // namespace Engine
