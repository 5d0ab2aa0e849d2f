// The frame-rate cap of a window without vsync: a steady grid of frame starts, no bursts after
// a stall. Times are given, never waited for.
#include "platform/host/FrameCap.h"

#include <gtest/gtest.h>

#include <limits>

namespace Engine {
namespace {

using std::chrono::milliseconds;

TEST(FrameCap, KeepsASteadyGridAndStartsAgainAfterAStall) {
    // 50 frames per second: a frame is due every 20 ms.
    struct Step {
        int endedAtMs;  // when the frame was presented
        int sleepMs;    // the delay the cap asks for
        const char* what;
    };
    const Step steps[] = {
        {0, 0, "the first frame starts the grid"},
        {5, 15, "early: sleep until the next frame is due at 20"},
        {45, 0, "late by 5 for the frame due at 40: no sleep"},
        {50, 10, "the grid is kept: the next frame is still due at 60"},
        {125, 0, "late by 45, more than a frame: no sleep"},
        {130, 15, "the grid starts again at 125: due at 145, not a burst to catch up"},
    };
    FrameCap cap(50.0);
    const FrameCap::Clock::time_point origin{};
    for (const Step& s : steps)
        EXPECT_EQ(cap.Delay(origin + milliseconds(s.endedAtMs)), milliseconds(s.sleepMs)) << s.what;
}

TEST(FrameCap, AnUnusableRateMeansSixtyFramesPerSecond) {
    for (double rate : {0.0, -30.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(FrameCap(rate).Interval(), FrameCap(60.0).Interval()) << rate;
}

}  // namespace
}  // namespace Engine
