/*
 * Holds what the hosts share: choosing one, owning the render device, keeping the screen size and
 * handing over pointer events. A derived host makes its context current before it calls
 * CreateDevice(), and calls DestroyDevice() while that context still exists. Size changes go
 * through SetSize(), so that the host, the device and Screen agree.
 */
#include "platform/host/Host.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

#include <cstdlib>
#include <fstream>

namespace Engine {

Host::~Host() = default;

bool Host::DisplayAvailable() {
#if defined(__EMSCRIPTEN__)
    return true;
#else
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
#endif
}

std::unique_ptr<Host> Host::Create(const HostOptions& options, bool forceHeadless) {
#if defined(__EMSCRIPTEN__)
    (void)forceHeadless;  // a page has no headless kind: it always draws into its canvas
    return CreateWebHost(options);
#else
    if (!forceHeadless && DisplayAvailable()) {
        try {
            return CreateWindowHost(options);
        } catch (const Error& e) {
            Log::Warning("Cannot open a window ({}); running headless", e.what());
        }
    }
    return CreateHeadlessHost(options);
#endif
}

std::vector<PointerInput> Host::TakePointerEvents() {
    std::vector<PointerInput> out;
    out.swap(_events);
    return out;
}

void Host::CreateDevice(int width, int height) {
    _device = std::make_unique<GlDevice>();
    SetSize(width, height);
    Log::Info("Render device: {} ({})", _device->Info().version, _device->Info().renderer);
}

// The active target and the pool are let go while the device still exists. A second call does
// nothing, because the pointer is then null.
void Host::DestroyDevice() {
    if (!_device) return;
    RenderTexture::SetActive(nullptr);
    RenderTexture::ClearPool();
    _device.reset();
}

// Sizes below 1 become 1, so a window shrunk to 0 x 0 still has a 1 x 1 screen.
void Host::SetSize(int width, int height) {
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
    if (_device) _device->SetScreenSize(_width, _height);
    Screen::SetSize(_width, _height);
}

bool Host::SaveScreenshot(const std::string& path) const {
    auto active = RenderTexture::GetActive();
    // With no active target the read comes from the screen. The caller's target is put back
    // afterwards, so a screenshot does not redirect later drawing.
    RenderTexture::SetActive(nullptr);
    Texture2D shot(_width, _height, PixelFormat::RGBA8, false);
    shot.ReadPixels({0, 0, _width, _height}, 0, 0);
    RenderTexture::SetActive(active);
    // The screen's alpha is whatever the shaders wrote; a screenshot is opaque.
    std::vector<std::uint8_t> pixels = shot.RawData();
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    shot.SetRawData(pixels);
    std::vector<std::uint8_t> png = shot.EncodeToPNG();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
        Log::Error("Cannot write the screenshot \"{}\"", path);
        return false;
    }
    return true;
}

}  // namespace Engine
