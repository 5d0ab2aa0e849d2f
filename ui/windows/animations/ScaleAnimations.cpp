/*
 * Plays the window animations that combine scaling with fading. ScaleWindowAnimation scales the
 * object it sits on while a separate background fades, and both directions go through ScaleTo.
 * AppearingSequenceWindowAnimation works on lists of items instead: Reset hides them on wake, and
 * Animate builds one staggered sequence that Appear and Disappear wrap in an outer one carrying
 * the callback.
 */
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"
#include "ui/windows/animations/AnimationChecks.h"
#include "ui/windows/animations/WindowAnimations.h"

namespace UI::Windows::Animations {

using Detail::Require;

namespace {
// The depth of a scaled window is 0, not 1: the 2-vector is widened with z = 0.
Engine::Vector3 Flat(const Engine::Vector2& scale) { return {scale.x, scale.y, 0.0f}; }
constexpr const char* kAppearing = "AppearingSequenceWindowAnimation";
}  // namespace

// ---- ScaleWindowAnimation ----

void ScaleWindowAnimation::OnWake() {
    // The scale is set directly, whereas the background's alpha goes through a tween of duration
    // 0.
    GetTransform().SetLocalScale(Flat(unscaleValue));
    Engine::Tweens::Fade(Require(background, "ScaleWindowAnimation", "background"), fadeOutValue, 0.0f);
}

void ScaleWindowAnimation::Appear(WindowCallback callback) {
    PlayWindowOpenSound();
    ScaleTo(scaleValue, scaleEase, fadeInValue, fadeInEase, std::move(callback));
}

void ScaleWindowAnimation::Disappear(WindowCallback callback) {
    PlayWindowCloseSound();
    ScaleTo(unscaleValue, unscaleEase, fadeOutValue, fadeOutEase, std::move(callback));
}

void ScaleWindowAnimation::ScaleTo(const Engine::Vector2& scale, Engine::Ease scaleCurve, float fade, Engine::Ease fadeCurve,
                                   WindowCallback callback) {
    const auto& backdrop = Require(background, "ScaleWindowAnimation", "background");
    auto sequence = NewSequence();
    sequence->Append(Engine::Tweens::Scale(GetGameObject()->TransformPtr(), Flat(scale), scaleDuration)->SetEase(scaleCurve));
    // Runs alongside the scaling, so the callback waits for the longer of the two: with
    // scaleDuration 0.3 and fadeDuration 0.2, for 0.3 seconds.
    sequence->Join(Engine::Tweens::Fade(backdrop, fade, fadeDuration)->SetEase(fadeCurve));
    CompleteWith(sequence, std::move(callback));
}

// ---- AppearingSequenceWindowAnimation ----

void AppearingSequenceWindowAnimation::OnWake() {
    Reset(appearingItems);
    // Items of both lists are hidden on wake, but Appear animates appearingItems only. An item
    // meant to be seen must therefore be in that list, even if it is also in disappearingItems;
    // being reset twice changes nothing.
    Reset(disappearingItems);
}

void AppearingSequenceWindowAnimation::Reset(const std::vector<std::shared_ptr<Engine::CanvasGroup>>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = Require(items[i], kAppearing, "items[" + std::to_string(i) + "]");
        item->SetAlpha(fadeOutValue);
        // Scales all three axes alike, z included: an unScaleValue of 0.5 gives (0.5, 0.5, 0.5),
        // unlike Flat above.
        item->GetTransform().SetLocalScale(Engine::Vector3(1.0f) * unScaleValue);
    }
}

std::shared_ptr<Engine::Sequence> AppearingSequenceWindowAnimation::Animate(
    const std::vector<std::shared_ptr<Engine::CanvasGroup>>& items, float fadeEndValue, float scaleEndValue) {
    auto sequence = NewSequence();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = Require(items[i], kAppearing, "items[" + std::to_string(i) + "]");
        float at = static_cast<float>(i) * interval;
        // Both tweens of an item start at the same time. With the class defaults and 4 items, the
        // last starts at 0.3 seconds and ends at 0.7.
        sequence->Insert(at, Engine::Tweens::Fade(item, fadeEndValue, fadeDuration));
        sequence->Insert(at, Engine::Tweens::Scale(item->GetGameObject()->TransformPtr(), scaleEndValue, scaleDuration));
    }
    return sequence;
}

void AppearingSequenceWindowAnimation::Appear(WindowCallback callback) {
    PlayWindowOpenSound();
    auto sequence = NewSequence();
    sequence->Append(Animate(appearingItems, fadeInValue, scaleValue));
    CompleteWith(sequence, std::move(callback));
}

void AppearingSequenceWindowAnimation::Disappear(WindowCallback callback) {
    PlayWindowCloseSound();
    auto sequence = NewSequence();
    // The stagger follows the order of disappearingItems, so a window can close in another order
    // than it opened.
    sequence->Append(Animate(disappearingItems, fadeOutValue, unScaleValue));
    CompleteWith(sequence, std::move(callback));
}

}  // namespace UI::Windows::Animations
