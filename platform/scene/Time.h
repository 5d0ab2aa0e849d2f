#pragma once
// The clock of the current runtime, as components read it. All hooks of one frame read the same
// time; inside a fixed step, Time() reads the fixed clock and DeltaTime() the fixed delta.
#include <cstdint>

namespace Engine {

class Time {
public:
    static float Now();                 // scaled game time in seconds
    static double NowPrecise();
    static float DeltaTime();           // this frame's scaled delta (the fixed delta in a fixed step)
    static float UnscaledDeltaTime();
    static float UnscaledTime();
    static float FixedDeltaTime();
    static float FixedTime();
    static double RealtimeSinceStartup();
    static std::uint64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);  // 0 stops game time (and fixed steps)
};

}  // namespace Engine
