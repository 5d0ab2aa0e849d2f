/*
 * Plays the window animations that move anchored positions. MoveWindowAnimation moves one target
 * with a single tween, while MoveElementsWindowAnimation moves a list of elements, each a little
 * later than the one before, and fades the content as well. For the list, MoveElements builds the
 * staggered moves as a sequence of their own, which Appear and Disappear place inside an outer
 * sequence that carries the callback.
 */
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"
#include "ui/windows/animations/AnimationChecks.h"
#include "ui/windows/animations/WindowAnimations.h"

namespace UI::Windows::Animations {

using Detail::PositionAt;
using Detail::Require;

namespace {
Engine::Vector2 XY(const Engine::Vector3& v) { return {v.x, v.y}; }
constexpr const char* kMoveElements = "MoveElementsWindowAnimation";
}  // namespace

// ---- MoveWindowAnimation ----

void MoveWindowAnimation::Appear(WindowCallback callback) {
    PlayWindowOpenSound();
    // The window counts as appeared before it moves.
    if (callback) callback();
    const auto& rect = Require(target, "MoveWindowAnimation", "target");
    // Jumping to the start first makes a repeated Appear take the same path, wherever an earlier
    // Disappear left the target.
    rect->SetAnchoredPosition(XY(moveStartPosition));
    Engine::Tweens::AnchorPos(rect, XY(moveDefaultPosition), moveDuration)->SetEase(moveEase);
}

void MoveWindowAnimation::Disappear(WindowCallback callback) {
    PlayWindowCloseSound();
    const auto& rect = Require(target, "MoveWindowAnimation", "target");
    // No start position is set, so closing moves on from wherever the target stands.
    auto move = Engine::Tweens::AnchorPos(rect, XY(moveEndPosition), moveDuration);
    move->SetEase(moveEase);
    if (callback) move->OnComplete(std::move(callback));
}

// ---- MoveElementsWindowAnimation ----

void MoveElementsWindowAnimation::OnWake() {
    Engine::Tweens::Fade(Require(content, kMoveElements, "content"), fadeOutValue, 0.0f);
    for (size_t i = 0; i < elements.size(); ++i)
        Require(elements[i], kMoveElements, "elements[" + std::to_string(i) + "]")
            ->SetAnchoredPosition(PositionAt(startPositions, i, kMoveElements, "startPositions"));
}

// Compares addresses, not contents: the name is found only if the caller passes the member list
// itself. A copy with equal entries is reported as targetPositions.
const char* MoveElementsWindowAnimation::ListName(const std::vector<Engine::Vector3>& positions) const {
    if (&positions == &defaultPositions) return "defaultPositions";
    if (&positions == &endPositions) return "endPositions";
    if (&positions == &startPositions) return "startPositions";
    return "targetPositions";
}

std::shared_ptr<Engine::Sequence> MoveElementsWindowAnimation::MoveElements(
    float duration, float interval, const std::vector<Engine::Vector3>& targetPositions,
    const std::vector<std::shared_ptr<Engine::RectTransform>>& items) {
    auto sequence = NewSequence();
    for (size_t i = 0; i < items.size(); ++i) {
        // The position is looked up before the element is checked, so a list that is too short is
        // reported first if both are at fault.
        Engine::Vector2 to = PositionAt(targetPositions, i, kMoveElements, ListName(targetPositions));
        const auto& item = Require(items[i], kMoveElements, "elements[" + std::to_string(i) + "]");
        // With 3 items, an interval of 0.1 and a duration of 0.5, the moves start at 0, 0.1 and
        // 0.2 seconds and the last ends at 0.7.
        sequence->Insert(static_cast<float>(i) * interval, Engine::Tweens::AnchorPos(item, to, duration));
    }
    return sequence;
}

void MoveElementsWindowAnimation::Appear(WindowCallback callback) {
    PlayWindowOpenSound();
    const auto& group = Require(content, kMoveElements, "content");
    auto sequence = NewSequence();
    sequence->Append(Engine::Tweens::Fade(group, fadeInValue, fadeInDuration)->SetEase(fadeInEase));
    // Join starts the moves together with the fade, so the longer one decides when the callback
    // runs: with a 0.5 second fade and 0.7 seconds of moves, after 0.7.
    sequence->Join(MoveElements(moveDuration, moveInterval, defaultPositions, elements));
    CompleteWith(sequence, std::move(callback));
}

void MoveElementsWindowAnimation::Disappear(WindowCallback callback) {
    PlayWindowCloseSound();
    const auto& group = Require(content, kMoveElements, "content");
    auto sequence = NewSequence();
    sequence->Append(MoveElements(moveDuration, moveInterval, endPositions, elements));
    // Append, not Join: the content stays visible until the last element has arrived. Moves of 0.7
    // seconds and a fade of 0.2 take 0.9 in all.
    sequence->Append(Engine::Tweens::Fade(group, fadeOutValue, fadeOutDuration)->SetEase(fadeOutEase));
    CompleteWith(sequence, std::move(callback));
}

}  // namespace UI::Windows::Animations
