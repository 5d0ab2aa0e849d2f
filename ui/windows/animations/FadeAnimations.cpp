/*
 * Plays the two window animations built from alpha fades alone. FadeWindowAnimation fades the
 * content itself, with Appear and Disappear differing only in the sound, target alpha and easing
 * they use before both go through FadeTo. FadeInFadeOutWindowAnimation never fades its content:
 * Cover fades a background in, switches the content on or off behind it and fades the background
 * out again. Cover then calls the base class's Appear or Disappear to finish the step.
 */
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"
#include "ui/windows/animations/AnimationChecks.h"
#include "ui/windows/animations/WindowAnimations.h"

namespace UI::Windows::Animations {

using Detail::Require;

// ---- FadeWindowAnimation ----

void FadeWindowAnimation::OnWake() {
    // The duration of 0 makes this a tween like any other, so the alpha is reached at a tween
    // update and not within this call.
    Engine::Tweens::Fade(Require(content, "FadeWindowAnimation", "content"), fadeOutValue, 0.0f);
}

void FadeWindowAnimation::Appear(WindowCallback callback) {
    PlayWindowOpenSound();
    FadeTo(fadeInValue, fadeInEase, std::move(callback));
}

void FadeWindowAnimation::Disappear(WindowCallback callback) {
    PlayWindowCloseSound();
    FadeTo(fadeOutValue, fadeOutEase, std::move(callback));
}

void FadeWindowAnimation::FadeTo(float alpha, Engine::Ease curve, WindowCallback callback) {
    auto sequence = NewSequence();
    // A missing content throws here, after the sound has started but before CompleteWith has been
    // given the callback.
    sequence->Append(
        Engine::Tweens::Fade(Require(content, "FadeWindowAnimation", "content"), alpha, fadeDuration)->SetEase(curve));
    CompleteWith(sequence, std::move(callback));
}

// ---- FadeInFadeOutWindowAnimation ----

void FadeInFadeOutWindowAnimation::OnWake() {
    Engine::Tweens::Fade(Require(background, "FadeInFadeOutWindowAnimation", "background"), fadeOutValue, 0.0f);
    SetContentVisible(false);
}

void FadeInFadeOutWindowAnimation::SetContentVisible(bool visible) {
    Require(content, "FadeInFadeOutWindowAnimation", "content")->SetActive(visible);
}

void FadeInFadeOutWindowAnimation::Appear(WindowCallback callback) {
    // The WindowAnimator:: prefix matters: an unqualified Appear would call this override again
    // and start another cover.
    Cover(true, [this, callback = std::move(callback)]() mutable { WindowAnimator::Appear(std::move(callback)); });
}

void FadeInFadeOutWindowAnimation::Disappear(WindowCallback callback) {
    Cover(false, [this, callback = std::move(callback)]() mutable { WindowAnimator::Disappear(std::move(callback)); });
}

// The content changes while the background covers it; the sound and the callback come at the end.
void FadeInFadeOutWindowAnimation::Cover(bool contentVisible, WindowCallback finish) {
    const auto& cover = Require(background, "FadeInFadeOutWindowAnimation", "background");
    // Checked now although it is used only in the middle of the sequence, so that the error
    // reaches the caller before the background is shown.
    Require(content, "FadeInFadeOutWindowAnimation", "content");
    cover->GetGameObject()->SetActive(true);
    auto sequence = NewSequence();
    sequence->Append(Engine::Tweens::Fade(cover, fadeInValue, fadeDuration)->SetEase(fadeInEase));
    // With a fadeDuration of 0.3 the content switches at 0.3 seconds, when the background has
    // reached fadeInValue, and the sequence ends at 0.6.
    sequence->AppendCallback([this, contentVisible] { SetContentVisible(contentVisible); });
    sequence->Append(Engine::Tweens::Fade(cover, fadeOutValue, fadeDuration)->SetEase(fadeOutEase));
    sequence->OnComplete([this, finish = std::move(finish)] {
        // The background may have been destroyed while the sequence ran; then only the hiding is
        // skipped and finish still runs.
        if (Engine::Exists(background)) background->GetGameObject()->SetActive(false);
        finish();
    });
}

}  // namespace UI::Windows::Animations
