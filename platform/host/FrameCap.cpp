/*
 * Paces frames by moving a stored due time on by one interval per call.
 */
#include "platform/host/FrameCap.h"

#include <cmath>

namespace Engine {

FrameCap::FrameCap(double framesPerSecond) {
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0.0) framesPerSecond = 60.0;
    _interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
}

FrameCap::Clock::duration FrameCap::Delay(Clock::time_point now) {
    if (!_started || now - _due >= _interval) {
        _started = true;
        _due = now + _interval;
        return Clock::duration::zero();
    }
    Clock::duration wait = now < _due ? _due - now : Clock::duration::zero();
    // At 100 frames per second, a call at 13 ms for a frame due at 10 ms makes the next due at 20,
    // not 23.
    _due += _interval;
    return wait;
}

}  // namespace Engine
