/*
 * Keeps one ordered list of top-level tweens per runtime, advances it once per tick, then drops
 * the tweens that finished, were killed or now belong to a sequence. The factories build a tween
 * and hand it to the current runtime's manager through Add, which sets the tween's back pointer;
 * whatever takes a tween off the list clears that pointer again. User callbacks may add or kill
 * tweens while the list is being worked on, so the loops that can lead to callbacks go by index or
 * over a separate copy.
 */
#include "platform/tween/TweenManager.h"

#include "platform/base/Reflection.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace Engine {

TweenManager::~TweenManager() {
    // Tweens still held elsewhere outlive their runtime as plain objects: no callback fires.
    Clear();
}

TweenManager& TweenManager::Of(Runtime& runtime) { return runtime.GetOrAdd<TweenManager>(); }

TweenManager& TweenManager::Current() { return Of(Runtime::Current()); }

TweenManager& TweenManager::Install(Runtime& runtime) {
    RegisterTweenTypes();
    TweenManager& manager = Of(runtime);
    // Without this check a second Install would add a second tick, and every tween would advance
    // twice per frame.
    if (runtime.FindSystem(FrameSlots::Tweens)) return manager;
    // The lambda holds plain references, which is sound because the runtime owns the manager and
    // must outlive its own systems.
    runtime.AddSystem(FrameSlots::Tweens, [&runtime, &manager] {
        const TimeState& time = runtime.Time();
        manager.Update(time.deltaTime, time.unscaledDeltaTime);
    });
    return manager;
}

void TweenManager::Add(const std::shared_ptr<Tween>& tween) {
    // A tween that already has a manager is ignored, so adding it twice cannot list it twice. One
    // inside a sequence is driven by that sequence.
    if (!tween || tween->_manager || tween->IsNested()) return;
    tween->_manager = this;
    _tweens.push_back(tween);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    if (_updating) return;  // a callback that ticks the manager again is ignored
    _updating = true;
    // Tweens added during this tick (by callbacks) stand beyond `count` and wait for the next.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Copy the pointer instead of referring to the element: a callback that builds a tween can
        // make the vector reallocate in the middle of Advance.
        std::shared_ptr<Tween> tween = _tweens[i];
        // Tested at each tween's turn, because a callback earlier in the same tick may have
        // killed, paused or nested it.
        if (!tween->IsPlaying() || tween->IsNested()) continue;
        tween->Advance(tween->UsesUnscaledTime() ? unscaledDeltaTime : deltaTime);
    }
    _updating = false;
    // Runs after the flag is cleared, so OnKill callbacks see IsUpdating() as false.
    Sweep();
}

void TweenManager::Sweep() {
    std::vector<std::shared_ptr<Tween>> leaving;
    // The stable partition preserves build order among the survivors, which decides whose value
    // shows when two tweens drive one property.
    auto keep = std::stable_partition(_tweens.begin(), _tweens.end(), [](const std::shared_ptr<Tween>& t) {
        return t->IsActive() && !t->IsNested();
    });
    leaving.assign(keep, _tweens.end());
    // The leaving tweens are off the list before any of them is notified, so an OnKill callback
    // can add or kill tweens without disturbing the loop below.
    _tweens.erase(keep, _tweens.end());
    for (auto& tween : leaving) {
        tween->_manager = nullptr;
        if (tween->IsNested()) continue;  // a sequence drives it now
        tween->KillTree();
        tween->FireKill();
    }
}

void TweenManager::Release(Tween& tween) {
    auto it = std::find_if(_tweens.begin(), _tweens.end(),
                           [&tween](const std::shared_ptr<Tween>& t) { return t.get() == &tween; });
    if (it == _tweens.end()) return;
    // The list may hold the last reference; without this copy, erasing the entry could destroy
    // `tween` before the lines below use it.
    std::shared_ptr<Tween> keepAlive = *it;
    _tweens.erase(it);
    tween._manager = nullptr;
    if (!tween.IsNested()) tween.FireKill();
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const std::shared_ptr<Tween>& t) {
        return t->IsActive() && !t->IsNested();
    }));
}

int TweenManager::KillTarget(const Object& target, bool complete) {
    // Matches are gathered first because Kill can take a tween off `_tweens` at once, which would
    // break iteration over it. The result counts the matches found here, even if one kill's
    // callback ends another of them.
    std::vector<std::shared_ptr<Tween>> hits;
    for (auto& t : _tweens)
        if (t->IsActive() && !t->IsNested() && t->_target.Raw().get() == &target) hits.push_back(t);
    for (auto& t : hits) t->Kill(complete);
    return static_cast<int>(hits.size());
}

int TweenManager::KillAll(bool complete) {
    std::vector<std::shared_ptr<Tween>> all;
    // Works on a snapshot, as in KillTarget; tweens built by callbacks during the kills are not in
    // it and survive.
    for (auto& t : _tweens)
        if (t->IsActive() && !t->IsNested()) all.push_back(t);
    for (auto& t : all) t->Kill(complete);
    return static_cast<int>(all.size());
}

void TweenManager::Clear() {
    // Tweens held elsewhere must not keep a pointer to a manager that may be about to be
    // destroyed.
    for (auto& t : _tweens) t->_manager = nullptr;
    _tweens.clear();
}

void RegisterTweenTypes() {
    TypeRegistry::Instance().RegisterModule("Engine.Tween", [](TypeRegistry& r) {
        std::vector<EnumValue> values;
        // Relies on the Ease values running without gaps from 0 to InOutFlash; one added after
        // InOutFlash would not be registered.
        for (int v = 0; v <= static_cast<int>(Ease::InOutFlash); ++v)
            values.push_back({EaseName(static_cast<Ease>(v)), v});
        r.RegisterEnum<Ease>("Engine.Ease", std::move(values));
    });
}

namespace Tweens {
namespace {

template <typename T>
std::shared_ptr<ValueTween<T>> Make(std::function<T()> getter, std::function<void(const T&)> setter, const T& end,
                                    float duration) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    // Registered without a target, so unlike an OnTarget tween it does not end when some object is
    // destroyed, unless the caller sets a target.
    TweenManager::Current().Add(tween);
    return tween;
}

}  // namespace

std::shared_ptr<ValueTween<float>> To(std::function<float()> getter, std::function<void(const float&)> setter,
                                      float endValue, float duration) {
    return Make<float>(std::move(getter), std::move(setter), endValue, duration);
}
std::shared_ptr<ValueTween<Vector2>> To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                                        const Vector2& endValue, float duration) {
    return Make<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}
std::shared_ptr<ValueTween<Vector3>> To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                                        const Vector3& endValue, float duration) {
    return Make<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}
std::shared_ptr<ValueTween<Color>> To(std::function<Color()> getter, std::function<void(const Color&)> setter,
                                      const Color& endValue, float duration) {
    return Make<Color>(std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<Sequence> NewSequence() {
    auto sequence = std::make_shared<Sequence>();
    TweenManager::Current().Add(sequence);
    return sequence;
}

std::shared_ptr<ValueTween<Vector3>> Scale(const std::shared_ptr<Transform>& transform, float endValue,
                                           float duration) {
    // Wrapping the number in a Vector3 selects the overload below; passing the float on would call
    // this function again.
    return Scale(transform, Vector3(endValue), duration);
}

std::shared_ptr<ValueTween<Vector3>> Scale(const std::shared_ptr<Transform>& transform, const Vector3& endValue,
                                           float duration) {
    return OnTarget<Vector3>(
        transform, [](Transform& t) { return t.LocalScale(); },
        [](Transform& t, const Vector3& v) { t.SetLocalScale(v); }, endValue, duration);
}

std::shared_ptr<ValueTween<Vector3>> LocalMove(const std::shared_ptr<Transform>& transform, const Vector3& endValue,
                                               float duration) {
    return OnTarget<Vector3>(
        transform, [](Transform& t) { return t.LocalPosition(); },
        [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); }, endValue, duration);
}

}  // namespace Tweens
}  // namespace Engine
