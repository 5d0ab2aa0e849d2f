/*
 * Runs the life of one tween. Advance spends the delay and passes the remaining time to
 * GotoPosition, which starts the tween on its first call, applies the position through the virtual
 * Apply and fires OnStart, OnUpdate and OnComplete in that order. A callback may kill the tween,
 * so _killed is tested again before going on. The tween must be owned by a shared_ptr, because the
 * setters, Kill and GotoPosition call shared_from_this.
 */
#include "platform/tween/Tween.h"

#include "platform/base/Log.h"
#include "platform/tween/TweenManager.h"

namespace Engine {

Tween::Tween(double duration) : _duration(duration > 0.0 ? duration : 0.0) {}

Tween::~Tween() = default;

std::shared_ptr<Tween> Tween::SetEase(Ease ease) {
    _ease = ease;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    _ease = ease;
    _overshoot = overshootOrAmplitude;
    _period = period;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetDelay(float seconds) {
    ApplyDelay(seconds);
    return shared_from_this();
}

void Tween::ApplyDelay(float seconds) {
    if (_started) {
        Log::Warning("a tween's delay cannot change once it has started");
        return;
    }
    _delay = seconds > 0.0f ? seconds : 0.0f;
    _delayLeft = _delay;
}

std::shared_ptr<Tween> Tween::SetTarget(const std::shared_ptr<Object>& target) {
    _target = target;
    _hasTarget = target != nullptr;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetUnscaledTime(bool unscaled) {
    _unscaled = unscaled;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::OnStart(TweenCallback callback) {
    _onStart = std::move(callback);
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::OnUpdate(TweenCallback callback) {
    _onUpdate = std::move(callback);
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::OnComplete(TweenCallback callback) {
    _onComplete = std::move(callback);
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::OnKill(TweenCallback callback) {
    _onKill = std::move(callback);
    return shared_from_this();
}

// Exceptions end here with a log entry, so a throwing callback does not break off the step or the
// rest of a sequence.
void Tween::Invoke(const TweenCallback& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception in a tween callback");
    }
}

void ReportTweenAccessFailure(const char* what) { Log::Warning("tween stopped: {}", what); }

void Tween::Kill(bool complete) {
    if (_killed || _nested) return;
    // Keep this tween alive through its own callbacks even if the caller held the last reference.
    auto self = shared_from_this();
    if (complete && !_complete) {
        _delayLeft = 0.0;
        // Passing false leaves out a sequence's timeline callbacks; OnUpdate and OnComplete still
        // fire.
        GotoPosition(_duration, false);
        if (_killed) return;  // died on the way (target gone) or was killed by a callback
    }
    KillTree();
    if (_manager && !_manager->IsUpdating()) _manager->Release(*this);
}

void Tween::KillTree() {
    if (_killed) return;
    _killed = true;
    // Top-level tweens fire OnKill when the manager lets go of them (at once outside a tick).
    if (_nested) FireKill();
}

void Tween::FireKill() {
    if (_killFired) return;
    // Set before the call, so an OnKill that leads back here does not fire again.
    _killFired = true;
    Invoke(_onKill);
}

void Tween::Die() {
    if (_killed) return;
    KillTree();
}

void Tween::Advance(double delta) {
    if (!IsPlaying()) return;
    // A step of no time does nothing, not even start the tween.
    if (delta < kTweenTimeEpsilon) return;
    if (_delayLeft > 0.0) {
        _delayLeft -= delta;
        if (_delayLeft > kTweenTimeEpsilon) return;
        // Time beyond the delay is not lost: with 0.1 left, a delta of 0.25 starts the tween 0.15
        // in.
        delta = _delayLeft < 0.0 ? -_delayLeft : 0.0;
        _delayLeft = 0.0;
    }
    GotoPosition(_position + delta, true);
}

bool Tween::GotoPosition(double position, bool timelineCallbacks) {
    if (_killed || _complete) return false;
    auto self = shared_from_this();
    if (!_started) {
        // A tween whose target is gone or whose Startup fails dies without OnStart.
        if (TargetGone() || !Startup()) {
            Die();
            return false;
        }
        _started = true;
        Invoke(_onStart);
        if (_killed) return false;
    }
    if (position < 0.0) position = 0.0;
    // Snapping to the exact end absorbs rounding from summed deltas; a duration of zero completes
    // on the first call.
    if (position >= _duration - kTweenTimeEpsilon) position = _duration;
    _position = position;
    if (!Apply(position, timelineCallbacks)) {
        Die();
        return false;
    }
    if (_killed) return false;
    Invoke(_onUpdate);
    if (_killed) return false;
    if (position >= _duration && !_complete) {
        // Set first, so Kill(true) inside OnComplete does not play the end again.
        _complete = true;
        Invoke(_onComplete);
    }
    return true;
}

}  // namespace Engine
