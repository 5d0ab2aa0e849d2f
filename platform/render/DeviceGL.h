#pragma once
// Private to the device's source files: the graphics API's headers and the translation of the
// engine's enums. No other file includes this.
#include "platform/render/GpuTypes.h"

#if defined(__EMSCRIPTEN__)
// The browser's WebGL 2 through Emscripten's GLES 3.0 bindings: always ES 3.0, and the
// extensions are those the page's context enabled (all it offers, as created by the web host).
#include <GLES3/gl3.h>

#include <cstring>
#else
#include <epoxy/gl.h>
#endif

namespace Engine::gl {

// What the context is: the device asks through these, so the loader stays in this file.
#if defined(__EMSCRIPTEN__)
inline bool IsDesktop() { return false; }
inline int Version() { return 30; }
inline bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::strcmp(ext, name) == 0) return true;
    }
    return false;
}
#else
inline bool IsDesktop() { return epoxy_is_desktop_gl(); }
inline int Version() { return epoxy_gl_version(); }
inline bool HasExtension(const char* name) { return epoxy_has_gl_extension(name); }
#endif

struct GLFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

GLFormat Describe(PixelFormat format);
GLint Wrap(TextureWrapMode mode);

}  // namespace Engine::gl
