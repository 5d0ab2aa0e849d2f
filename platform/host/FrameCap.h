#pragma once
// The frame-rate cap of a window whose swap does not wait for the display (vsync unavailable):
// without it such a window draws as fast as it can and heats the device for frames nobody sees.
//
//   Delay(now)     called once per frame after presenting; returns how long to sleep before the
//                  next frame starts
//   first call     no delay; the next frame is due one interval later
//   early          the time left until the frame is due; the one after is due an interval later
//                  (frames start on a steady grid, so a short sleep's error is not carried on)
//   late by less   no delay, the grid kept: a frame slightly late catches up on the next one
//   than a frame
//   late by a      no delay, and the grid starts again from now: a stall is not followed by a
//   frame or more  burst of frames trying to make up for it
//   rate <= 0,     treated as 60 frames per second
//   or not finite
#include <chrono>

namespace Engine {

class FrameCap {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameCap(double framesPerSecond);

    Clock::duration Interval() const { return _interval; }
    Clock::duration Delay(Clock::time_point now);

private:
    Clock::duration _interval;
    Clock::time_point _due{};
    bool _started = false;
};

}  // namespace Engine
