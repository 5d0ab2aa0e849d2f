#pragma once
// A sequence: a timeline of tweens, callbacks and intervals that plays as one tween.
//
// The timeline has a running duration (its end) and a last-insertion time (where Join puts the
// next element):
//   Append(t)            t starts at the current end (+ t's own delay); the end grows to t's end
//   Join(t)              t starts at the last-insertion time (+ its delay), with the element
//                        appended or inserted last
//   Insert(p, t)         t starts at p seconds (+ its delay); the end grows if t ends later
//   Prepend(t)           everything moves later by t's delay + duration; t starts at its delay
//   AppendCallback(f)    f fires at the current end; InsertCallback(p, f) at p; JoinCallback(f)
//                        at the last-insertion time
//   AppendInterval(d)    the end moves d later
//   PrependInterval(d)   everything (the last-insertion time too) moves d later
//   SetDelay(d)          the same as PrependInterval(d)
// Every add sets the last-insertion time to where the element was put (for an interval: where
// it begins). A sequence may be added to another one as an element. Elements are added while
// building only: once the sequence has started, adds are refused with a warning. A tween that
// already plays, was killed or belongs to another sequence cannot be added (error logged).
//
// Playing forward from a to b in one advance, elements are handled in order of their start
// (ties in the order they were added): a callback at p fires when a < p <= b (p = 0 fires at
// the first advance); a tween whose start has been reached moves to b - start, clamped to its
// duration, and completes (firing its own OnComplete) when b passes its end; a tween reads its
// start values when the timeline first reaches it. The sequence's OnComplete fires after the
// elements handled in that advance. An element whose target was destroyed drops out quietly and
// the rest plays on; when every element has dropped out that way (so the timeline holds no
// callback either), the whole sequence dies quietly, without its OnComplete.
// Killing a sequence kills its elements (their OnKill fires); they cannot be killed alone.
#include "platform/tween/Tween.h"

#include <memory>
#include <vector>

namespace Engine {

class Sequence final : public Tween {
public:
    // Use Tweens::NewSequence() (it registers the sequence).
    Sequence();

    std::shared_ptr<Sequence> Append(const std::shared_ptr<Tween>& tween);
    std::shared_ptr<Sequence> Join(const std::shared_ptr<Tween>& tween);
    std::shared_ptr<Sequence> Insert(float atPosition, const std::shared_ptr<Tween>& tween);
    std::shared_ptr<Sequence> Prepend(const std::shared_ptr<Tween>& tween);
    std::shared_ptr<Sequence> AppendCallback(TweenCallback callback);
    std::shared_ptr<Sequence> InsertCallback(float atPosition, TweenCallback callback);
    std::shared_ptr<Sequence> JoinCallback(TweenCallback callback);
    std::shared_ptr<Sequence> AppendInterval(float seconds);
    std::shared_ptr<Sequence> PrependInterval(float seconds);

    // The settings of Tween, returning the sequence for chaining.
    std::shared_ptr<Sequence> SetDelay(float seconds);
    std::shared_ptr<Sequence> SetUnscaledTime(bool unscaled = true);
    std::shared_ptr<Sequence> SetTarget(const std::shared_ptr<Object>& target);
    std::shared_ptr<Sequence> OnStart(TweenCallback callback);
    std::shared_ptr<Sequence> OnUpdate(TweenCallback callback);
    std::shared_ptr<Sequence> OnComplete(TweenCallback callback);
    std::shared_ptr<Sequence> OnKill(TweenCallback callback);

    // Where Join puts the next element, in seconds from the sequence's start.
    double LastInsertionTime() const { return _lastInsertion; }
    size_t ElementCount() const { return _items.size(); }

protected:
    bool Startup() override;
    bool Apply(double position, bool timelineCallbacks) override;
    void KillTree() override;
    void ApplyDelay(float seconds) override;

private:
    struct Item {
        double start = 0.0;
        std::shared_ptr<Tween> tween;  // null for a callback
        TweenCallback callback;
        bool done = false;
        bool failed = false;
    };

    std::shared_ptr<Sequence> Self();
    bool CanAdd(const char* operation) const;
    bool Adopt(const std::shared_ptr<Tween>& tween, const char* operation);
    void AddTween(double at, const std::shared_ptr<Tween>& tween);
    void AddCallback(double at, TweenCallback callback);
    void Shift(double seconds);
    // True when nothing on the timeline can still play or fire.
    bool NothingLeft() const;

    std::vector<Item> _items;
    double _lastInsertion = 0.0;
};

}  // namespace Engine
