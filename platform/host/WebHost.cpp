// The web host: the page's canvas, a WebGL 2 context through Emscripten's html5.h, mouse and
// touch as pointer events (see WebHost.h for the behaviour table).
#include "platform/host/WebHost.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/host/Host.h"
#include "platform/host/WebAudio.h"
#include "platform/render/Device.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Engine {
namespace {

// Every canvas call and listener below finds its element through this selector, so the page must
// have an element with that id before the host is made.
constexpr const char* kCanvas = "#canvas";

// The browser calls the static handlers between frames with the host as their user pointer, so the
// object must stay at one address while they are registered. They only queue pointer events or set
// flags; the size changes in BeginFrame.
class WebHost final : public Host {
public:
    // The order matters: the context must be current before the device is created, and Measure
    // must run first because it supplies the device's size. Listen comes last, so pointer events
    // start only once the device exists.
    explicit WebHost(const HostOptions&) {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = false;
        attributes.depth = false;
        attributes.stencil = false;
        attributes.antialias = false;
        attributes.premultipliedAlpha = false;
        attributes.enableExtensionsByDefault = true;
        _context = emscripten_webgl_create_context(kCanvas, &attributes);
        // Emscripten returns a handle above zero on success and zero or a negative error code on
        // failure, and that code goes into the message.
        if (_context <= 0) throw Error(fmt::format("WebGL 2: the browser cannot make a context on {} ({})", kCanvas, _context));
        emscripten_webgl_make_context_current(_context);
        if (!emscripten_webgl_enable_extension(_context, "EXT_color_buffer_float"))
            Log::Warning("WebGL 2: EXT_color_buffer_float is not offered; float render targets will not be complete");
        emscripten_set_webglcontextlost_callback(kCanvas, this, true, &WebHost::OnContextLost);
        Measure();
        CreateDevice(_pixelWidth, _pixelHeight);
        Listen();
    }

    // Listeners go first, so no page event can reach a host that is being destroyed. The device
    // goes next, while its context still exists.
    ~WebHost() override {
        Unlisten();
        DestroyDevice();
        emscripten_webgl_destroy_context(_context);
    }

    HostKind Kind() const override { return HostKind::Window; }

    // Measure refreshes the pixel size, and SetSize runs only when it differs from the current
    // screen. Nothing clears _lost, so once the context is lost every later call returns false.
    bool BeginFrame() override {
        Measure();
        if (_pixelWidth != Width() || _pixelHeight != Height()) SetSize(_pixelWidth, _pixelHeight);
        return !_lost;
    }

    void EndFrame() override {
        GetDevice().PresentToDefault(Width(), Height());
        EM_ASM({ if (Module.grinderFrameDrawn) Module.grinderFrameDrawn(); });
        WebAudio::Pump();
    }

    // The page lays the canvas out; a size asked for by the game is not the page's to change.
    void Resize(int, int) override {}

private:
    // Reads the canvas's layout size and makes its drawing buffer match it pixel for pixel.
    void Measure() {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        double ratio = emscripten_get_device_pixel_ratio();
        // The negated comparison also catches NaN, which would pass a plain "ratio <= 0" test;
        // isfinite catches infinity.
        if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
        // ToScreen divides by these, so a canvas without layout counts as 1 rather than 0.
        _cssWidth = cssWidth > 0 ? cssWidth : 1;
        _cssHeight = cssHeight > 0 ? cssHeight : 1;
        // Rounds to the nearest pixel: 411 CSS pixels at a ratio of 2.625 are 1078.875, so the
        // buffer is 1079 wide.
        int width = static_cast<int>(std::lround(_cssWidth * ratio));
        int height = static_cast<int>(std::lround(_cssHeight * ratio));
        width = width < 1 ? 1 : width;
        height = height < 1 ? 1 : height;
        // Setting a canvas's size clears its drawing buffer even when the numbers are the same, so
        // it is done only on a change.
        if (width != _pixelWidth || height != _pixelHeight) {
            emscripten_set_canvas_element_size(kCanvas, width, height);
            _pixelWidth = width;
            _pixelHeight = height;
        }
    }

    // CSS pixels relative to the canvas's top left -> screen pixels from the lower left.
    Vector2 ToScreen(double x, double y) const {
        // Scales each axis by screen over CSS size, then flips y. On a 400x800 CSS canvas with an
        // 800x1600 screen, (100, 200) becomes (200, 1600 - 400) = (200, 1200).
        return {static_cast<float>(x * Width() / _cssWidth), static_cast<float>(Height() - y * Height() / _cssHeight)};
    }

    void Listen() {
        emscripten_set_mousedown_callback(kCanvas, this, true, &WebHost::OnMouse);
        emscripten_set_mousemove_callback(kCanvas, this, true, &WebHost::OnMouse);
        // A release outside the canvas still ends the press.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebHost::OnMouseUpAnywhere);
        emscripten_set_touchstart_callback(kCanvas, this, true, &WebHost::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &WebHost::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &WebHost::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &WebHost::OnTouch);
    }

    // A null callback removes the handler for that target and event. Each registration in Listen,
    // and the context-lost one from the constructor, needs its match here, or the browser would
    // call into a destroyed host.
    void Unlisten() {
        emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_mousemove_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_touchstart_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_touchmove_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_touchend_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_touchcancel_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_webglcontextlost_callback(kCanvas, nullptr, true, nullptr);
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto& host = *static_cast<WebHost*>(self);
        // Kept up to date even with no button held, because the release handler uses it as the
        // position of its Up.
        host._lastMouse = host.ToScreen(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            // Other buttons are ignored, and so is a second press while one is held, so each Down
            // is followed by an Up before the next Down.
            if (e->button != 0 || host._mouseDown) return false;
            host._mouseDown = true;
            host._events.push_back({PointerInput::Type::Down, 0, host._lastMouse});
            return true;
        }
        if (host._mouseDown) host._events.push_back({PointerInput::Type::Move, 0, host._lastMouse});
        return false;
    }

    // Listening on the window means the event's coordinates are not measured from the canvas, so
    // Up reuses _lastMouse. A release whose press did not start on the canvas is ignored, and
    // returning false leaves the event to the page.
    static EM_BOOL OnMouseUpAnywhere(int, const EmscriptenMouseEvent* e, void* self) {
        auto& host = *static_cast<WebHost*>(self);
        if (e->button != 0 || !host._mouseDown) return false;
        host._mouseDown = false;
        host._events.push_back({PointerInput::Type::Up, 0, host._lastMouse});
        return false;
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto& host = *static_cast<WebHost*>(self);
        PointerInput::Type kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerInput::Type::Down
                                  : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerInput::Type::Move
                                                                       : PointerInput::Type::Up;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that did not change; without this test a resting finger
            // would get another Down when a second one lands.
            if (!t.isChanged) continue;
            // Folds the identifier into 0 to 999999, and the + 1 below keeps 0 for the mouse:
            // identifier 0 gives pointer 1, and 1000007 gives 8.
            int id = static_cast<int>(static_cast<long long>(t.identifier) % 1000000);
            if (id < 0) id = -id;
            host._events.push_back({kind, id + 1, host.ToScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY))});
        }
        return true;  // no scrolling, no zoom, no mouse events made up for the tap
    }

    static EM_BOOL OnContextLost(int, const void*, void* self) {
        auto& host = *static_cast<WebHost*>(self);
        if (!host._lost) Log::Error("WebGL 2: the graphics context was lost; reload the page to play on");
        host._lost = true;
        return true;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    double _cssWidth = 1, _cssHeight = 1;
    // Zero is below the minimum of 1 that Measure allows, so the first call always sizes the
    // canvas.
    int _pixelWidth = 0, _pixelHeight = 0;
    bool _mouseDown = false;
    bool _lost = false;
    Vector2 _lastMouse{0.0f};
};

bool AllowedLink(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "mailto:"}) {
        std::string s = scheme;
        if (url.size() > s.size() && std::equal(s.begin(), s.end(), url.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Host> CreateWebHost(const HostOptions& options) { return std::make_unique<WebHost>(options); }

namespace Web {

bool OpenLink(const std::string& url) {
    if (!AllowedLink(url)) {
        Log::Warning("OpenLink: only http:, https: and mailto: links are opened, not \"{}\"", url);
        return false;
    }
    // The script runs before c_str's memory can go away, and its catch turns a browser exception
    // into 0 instead of letting it unwind through the C++ callers.
    int opened = EM_ASM_INT(
        {
            try {
                // With noopener the browser returns no window, blocked or not.
                window.open(UTF8ToString($0), '_blank', 'noopener');
                return 1;
            } catch (e) {
                return 0;
            }
        },
        url.c_str());
    if (!opened) Log::Warning("OpenLink: the browser did not open \"{}\"", url);
    return opened != 0;
}

}  // namespace Web
}  // namespace Engine
