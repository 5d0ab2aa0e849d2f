#pragma once
// Private to the device's source files: the graphics API's headers and the translation of the
// engine's enums. No other file includes this.
#include "platform/render/GpuTypes.h"

#include <epoxy/gl.h>

namespace Engine::gl {

struct GLFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

GLFormat Describe(PixelFormat format);
GLint Wrap(TextureWrapMode mode);

}  // namespace Engine::gl
