// The C++ side of the page's Web Audio output (see WebAudio.h): the source and the pull that
// the page's script calls. The audio context, the worklet and the fallback live in
// web/grinder-pre.js (Module.grinderAudio).
#include "platform/host/WebAudio.h"

#include "platform/base/Log.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

namespace Engine::WebAudio {
namespace {

struct State {
    Pull source;
    long long pulled = 0;
    bool warned = false;
};

State& TheState() {
    static State s;
    return s;
}

}  // namespace

void SetSource(Pull pull) { TheState().source = std::move(pull); }

int SampleRate() {
    return EM_ASM_INT({ return Module.grinderAudio ? Module.grinderAudio.sampleRate() : 0; });
}

long long FramesPulled() { return TheState().pulled; }

void Pump() {
    EM_ASM({ if (Module.grinderAudio) Module.grinderAudio.pump(); });
}

}  // namespace Engine::WebAudio

// Called by the page's script with a block of its own memory: `frames` stereo frames.
extern "C" EMSCRIPTEN_KEEPALIVE void grinder_audio_pull(float* out, int frames) {
    using namespace Engine::WebAudio;
    if (!out || frames <= 0) return;
    frames = std::min(frames, kMaxBlockFrames);
    State& s = TheState();
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    if (s.source) {
        try {
            s.source(out, frames);
        } catch (const std::exception& e) {
            std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
            if (!std::exchange(s.warned, true)) Engine::Log::Error("audio: the mixer failed ({}); that block is silent", e.what());
        }
    }
    s.pulled += frames;
}
