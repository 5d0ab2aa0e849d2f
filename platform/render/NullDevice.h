/*
 * Implements the device interface with calls that do nothing, so rendering code can run without
 * testing for a graphics context. Creation calls return zero or default handles, which callers can
 * pass back to the update, bind, draw and delete calls because those ignore their arguments.
 * Queries report zero sizes and counts. Reading pixels and creating a program are the exceptions:
 * the first writes to the caller's memory and the second returns an error text.
 */
#pragma once
// The device when no graphics context exists (Device::Active() without a live device): see the
// table in Device.h. It keeps no state, so one instance serves the whole process.
#include "platform/render/Device.h"

namespace Engine {

class NullDevice final : public Device {
public:
    // Lets a caller holding a plain Device reference tell this device from a live one.
    bool IsNull() const override { return true; }
    const DeviceInfo& Info() const override;

    // C++ takes a default argument from the static type of the call, so this one serves calls made
    // through NullDevice itself.
    std::uint32_t CreateTexture(int, int, PixelFormat, bool, const void* = nullptr) override { return 0; }
    void UploadTexture(std::uint32_t, int, int, PixelFormat, const void*, bool) override {}
    void SetSampler(std::uint32_t, TextureWrapMode, TextureWrapMode, FilterMode, bool) override {}
    void GenerateMips(std::uint32_t) override {}
    void DeleteTexture(std::uint32_t) override {}

    TargetHandles CreateTarget(std::uint32_t, int, int, DepthFormat) override { return {}; }
    void DeleteTarget(const TargetHandles&) override {}
    void BindTarget(std::uint32_t, int, int) override {}
    void SetViewport(int, int, int, int) override {}
    void Clear(bool, const Color&, bool, float) override {}
    void InvalidateBound(bool, bool) override {}
    // Zeros: four floats or four bytes per pixel.
    void ReadPixels(int x, int y, int width, int height, bool asFloat, void* out) override;

    void SetScreenSize(int, int) override {}
    int ScreenWidth() const override { return 0; }
    int ScreenHeight() const override { return 0; }
    void PresentToDefault(int, int) override {}

    MeshHandles CreateMesh(const float*, std::size_t, const std::uint32_t*, std::size_t) override { return {}; }
    void UpdateMesh(const MeshHandles&, const float*, std::size_t, const std::uint32_t*, std::size_t) override {}
    void DeleteMesh(const MeshHandles&) override {}
    void DrawTriangles(const MeshHandles&, std::uint32_t, std::uint32_t) override {}
    void DrawFullscreenQuad() override {}

    ProgramInfo CreateProgram(const std::string&, const std::string&) override;
    void DeleteProgram(std::uint32_t) override {}
    void UseProgram(std::uint32_t) override {}
    void SetUniformFloats(int, UniformType, const float*, int) override {}
    void SetUniformInt(int, int) override {}
    void BindTexture(int, std::uint32_t) override {}
    void ApplyState(const RenderState&) override {}

    void Finish() override {}
    void EndFrame() override {}
    // Nothing is ever queued, so a caller that waits for this to fall to zero continues at once.
    int FramesInFlight() override { return 0; }
    std::uint64_t DrawCount() const override { return 0; }
    std::uint64_t FramesEnded() const override { return 0; }
};

}  // namespace Engine
