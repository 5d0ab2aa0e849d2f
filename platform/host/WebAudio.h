#pragma once
// Sound out of the page through Web Audio. The engine's software mixer plugs in as the source:
// it is pulled for blocks of stereo frames, the only thing this output knows about it.
//
// | what            | behaviour                                                                 |
// |-----------------|---------------------------------------------------------------------------|
// | source          | pull(out, frames) writes `frames` stereo frames, interleaved (L R L R …), |
// |                 | floats in -1…1, at SampleRate(); it runs on the main thread; an exception |
// |                 | it throws is logged once and that block is silence. No source: silence    |
// | start           | browsers allow sound only after a gesture: the page makes the audio       |
// |                 | context on the first touch, click or key, and nothing is pulled before    |
// | AudioWorklet    | where the browser has it: the main thread pulls at each EndFrame what      |
// |                 | keeps kLeadSeconds queued ahead of the context's clock, and posts it to   |
// |                 | the worklet; after a stall (a hidden tab) the queue starts again from now, |
// |                 | the gap is silence and is never pulled late                               |
// | ScriptProcessor | where worklets are missing: its own callback pulls 2048 frames at a time  |
// | page hidden     | the context is suspended, and resumed when the page is shown again        |
// | block size      | at most kMaxBlockFrames frames per pull                                   |
#include <functional>

namespace Engine::WebAudio {

inline constexpr double kLeadSeconds = 0.1;
inline constexpr int kMaxBlockFrames = 8192;

using Pull = std::function<void(float* interleaved, int frames)>;

// Replaces the source (an empty function: silence). Main thread only.
void SetSource(Pull pull);
// The audio context's sample rate; 0 until the page has started it.
int SampleRate();
// Frames pulled from the source so far (the page reports it too, for tests).
long long FramesPulled();
// Called by the web host at the end of each frame: tops up the worklet's queue.
void Pump();

}  // namespace Engine::WebAudio
