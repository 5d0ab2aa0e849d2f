#pragma once
// The tween manager: the one list of playing tweens, advanced once per frame, and the factories
// that build tweens and sequences.
//
// Timing: Install adds the manager's tick to a runtime at FrameSlots::Tweens (after the
// every-frame hooks and coroutines, before the late-frame hooks; see Runtime.h). Each tick advances every tween that was
// registered before the tick began by the frame's scaled delta (or the unscaled one for tweens
// that ask for it). A tween built during the frame's updates therefore gets its first advance
// in the same frame's tick; one built during a tick (in a tween's callback) waits for the next.
// Deltas below 1 microsecond are ignored. A tween that completes or is killed during a tick
// leaves the list at the end of the tick, which is when its OnKill fires; killed outside a
// tick, it leaves (and OnKill fires) at once.
//
// Tweens advance in the order they were built, so when two drive the same property in one tick
// the one built later writes last and its value shows.
//
// Each runtime has one manager, a subsystem it owns: Install makes it, and so does the first
// tween built in a runtime without one (that manager has no tick until Install). The factories
// below put their tweens into the manager of the current runtime (the one Time and Destroy act
// on). Tweens outlive scene loads until their targets are destroyed; they end with the runtime
// without any callback. Main thread only.
#include "platform/base/Errors.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <vector>

namespace Engine {

class Runtime;
class Transform;

class TweenManager {
public:
    // Made by the runtime (runtime.Add / Of / Install).
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The runtime's manager, made on first use.
    static TweenManager& Of(Runtime& runtime);
    // The manager of the current runtime; throws Error when no runtime is running.
    static TweenManager& Current();

    // Registers the tween types, and adds the per-frame tick to the runtime (once). Returns the
    // runtime's manager.
    static TweenManager& Install(Runtime& runtime);

    // One tick: scaled tweens advance by `deltaTime`, unscaled ones by `unscaledDeltaTime`.
    void Update(float deltaTime, float unscaledDeltaTime);
    void Update(float deltaTime) { Update(deltaTime, deltaTime); }
    bool IsUpdating() const { return _updating; }

    // Registers a freshly built tween (the factories do this).
    void Add(const std::shared_ptr<Tween>& tween);

    // Number of top-level tweens still playing or waiting.
    size_t ActiveCount() const;
    // Kills every top-level tween whose target is `target`; returns how many.
    int KillTarget(const Object& target, bool complete = false);
    int KillAll(bool complete = false);
    // Drops every tween without any callback (tests, shutting down).
    void Clear();

private:
    friend class Tween;
    friend class Sequence;
    // A tween left the manager's control (killed, or nested into a sequence) outside a tick.
    void Release(Tween& tween);
    void Sweep();

    std::vector<std::shared_ptr<Tween>> _tweens;
    bool _updating = false;
};

// Registers the tween types (the Ease enumeration as "Engine.Ease") with the reflection registry.
void RegisterTweenTypes();

namespace Tweens {

// A tween of any value through a getter and a setter; no target unless one is set.
std::shared_ptr<ValueTween<float>> To(std::function<float()> getter, std::function<void(const float&)> setter,
                                      float endValue, float duration);
std::shared_ptr<ValueTween<Vector2>> To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                                        const Vector2& endValue, float duration);
std::shared_ptr<ValueTween<Vector3>> To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                                        const Vector3& endValue, float duration);
std::shared_ptr<ValueTween<Color>> To(std::function<Color()> getter, std::function<void(const Color&)> setter,
                                      const Color& endValue, float duration);

// An empty sequence, playing.
std::shared_ptr<Sequence> NewSequence();

// Local scale of a transform: to a uniform value or to a vector. The target is the transform.
std::shared_ptr<ValueTween<Vector3>> Scale(const std::shared_ptr<Transform>& transform, float endValue,
                                           float duration);
std::shared_ptr<ValueTween<Vector3>> Scale(const std::shared_ptr<Transform>& transform, const Vector3& endValue,
                                           float duration);
// Local position of a transform.
std::shared_ptr<ValueTween<Vector3>> LocalMove(const std::shared_ptr<Transform>& transform, const Vector3& endValue,
                                               float duration);

// Builds a target-bound tween: the getter and setter receive the live target. A null target is a
// caller's error (a missing reference): MissingObjectError, and no tween is made.
template <typename T, typename Target, typename Get, typename Set>
std::shared_ptr<ValueTween<T>> OnTarget(const std::shared_ptr<Target>& target, Get get, Set set, const T& endValue,
                                        float duration) {
    if (!target) throw MissingObjectError("the object to tween is null");
    ObjectRef<Target> ref(target);
    auto tween = std::make_shared<ValueTween<T>>(
        [ref, get]() -> T {
            auto t = ref.Get();
            return t ? get(*t) : T{};
        },
        [ref, set](const T& v) {
            if (auto t = ref.Get()) set(*t, v);
        },
        endValue, duration);
    tween->SetTarget(target);
    TweenManager::Current().Add(tween);
    return tween;
}

}  // namespace Tweens
}  // namespace Engine
