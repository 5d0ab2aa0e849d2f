#pragma once
// Tweens: a value driven from a start to an end over a duration, through a getter and a setter.
//
// Life of a tween (see TweenManager.h for who advances it and when):
//   * Building one registers it and it plays; nothing is applied yet.
//   * Its first advance consumes the delay, then reads the start value from the getter (so a
//     value set between building and that advance is where it starts), fires OnStart, applies.
//   * Every advance moves its position by the frame's delta and applies ease(position / duration)
//     between start and end: values come from the position, never from adding steps up.
//   * Reaching the end applies the end value, fires OnComplete (once), and the tween dies;
//     OnKill fires when the manager lets go of it. A zero duration ends at the first advance.
//   * Kill() stops it where it is (no OnComplete); Kill(true) jumps to the end and completes.
//   * A tween with a target (every ready-made shortcut sets one) checks, before each use of the
//     getter or setter, that the target still exists; once it is destroyed the tween dies
//     quietly: no error, no OnComplete, OnKill as for any kill.
// Positions within 1 microsecond of a boundary count as on it, so a sum of frame deltas that
// should land on the end does land there.
//
// Callbacks that throw are logged as errors; the tween goes on. Use on the main thread only.
#include "platform/base/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"

#include <functional>
#include <memory>

namespace Engine {

class Sequence;
class TweenManager;

using TweenCallback = std::function<void()>;

// Time tolerance of the tween clock, in seconds.
inline constexpr double kTweenTimeEpsilon = 1e-6;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- Settings (chainable; meant to be set while building, before the first advance) ----
    std::shared_ptr<Tween> SetEase(Ease ease);
    std::shared_ptr<Tween> SetEase(Ease ease, float overshootOrAmplitude, float period = EaseDefaults::Period);
    // Seconds to wait before starting. On a sequence this prepends an interval instead.
    std::shared_ptr<Tween> SetDelay(float seconds);
    // The object whose destruction ends the tween (held weakly); null clears it.
    std::shared_ptr<Tween> SetTarget(const std::shared_ptr<Object>& target);
    // Advance with the real frame delta, ignoring the time scale.
    std::shared_ptr<Tween> SetUnscaledTime(bool unscaled = true);
    std::shared_ptr<Tween> OnStart(TweenCallback callback);
    std::shared_ptr<Tween> OnUpdate(TweenCallback callback);
    std::shared_ptr<Tween> OnComplete(TweenCallback callback);
    std::shared_ptr<Tween> OnKill(TweenCallback callback);

    // ---- Control ----
    // Stops the tween. With `complete` it first jumps to the end and fires OnComplete (callbacks
    // placed inside a sequence's timeline are skipped). A tween inside a sequence is controlled
    // through its sequence only: killing it alone is ignored.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause() { _paused = true; }
    void Play() { _paused = false; }

    // ---- State ----
    // Not killed and not completed (it may still be waiting for its delay).
    bool IsActive() const { return !_killed && !_complete; }
    bool IsPlaying() const { return IsActive() && !_paused; }
    bool IsComplete() const { return _complete; }
    bool IsKilled() const { return _killed; }
    // The start values have been read (the delay is over).
    bool HasStarted() const { return _started; }
    // Part of a sequence (driven by it, not by the manager).
    bool IsNested() const { return _nested; }
    float Duration() const { return static_cast<float>(_duration); }
    float Delay() const { return _delay; }
    Ease GetEase() const { return _ease; }
    bool UsesUnscaledTime() const { return _unscaled; }
    // Seconds played since the delay ended, at most the duration.
    double Position() const { return _position; }
    bool HasTarget() const { return _hasTarget; }
    std::shared_ptr<Object> Target() const { return _target.Get(); }

protected:
    explicit Tween(double duration);

    // Reads the start values; false when that failed (the tween then dies quietly).
    virtual bool Startup() = 0;
    // Applies the state at `position` (0..duration). False when the tween must die (its target
    // is gone). `timelineCallbacks` is false while completing by Kill(true).
    virtual bool Apply(double position, bool timelineCallbacks) = 0;
    // Marks this tween, and what it drives, killed and fires OnKill.
    virtual void KillTree();
    // How SetDelay acts: a tween waits; a sequence prepends an interval.
    virtual void ApplyDelay(float seconds);

    // Calls a user callback, logging what it throws.
    static void Invoke(const TweenCallback& callback);
    bool TargetGone() const { return _hasTarget && !_target.Get(); }
    void FireKill();

    double _duration = 0.0;
    float _delay = 0.0f;
    Ease _ease = Ease::Unset;
    float _overshoot = EaseDefaults::Overshoot;
    float _period = EaseDefaults::Period;

private:
    friend class Sequence;
    friend class TweenManager;

    // Manager-driven step of a top-level tween: delay first, then the position.
    void Advance(double delta);
    // Moves to `position`; returns false when the tween died on the way (or was dead).
    bool GotoPosition(double position, bool timelineCallbacks);
    void Die();

    ObjectRef<Object> _target;
    bool _hasTarget = false;
    bool _unscaled = false;
    bool _paused = false;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    bool _killFired = false;
    bool _nested = false;
    TweenManager* _manager = nullptr;  // the manager whose list holds it (top-level tweens only)
    double _delayLeft = 0.0;
    double _position = 0.0;
    TweenCallback _onStart, _onUpdate, _onComplete, _onKill;
};

// How a value of each tweenable type lies between two others (unclamped: eases may overshoot).
inline float TweenMix(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 TweenMix(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
inline Vector3 TweenMix(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Color TweenMix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A tween of a float, Vector2, Vector3 or Color.
template <typename T>
class ValueTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    // Use the factories of TweenManager.h (they register the tween).
    ValueTween(Getter getter, Setter setter, const T& endValue, float duration)
        : Tween(duration > 0.0f ? duration : 0.0), _getter(std::move(getter)), _setter(std::move(setter)),
          _end(endValue) {}

    const T& StartValue() const { return _start; }
    const T& EndValue() const { return _end; }

protected:
    bool Startup() override;
    bool Apply(double position, bool timelineCallbacks) override;

private:
    Getter _getter;
    Setter _setter;
    T _start{};
    T _end;
};

// Out of line: a getter or setter that throws ends the tween with a warning.
void ReportTweenAccessFailure(const char* what);

template <typename T>
bool ValueTween<T>::Startup() {
    try {
        _start = _getter();
        return true;
    } catch (const std::exception& e) {
        ReportTweenAccessFailure(e.what());
        return false;
    }
}

template <typename T>
bool ValueTween<T>::Apply(double position, bool) {
    if (TargetGone()) return false;
    float share = EaseValue(_ease, static_cast<float>(position), static_cast<float>(_duration), _overshoot, _period);
    try {
        _setter(TweenMix(_start, _end, share));
        return true;
    } catch (const std::exception& e) {
        ReportTweenAccessFailure(e.what());
        return false;
    }
}

}  // namespace Engine
