#pragma once
// The host: the one owner of the OS boundary. It makes the graphics context and the render
// device, sizes the screen, turns the OS's mouse and touch input into pointer events, and
// presents frames. Natively two kinds exist: a window (SDL2 with OpenGL ES 3.0, or GL 3.3 core
// where ES is not offered) and a headless host (EGL without any surface on Mesa, drawing into the
// device's offscreen screen only). In the browser build the one host is the page's canvas with
// WebGL 2 (WebHost.h); it is a window to its callers (Kind() == Window). All render the same
// pixels: the screen is always an offscreen target that a window copies to itself when it
// presents.
//
// Input: pointer events (TakePointerEvents) for the UI, and the mouse and keyboard as they are
// now (Devices) for platform/input; a headless host has no devices (all released, the mouse at
// the origin).
//
// Use on the main thread only. A frame is BeginFrame (poll input; false = the user closed the
// window), the frame's work, EndFrame (present). EndFrame keeps time in both kinds: it returns
// once the frame before has been drawn (Device::EndFrame), so at most one frame is queued while
// the next is built; a window without vsync (asked for, not available) is also capped at the
// display's refresh rate.
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/math/PointerInput.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Device;

struct HostOptions {
    int width = 540;
    int height = 960;
    std::string title = "Grinder";
    bool vsync = true;
    bool resizable = true;
};

enum class HostKind { Window, Headless };

class Host {
public:
    virtual ~Host();

    // Window when a display exists and `forceHeadless` is false, else headless. A window that
    // cannot be opened falls back to headless with a warning. Throws Engine::Error when no
    // graphics context at all can be made. In the browser: always the page's canvas.
    static std::unique_ptr<Host> Create(const HostOptions& options, bool forceHeadless);
    // True when an X11 or Wayland display is named in the environment (always in the browser).
    static bool DisplayAvailable();

    virtual HostKind Kind() const = 0;
    // Polls the OS; returns false once the user asked to close the window.
    virtual bool BeginFrame() = 0;
    // Presents the frame (window) and waits until the frame before it has been drawn.
    virtual void EndFrame() = 0;

    // The screen size in pixels (the drawable size of a window; follows resizing).
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Headless: changes the screen size. Window: asks the window to take that size.
    virtual void Resize(int width, int height) = 0;

    // Pointer events since the last call, in order. Tests and replays add their own with Inject.
    std::vector<PointerInput> TakePointerEvents();
    void Inject(const PointerInput& event) { _events.push_back(event); }
    // The mouse and the keys held after the last BeginFrame.
    const DeviceState& Devices() const { return _devices; }

    // Writes the current contents of the screen (the last frame drawn) as a PNG file. Returns
    // false and logs an error naming the file when it cannot be written.
    bool SaveScreenshot(const std::string& path) const;

    Device& GetDevice() const { return *_device; }

protected:
    Host() = default;
    // Makes the device on the current context and sizes the screen.
    void CreateDevice(int width, int height);
    void DestroyDevice();
    void SetSize(int width, int height);

    std::vector<PointerInput> _events;
    DeviceState _devices;

private:
    std::unique_ptr<Device> _device;
    int _width = 0, _height = 0;
};

// The kinds, for callers that want one explicitly. All throw Engine::Error on failure.
#if defined(__EMSCRIPTEN__)
std::unique_ptr<Host> CreateWebHost(const HostOptions& options);
#else
std::unique_ptr<Host> CreateHeadlessHost(const HostOptions& options);
std::unique_ptr<Host> CreateWindowHost(const HostOptions& options);
#endif

}  // namespace Engine
