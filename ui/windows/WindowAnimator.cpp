/*
 * Plays a window's opening and closing sounds and reports completion, and gives derived animators
 * helpers for building tween sequences. Here the callback runs before Appear or Disappear returns.
 */
#include "ui/windows/WindowAnimator.h"

#include "platform/tween/TweenManager.h"

namespace Core::UI::Windows {

void WindowAnimator::Appear(WindowCallback callback) {
    PlayWindowOpenSound();
    if (callback) callback();
}

void WindowAnimator::Disappear(WindowCallback callback) {
    PlayWindowCloseSound();
    if (callback) callback();
}

void WindowAnimator::PlayWindowOpenSound() { PlayClip(openWindowClip); }

void WindowAnimator::PlayWindowCloseSound() { PlayClip(closeWindowClip); }

void WindowAnimator::PlayClip(const std::shared_ptr<Engine::AudioClip>& clip) {
    if (!clip) return;
    AudioManager.Value()->Play(clip, ::Core::Audio::AudioType::Sound, false);
}

std::shared_ptr<Engine::Sequence> WindowAnimator::NewSequence() {
    auto sequence = Engine::Tweens::NewSequence();
    // Making the animator the target is what ties the sequence's life to it.
    sequence->SetTarget(shared_from_this());
    return sequence;
}

void WindowAnimator::CompleteWith(const std::shared_ptr<Engine::Sequence>& sequence, WindowCallback callback) {
    // An empty callback is not attached, because calling an empty std::function throws.
    if (callback) sequence->OnComplete(std::move(callback));
}

}  // namespace Core::UI::Windows
