/*
 * Answers time queries by reading the current Runtime's state on each call; nothing is cached
 * here, so results follow whichever runtime is current.
 */
#include "platform/scene/Time.h"

#include "platform/scene/Runtime.h"

namespace Engine {
namespace {
const TimeState& T() { return Runtime::Current().Time(); }
}  // namespace

// Narrowed to float, whose steps near 100,000 seconds are about 0.008; NowPrecise keeps the
// double.
float Time::Now() { return static_cast<float>(NowPrecise()); }
double Time::NowPrecise() { return T().inFixedStep ? T().fixedTime : T().time; }
float Time::DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::UnscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
float Time::FixedTime() { return static_cast<float>(T().fixedTime); }
double Time::RealtimeSinceStartup() { return T().realtimeSinceStartup; }
std::uint64_t Time::FrameCount() { return T().frameCount; }
float Time::TimeScale() { return T().timeScale; }
// Negative scales are stored as 0, so -0.5 stops game time.
void Time::SetTimeScale(float scale) { Runtime::Current().Time().timeScale = scale < 0.0f ? 0.0f : scale; }

}  // namespace Engine
