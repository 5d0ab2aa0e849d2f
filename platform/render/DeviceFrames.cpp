// Frame pacing: a fence per ended frame and a wait for the one before it (see Device.h).
#include "platform/base/Log.h"
#include "platform/render/GlDevice.h"
#include "platform/render/DeviceGL.h"

#include <utility>

namespace Engine {

void GlDevice::EndFrame() {
    ++_framesEnded;
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sends the frame on its way now, so it is drawn while the next one is built.
    glFlush();
    if (fence) _frameFences.push_back(fence);
    else if (!std::exchange(_warnedFrameFence, true))  // once: it would repeat every frame
        Log::Warning("Device: cannot fence the frame (0x{:x}); it is not throttled", glGetError());
    while (_frameFences.size() > 1) WaitOldestFrame();
}

void GlDevice::WaitOldestFrame() {
    auto fence = static_cast<GLsync>(_frameFences.front());
    _frameFences.pop_front();
    const GLuint64 limit = static_cast<GLuint64>(kFrameWaitLimitMs) * 1000000u;
    GLenum result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, limit);
    glDeleteSync(fence);
    if (result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED) return;
    if (std::exchange(_warnedFrameWait, true)) return;  // once: it would repeat every frame
    if (result == GL_TIMEOUT_EXPIRED)
        Log::Warning("Device: a frame was not drawn within {} ms; going on without waiting for it", kFrameWaitLimitMs);
    else
        Log::Warning("Device: waiting for a frame failed (0x{:x}); going on without waiting for it", glGetError());
}

int GlDevice::FramesInFlight() {
    // Fences signal in the order they were made: the drawn frames are a prefix of the queue.
    while (!_frameFences.empty()) {
        auto fence = static_cast<GLsync>(_frameFences.front());
        GLint status = GL_UNSIGNALED;
        glGetSynciv(fence, GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED) break;
        glDeleteSync(fence);
        _frameFences.pop_front();
    }
    return static_cast<int>(_frameFences.size());
}

void GlDevice::Finish() {
    glFinish();
    DropFrameFences();
}

void GlDevice::DropFrameFences() {
    for (void* fence : _frameFences) glDeleteSync(static_cast<GLsync>(fence));
    _frameFences.clear();
}

}  // namespace Engine
