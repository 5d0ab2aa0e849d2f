/*
 * Builds a timeline of elements and plays it as a single tween. The add methods pass a check, then
 * append an item with an absolute start and push out the end; nothing is sorted until Startup,
 * which GotoPosition in the base class runs before the first Apply. From then on the list is
 * fixed, and Apply moves each reached element to its own local time, marking it done when it ends.
 * Adopting a tween makes its own Kill do nothing, so elements end with their sequence or by
 * themselves.
 */
#include "platform/tween/Sequence.h"

#include "platform/base/Log.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>

namespace Engine {

Sequence::Sequence() : Tween(0.0) { _ease = Ease::Linear; }

std::shared_ptr<Sequence> Sequence::Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

bool Sequence::CanAdd(const char* operation) const {
    if (HasStarted() || IsKilled() || IsComplete()) {
        Log::Warning("Sequence.{}: the sequence has already started; nothing was added", operation);
        return false;
    }
    return true;
}

bool Sequence::Adopt(const std::shared_ptr<Tween>& tween, const char* operation) {
    if (!CanAdd(operation)) return false;
    if (!tween) {
        Log::Error("Sequence.{}: the tween is null", operation);
        return false;
    }
    if (tween.get() == this || tween->IsNested() || tween->HasStarted() || tween->IsKilled() || tween->IsComplete()) {
        Log::Error("Sequence.{}: the tween already plays, ended or belongs to a sequence; nothing was added", operation);
        return false;
    }
    tween->_nested = true;
    if (tween->_manager && !tween->_manager->IsUpdating()) tween->_manager->Release(*tween);
    return true;
}

// With the end at 2, an appended tween of delay 0.5 and duration 1 starts at 2.5 and moves the end
// to 3.5, while _lastInsertion is 2, so a joined tween does not inherit the delay. Delay and
// duration are read now; later changes to the tween do not move its item or the end.
void Sequence::AddTween(double at, const std::shared_ptr<Tween>& tween) {
    Item item;
    item.start = at + tween->_delay;
    item.tween = tween;
    tween->_delayLeft = 0.0;
    _items.push_back(std::move(item));
    _lastInsertion = at;
    _duration = std::max(_duration, at + tween->_delay + tween->_duration);
}

void Sequence::AddCallback(double at, TweenCallback callback) {
    Item item;
    item.start = at;
    item.callback = std::move(callback);
    _items.push_back(std::move(item));
    _lastInsertion = at;
    _duration = std::max(_duration, at);
}

void Sequence::Shift(double seconds) {
    for (auto& item : _items) item.start += seconds;
    _lastInsertion += seconds;
    _duration += seconds;
}

std::shared_ptr<Sequence> Sequence::Append(const std::shared_ptr<Tween>& tween) {
    if (Adopt(tween, "Append")) AddTween(_duration, tween);
    return Self();
}

std::shared_ptr<Sequence> Sequence::Join(const std::shared_ptr<Tween>& tween) {
    if (Adopt(tween, "Join")) AddTween(_lastInsertion, tween);
    return Self();
}

std::shared_ptr<Sequence> Sequence::Insert(float atPosition, const std::shared_ptr<Tween>& tween) {
    if (Adopt(tween, "Insert")) AddTween(atPosition > 0.0f ? atPosition : 0.0, tween);
    return Self();
}

std::shared_ptr<Sequence> Sequence::Prepend(const std::shared_ptr<Tween>& tween) {
    if (Adopt(tween, "Prepend")) {
        // With the end at 2, a tween of delay 0.5 and duration 1 moves everything by 1.5: the end
        // becomes 3.5, and the new tween starts at 0.5.
        Shift(tween->_delay + tween->_duration);
        double end = _duration;
        AddTween(0.0, tween);
        _duration = end;
    }
    return Self();
}

std::shared_ptr<Sequence> Sequence::AppendCallback(TweenCallback callback) {
    if (CanAdd("AppendCallback")) AddCallback(_duration, std::move(callback));
    return Self();
}

std::shared_ptr<Sequence> Sequence::InsertCallback(float atPosition, TweenCallback callback) {
    if (CanAdd("InsertCallback")) AddCallback(atPosition > 0.0f ? atPosition : 0.0, std::move(callback));
    return Self();
}

std::shared_ptr<Sequence> Sequence::JoinCallback(TweenCallback callback) {
    if (CanAdd("JoinCallback")) AddCallback(_lastInsertion, std::move(callback));
    return Self();
}

std::shared_ptr<Sequence> Sequence::AppendInterval(float seconds) {
    if (CanAdd("AppendInterval")) {
        // Marks where the pause begins, so a following Join plays during it. The pause itself is
        // no item, only a later end.
        _lastInsertion = _duration;
        _duration += seconds > 0.0f ? seconds : 0.0f;
    }
    return Self();
}

std::shared_ptr<Sequence> Sequence::PrependInterval(float seconds) {
    if (CanAdd("PrependInterval") && seconds > 0.0f) Shift(seconds);
    return Self();
}

// Overrides the base hook, so SetDelay through a Tween pointer shifts the timeline too. _delay
// stays 0, and a parent sequence sees the wait as part of the duration.
void Sequence::ApplyDelay(float seconds) { PrependInterval(seconds); }

std::shared_ptr<Sequence> Sequence::SetDelay(float seconds) {
    PrependInterval(seconds);
    return Self();
}
std::shared_ptr<Sequence> Sequence::SetUnscaledTime(bool unscaled) {
    Tween::SetUnscaledTime(unscaled);
    return Self();
}
std::shared_ptr<Sequence> Sequence::SetTarget(const std::shared_ptr<Object>& target) {
    Tween::SetTarget(target);
    return Self();
}
std::shared_ptr<Sequence> Sequence::OnStart(TweenCallback callback) {
    Tween::OnStart(std::move(callback));
    return Self();
}
std::shared_ptr<Sequence> Sequence::OnUpdate(TweenCallback callback) {
    Tween::OnUpdate(std::move(callback));
    return Self();
}
std::shared_ptr<Sequence> Sequence::OnComplete(TweenCallback callback) {
    Tween::OnComplete(std::move(callback));
    return Self();
}
std::shared_ptr<Sequence> Sequence::OnKill(TweenCallback callback) {
    Tween::OnKill(std::move(callback));
    return Self();
}

bool Sequence::Startup() {
    // Apply stops at the first item not yet reached, which is right only in start order. The
    // stable sort keeps elements with equal starts in the order they were added.
    std::stable_sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
    return true;
}

// Counts only elements that dropped out: a callback or a completed tween, even one already done,
// keeps this false, and so does an empty timeline.
bool Sequence::NothingLeft() const {
    for (const auto& item : _items)
        if (!item.failed) return false;
    return !_items.empty();
}

bool Sequence::Apply(double position, bool timelineCallbacks) {
    if (TargetGone()) return false;
    auto self = shared_from_this();
    for (size_t i = 0; i < _items.size(); ++i) {
        Item& item = _items[i];
        if (item.done) continue;
        if (position + kTweenTimeEpsilon < item.start) break;  // sorted: nothing later is reached either
        if (!item.tween) {
            // When timelineCallbacks is false, as in Kill(true), a passed callback is used up
            // without firing.
            item.done = true;
            if (timelineCallbacks) Invoke(item.callback);
        } else {
            std::shared_ptr<Tween> tween = item.tween;
            // An overshoot is clamped in there: an element at 2 lasting 1 gets 1.4 when the
            // timeline reaches 3.4, and completes at 1.
            tween->GotoPosition(position - item.start, timelineCallbacks);
            if (tween->IsComplete()) {
                item.done = true;
            } else if (tween->IsKilled()) {
                item.done = true;
                item.failed = true;
                if (NothingLeft()) return false;
            }
        }
        if (IsKilled()) return true;  // a callback killed the sequence; the caller stops
    }
    return true;
}

void Sequence::KillTree() {
    if (IsKilled()) return;
    // Marks this sequence as killed first, so an element's OnKill that leads back here returns at
    // once. Completed elements are killed too and fire their OnKill.
    Tween::KillTree();
    for (auto& item : _items)
        if (item.tween && !item.tween->IsKilled()) item.tween->KillTree();
}

}  // namespace Engine
