// The window host: an SDL2 window with an OpenGL ES 3.0 context, or GL 3.3 core where the driver
// offers no ES context. Mouse and touch become pointer events in screen pixels, (0,0) at the
// lower left. The mouse (moving with or without a button) and the keys the input axes use
// (arrows, WASD, space) are kept as the devices' state.
//
// Presenting: the screen is copied to the window and swapped; the device then fences the frame
// and waits for the one before (as the headless host does), so frames never pile up in the
// driver. Where vsync was asked for but the driver cannot give it, the frame rate is capped at
// the display's refresh rate (60 Hz when unknown) instead.
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/host/FrameCap.h"
#include "platform/host/Host.h"
#include "platform/render/Device.h"
#include "platform/render/RenderTexture.h"

#include <SDL.h>

#include <optional>
#include <thread>

namespace Engine {
namespace {

class WindowHost final : public Host {
public:
    explicit WindowHost(const HostOptions& options) {
        // Touch is reported once, as touch: no synthetic mouse events for fingers and the reverse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw Error(fmt::format("SDL: cannot start video ({})", SDL_GetError()));
        _sdlStarted = true;
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
        if (!OpenWith(options, flags, SDL_GL_CONTEXT_PROFILE_ES, 3, 0) &&
            !OpenWith(options, flags, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3)) {
            std::string error = SDL_GetError();
            Teardown();
            throw Error("SDL: cannot create an OpenGL ES 3.0 or GL 3.3 core context (" + error + ")");
        }
        bool swapSet = SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0;
        if (options.vsync && (!swapSet || SDL_GL_GetSwapInterval() == 0)) {
            _cap.emplace(RefreshRate());
            Log::Warning("SDL: vsync is not available ({}); capping the frame rate at {:.0f} Hz",
                         swapSet ? "the swap interval stays 0" : SDL_GetError(),
                         1.0 / std::chrono::duration<double>(_cap->Interval()).count());
        }
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        try {
            CreateDevice(w, h);
        } catch (...) {
            Teardown();
            throw;
        }
    }

    ~WindowHost() override {
        DestroyDevice();
        Teardown();
    }

    HostKind Kind() const override { return HostKind::Window; }

    bool BeginFrame() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        if (w != Width() || h != Height()) SetSize(w, h);
        return !_quit;
    }

    void EndFrame() override {
        GetDevice().PresentToDefault(Width(), Height());
        SDL_GL_SwapWindow(_window);
        GetDevice().EndFrame();
        if (_cap) std::this_thread::sleep_for(_cap->Delay(FrameCap::Clock::now()));
    }

    void Resize(int width, int height) override {
        // Window sizes are in window units; the drawable follows on the next BeginFrame.
        float scale = WindowScale();
        SDL_SetWindowSize(_window, static_cast<int>(width / scale), static_cast<int>(height / scale));
    }

private:
    bool OpenWith(const HostOptions& options, Uint32 flags, int profile, int major, int minor) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the screen's depth lives in the offscreen target
        _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, flags);
        if (!_window) return false;
        _context = SDL_GL_CreateContext(_window);
        if (!_context) {
            SDL_DestroyWindow(_window);
            _window = nullptr;
            return false;
        }
        SDL_GL_MakeCurrent(_window, _context);
        return true;
    }

    double RefreshRate() const {
        SDL_DisplayMode mode{};
        if (SDL_GetWindowDisplayMode(_window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
        return 60.0;
    }

    // Drawable pixels per window unit (above 1 on high-density displays).
    float WindowScale() const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(_window, &ww, &wh);
        SDL_GL_GetDrawableSize(_window, &dw, &dh);
        return ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    }

    Vector2 FromWindow(int x, int y) const {
        float s = WindowScale();
        return {static_cast<float>(x) * s, static_cast<float>(Height()) - static_cast<float>(y) * s};
    }

    static std::optional<Key> KeyOf(SDL_Scancode code) {
        switch (code) {
            case SDL_SCANCODE_LEFT: return Key::Left;
            case SDL_SCANCODE_RIGHT: return Key::Right;
            case SDL_SCANCODE_UP: return Key::Up;
            case SDL_SCANCODE_DOWN: return Key::Down;
            case SDL_SCANCODE_A: return Key::A;
            case SDL_SCANCODE_D: return Key::D;
            case SDL_SCANCODE_W: return Key::W;
            case SDL_SCANCODE_S: return Key::S;
            case SDL_SCANCODE_SPACE: return Key::Space;
            default: return std::nullopt;
        }
    }

    static std::optional<MouseButton> ButtonOf(Uint8 button) {
        switch (button) {
            case SDL_BUTTON_LEFT: return MouseButton::Left;
            case SDL_BUTTON_RIGHT: return MouseButton::Right;
            case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
            default: return std::nullopt;
        }
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: _quit = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (auto key = KeyOf(e.key.keysym.scancode)) _devices.Set(*key, e.type == SDL_KEYDOWN);
                break;
            case SDL_WINDOWEVENT:
                // Keys released while another window has the focus would otherwise stay held.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) _devices.keys = 0;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (auto button = ButtonOf(e.button.button)) {
                    _devices.Set(*button, e.type == SDL_MOUSEBUTTONDOWN);
                    _devices.mousePosition = FromWindow(e.button.x, e.button.y);
                }
                if (e.button.button != SDL_BUTTON_LEFT) break;
                _mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
                _events.push_back({_mouseDown ? PointerInput::Type::Down : PointerInput::Type::Up, 0,
                                   FromWindow(e.button.x, e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                _devices.mousePosition = FromWindow(e.motion.x, e.motion.y);
                if (_mouseDown)
                    _events.push_back({PointerInput::Type::Move, 0, FromWindow(e.motion.x, e.motion.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                PointerInput::Type type = e.type == SDL_FINGERDOWN ? PointerInput::Type::Down
                                          : e.type == SDL_FINGERUP ? PointerInput::Type::Up
                                                                   : PointerInput::Type::Move;
                // Finger coordinates are normalised to the window, y down.
                Vector2 p(e.tfinger.x * static_cast<float>(Width()), (1.0f - e.tfinger.y) * static_cast<float>(Height()));
                _events.push_back({type, static_cast<int>(e.tfinger.fingerId % 1000000) + 1, p});
                break;
            }
            default: break;
        }
    }

    void Teardown() {
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        _context = nullptr;
        _window = nullptr;
        if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _sdlStarted = false;
    }

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _sdlStarted = false;
    bool _quit = false;
    bool _mouseDown = false;
    std::optional<FrameCap> _cap;  // only where vsync was asked for and is not available
};

}  // namespace

std::unique_ptr<Host> CreateWindowHost(const HostOptions& options) { return std::make_unique<WindowHost>(options); }

}  // namespace Engine
