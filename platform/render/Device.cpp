// Device set-up, textures, colour targets and the screen.
#include "platform/render/GlDevice.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/render/DeviceGL.h"
#include "platform/render/MipChain.h"

#include <algorithm>
#include <vector>

namespace Engine {
namespace {
// Implements the OpenGL device: set-up, texture upload and sampling, framebuffers, clearing, and
// an offscreen screen that is copied to the window's framebuffer at the end. One device may exist
// at a time; the constructor publishes it through these globals and the destructor withdraws it.
// Framebuffer 0 in this interface means the offscreen screen, not GL's default framebuffer, so
// code that rebinds translates 0 to the screen's own framebuffer. _boundFramebuffer remembers the
// caller's choice, and methods that bind something else temporarily use it to restore the binding.
Device* g_current = nullptr;
// Zero while no device exists. Numbers are handed out from 1 and not reused, so a changed value
// tells that the device was replaced.
std::uint64_t g_generation = 0;
std::uint64_t g_nextGeneration = 1;
}  // namespace

// Counts the bytes of a pixel as it is passed to GL, not as the GPU stores it: RG16F travels as
// two 4-byte floats, hence 8, although its stored channels are half floats.
int BytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8:
        case PixelFormat::SRGBA8: return 4;
        case PixelFormat::RGB8: return 3;
        case PixelFormat::RGBA32F: return 16;
        case PixelFormat::RG16F: return 8;
    }
    return 4;
}

bool IsFloatFormat(PixelFormat format) { return format == PixelFormat::RGBA32F || format == PixelFormat::RG16F; }

bool RenderState::operator==(const RenderState& o) const {
    // The colorWrite elements are compared one by one because == on plain arrays would compare
    // addresses. A field added to the state must be added here too, or two different states would
    // count as equal.
    return blend == o.blend && srcColor == o.srcColor && dstColor == o.dstColor && srcAlpha == o.srcAlpha &&
           dstAlpha == o.dstAlpha && blendOp == o.blendOp && depthWrite == o.depthWrite &&
           depthTest == o.depthTest && cull == o.cull && colorWrite[0] == o.colorWrite[0] &&
           colorWrite[1] == o.colorWrite[1] && colorWrite[2] == o.colorWrite[2] && colorWrite[3] == o.colorWrite[3];
}

namespace gl {
GLFormat Describe(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        // The bytes are passed exactly as for RGBA8; only the internal format tells GL to decode
        // them from sRGB when sampling.
        case PixelFormat::SRGBA8: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
        case PixelFormat::RGB8: return {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
        case PixelFormat::RGBA32F: return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
        case PixelFormat::RG16F: return {GL_RG16F, GL_RG, GL_FLOAT};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

GLint Wrap(TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Repeat: return GL_REPEAT;
        case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}
}  // namespace gl

GlDevice::GlDevice() {
    // Checked before any GL object is made, so a refused second device leaves nothing behind and
    // the first stays current.
    if (g_current) throw Error("Device: a render device already exists");
    _info.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    _info.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _info.isES = !gl::IsDesktop();
    int version = gl::Version();
    // Versions are compared as two-digit numbers, 30 for 3.0 and 33 for 3.3, with separate
    // minimums for ES and desktop.
    if (_info.isES ? version < 30 : version < 33)
        throw Error(fmt::format("Device: OpenGL ES 3.0 or GL 3.3 core is needed, the context offers {}", _info.version));
    // Desktop contexts accept the ES shading language when they implement ES 3 compatibility.
    _esShaders = _info.isES || version >= 43 || gl::HasExtension("GL_ARB_ES3_compatibility");
    // Rendering to float formats is part of desktop GL from 3.0 on, while ES 3.0 needs the
    // extension.
    _info.floatTargets = !_info.isES || gl::HasExtension("GL_EXT_color_buffer_float");

    glGenVertexArrays(1, &_quadArray);
    glGenBuffers(1, &_quadBuffer);
    // Position (x, y) and texture coordinate (u, v) of a strip over clip space; its triangles run
    // clockwise, so they are front faces.
    const float quad[] = {-1, -1, 0, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1};
    // The vertex array records the attribute set-up that follows, so drawing the quad later needs
    // only this one bind.
    glBindVertexArray(_quadArray);
    glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(VertexLayout::kPosition);
    glVertexAttribPointer(VertexLayout::kPosition, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(VertexLayout::kTexCoord);
    // Each vertex is four floats, 16 bytes; the texture coordinate starts after the two position
    // floats, at byte 8.
    glVertexAttribPointer(VertexLayout::kTexCoord, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);

    // Rows are tightly packed. An RGB8 row 3 pixels wide is 9 bytes, but GL's default alignment of
    // 4 would step 12 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The world is left-handed and the view flips z, so front faces run clockwise on screen.
    glFrontFace(GL_CW);

    _generation = g_nextGeneration++;
    g_generation = _generation;
    g_current = this;
    // A 1x1 screen gives framebuffer 0 something to stand for until SetScreenSize supplies the
    // real size.
    CreateScreen(1, 1);
}

GlDevice::~GlDevice() {
    // The GL context must still be current throughout the destructor, since the deletions are GL
    // calls.
    DropFrameFences();
    DestroyScreen();
    glDeleteBuffers(1, &_quadBuffer);
    glDeleteVertexArrays(1, &_quadArray);
    if (g_current == this) {
        g_current = nullptr;
        g_generation = 0;
    }
}

Device* Device::Current() { return g_current; }
std::uint64_t Device::CurrentGeneration() { return g_generation; }

std::uint32_t GlDevice::CreateTexture(int width, int height, PixelFormat format, bool mipmaps, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    UploadTexture(id, width, height, format, pixels, mipmaps);
    // GL's default minification filter expects mipmaps, so a texture without them would be
    // incomplete until its sampler is set.
    SetSampler(id, TextureWrapMode::Clamp, TextureWrapMode::Clamp, FilterMode::Bilinear, mipmaps);
    return id;
}

void GlDevice::UploadTexture(std::uint32_t texture, int width, int height, PixelFormat format, const void* pixels,
                           bool mipmaps) {
    gl::GLFormat f = gl::Describe(format);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Null pixels reserve the storage and leave its contents undefined.
    glTexImage2D(GL_TEXTURE_2D, 0, f.internalFormat, width, height, 0, f.format, f.type, pixels);
    if (!mipmaps) return;
    // The chain is built here, not by glGenerateMipmap (see MipChain.h); without pixels the
    // levels are only allocated, so that the texture is complete.
    std::vector<std::uint8_t> above, level;
    const auto* source = static_cast<const std::uint8_t*>(pixels);
    const int levels = MipLevelCount(width, height);
    for (int i = 1; i < levels; ++i) {
        if (source) {
            // Must run before the halving below, because it needs the size of the level it reads.
            // The result is built apart from `above`, which `source` may still point into; the
            // swap then keeps the new level alive for the upload and the next round.
            level = NextMipLevel(source, width, height, format);
            above.swap(level);
            source = above.data();
        }
        // Each side stops at 1 by itself: 8x2 goes to 4x1, 2x1 and 1x1.
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        glTexImage2D(GL_TEXTURE_2D, i, f.internalFormat, width, height, 0, f.format, f.type, source);
    }
}

void GlDevice::SetSampler(std::uint32_t texture, TextureWrapMode wrapU, TextureWrapMode wrapV, FilterMode filter,
                        bool mipmaps) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gl::Wrap(wrapU));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gl::Wrap(wrapV));
    // Magnification reads level 0 only, so it has no mipmap variants.
    GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (mipmaps) {
        if (filter == FilterMode::Point) min = GL_NEAREST_MIPMAP_NEAREST;
        else if (filter == FilterMode::Bilinear) min = GL_LINEAR_MIPMAP_NEAREST;
        else min = GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    // A limit of 0 makes a texture with a single level complete; 1000 is GL's default and in
    // effect sets no limit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
}

void GlDevice::GenerateMips(std::uint32_t texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // The limit is lifted first because glGenerateMipmap builds no level above it, and a texture
    // set up without mipmaps has it at 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    glGenerateMipmap(GL_TEXTURE_2D);
}

void GlDevice::DeleteTexture(std::uint32_t texture) {
    GLuint id = texture;
    if (id) glDeleteTextures(1, &id);
}

// Builds a framebuffer around a texture the caller already made. The returned handles cover the
// framebuffer and the depth buffer only; the texture remains the caller's to delete.
TargetHandles GlDevice::CreateTarget(std::uint32_t colorTexture, int width, int height, DepthFormat depth) {
    TargetHandles t;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    if (depth != DepthFormat::None) {
        glGenRenderbuffers(1, &t.depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depthBuffer);
        // Only the combined format carries stencil; otherwise the target gets 16 bits of depth.
        bool stencil = depth == DepthFormat::Depth24Stencil8;
        glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, t.depthBuffer);
    }
    // The status must be read while the new framebuffer is bound. The earlier binding is then
    // restored before the failure path, so a throw leaves the caller's target in place.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer ? _boundFramebuffer : _screen.framebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        DeleteTarget(t);
        throw Error(fmt::format("Device: colour target {}x{} is incomplete (status 0x{:x})", width, height, status));
    }
    return t;
}

void GlDevice::DeleteTarget(const TargetHandles& target) {
    if (target.framebuffer) {
        // Switches to the screen first, so that _boundFramebuffer does not go on naming a deleted
        // framebuffer.
        if (_boundFramebuffer == target.framebuffer) BindTarget(0, _screenWidth, _screenHeight);
        GLuint fb = target.framebuffer;
        glDeleteFramebuffers(1, &fb);
    }
    if (target.depthBuffer) {
        GLuint rb = target.depthBuffer;
        glDeleteRenderbuffers(1, &rb);
    }
}

void GlDevice::BindTarget(std::uint32_t framebuffer, int width, int height) {
    _boundFramebuffer = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer ? framebuffer : _screen.framebuffer);
    // The viewport is reset to the whole target on each bind, so a smaller one from SetViewport
    // must be set again afterwards.
    glViewport(0, 0, width, height);
}

void GlDevice::SetViewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }

void GlDevice::Clear(bool color, const Color& value, bool depth, float depthValue) {
    GLbitfield bits = 0;
    if (color) {
        // glClear obeys the write masks. If the last draw had turned colour writes off, the clear
        // would leave the colour untouched without this.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(value.r, value.g, value.b, value.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepthf(depthValue);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (!bits) return;
    // An enabled scissor rectangle would restrict the clear to its area.
    glDisable(GL_SCISSOR_TEST);
    glClear(bits);
    _stateKnown = false;  // the masks changed behind the cached state
}

void GlDevice::InvalidateBound(bool color, bool depth) {
    // Invalidation is only a hint, so desktop contexts that do not offer it return without doing
    // anything.
    if (!_info.isES && gl::Version() < 43 && !gl::HasExtension("GL_ARB_invalidate_subdata")) return;
    GLenum attachments[2];
    GLsizei n = 0;
    if (color) attachments[n++] = GL_COLOR_ATTACHMENT0;
    if (depth) attachments[n++] = GL_DEPTH_STENCIL_ATTACHMENT;
    // Applies to whatever framebuffer is bound now, whose named attachments have undefined
    // contents afterwards.
    if (n) glInvalidateFramebuffer(GL_FRAMEBUFFER, n, attachments);
}

void GlDevice::ReadPixels(int x, int y, int width, int height, bool asFloat, void* out) {
    // The output has four channels whatever the target's format, so `out` needs width * height * 4
    // bytes, or four times that as floats: 2x2 takes 16 or 64. Rows come bottom first.
    glReadPixels(x, y, width, height, GL_RGBA, asFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, out);
}

void GlDevice::CreateScreen(int width, int height) {
    _screenColor = CreateTexture(width, height, PixelFormat::RGBA8, false);
    _screen = CreateTarget(_screenColor, width, height, DepthFormat::Depth24Stencil8);
    _screenWidth = width;
    _screenHeight = height;
    // When the screen is the current target, GL must be pointed at the new framebuffer and
    // viewport; another bound target is left alone.
    if (_boundFramebuffer == 0) BindTarget(0, width, height);
}

void GlDevice::DestroyScreen() {
    if (_screen.framebuffer) {
        GLuint fb = _screen.framebuffer;
        glDeleteFramebuffers(1, &fb);
    }
    if (_screen.depthBuffer) {
        GLuint rb = _screen.depthBuffer;
        glDeleteRenderbuffers(1, &rb);
    }
    DeleteTexture(_screenColor);
    // Zeroed handles make a second call harmless and keep later code from using deleted names.
    _screen = {};
    _screenColor = 0;
}

// Sizes below 1 are raised to 1, as for a minimised window. A real change recreates the screen, so
// its previous picture is lost.
void GlDevice::SetScreenSize(int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (width == _screenWidth && height == _screenHeight) return;
    DestroyScreen();
    CreateScreen(width, height);
}

void GlDevice::PresentToDefault(int drawableWidth, int drawableHeight) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _screen.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool same = drawableWidth == _screenWidth && drawableHeight == _screenHeight;
    // The whole screen is stretched over the whole drawable, without keeping proportions. Equal
    // sizes copy pixel for pixel; others are smoothed.
    glBlitFramebuffer(0, 0, _screenWidth, _screenHeight, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    // Binding GL_FRAMEBUFFER restores both the read and the draw binding that were split above.
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer ? _boundFramebuffer : _screen.framebuffer);
}

}  // namespace Engine
