// The headless host: an OpenGL ES 3.0 context on EGL without any surface. Mesa's surfaceless
// platform needs no display server; the default display would fail on machines without X.
// Nothing presents, so nothing would throttle: EndFrame lets the device fence the frame and wait
// for the one before it, as a double-buffered swap chain would.
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/host/Host.h"
#include "platform/render/Device.h"
#include "platform/render/RenderTexture.h"

#include <epoxy/egl.h>

namespace Engine {
namespace {

class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(const HostOptions& options) {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
            throw Error("EGL: the surfaceless platform (EGL_MESA_platform_surfaceless) is not available");
        _display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, nullptr, nullptr))
            throw Error(fmt::format("EGL: cannot initialise the surfaceless display (0x{:x})", eglGetError()));
        if (!eglBindAPI(EGL_OPENGL_ES_API)) Fail("cannot select OpenGL ES");
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(_display, configAttributes, &config, 1, &count);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        _context = eglCreateContext(_display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
        if (_context == EGL_NO_CONTEXT) Fail("cannot create an OpenGL ES 3.0 context");
        if (!eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) Fail("cannot make the context current");
        try {
            CreateDevice(options.width, options.height);
        } catch (...) {
            Teardown();
            throw;
        }
    }

    ~HeadlessHost() override {
        DestroyDevice();
        Teardown();
    }

    HostKind Kind() const override { return HostKind::Headless; }
    bool BeginFrame() override { return true; }
    void EndFrame() override { GetDevice().EndFrame(); }
    void Resize(int width, int height) override { SetSize(width, height); }

private:
    [[noreturn]] void Fail(const char* what) {
        EGLint code = eglGetError();
        Teardown();
        throw Error(fmt::format("EGL: {} (0x{:x})", what, code));
    }

    void Teardown() {
        if (_display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_context != EGL_NO_CONTEXT) eglDestroyContext(_display, _context);
        eglTerminate(_display);
        _context = EGL_NO_CONTEXT;
        _display = EGL_NO_DISPLAY;
    }

    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<Host> CreateHeadlessHost(const HostOptions& options) { return std::make_unique<HeadlessHost>(options); }

}  // namespace Engine
