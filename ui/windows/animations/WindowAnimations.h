#pragma once
// The six window animators. Each one is a component of a window template that the window's
// `windowAnimator` names; five of them put the window into its hidden state when they wake, and
// the first Appear runs in the same frame (the manager opens a window right after copying it).
//
// | animator                          | wake                     | Appear / Disappear                 |
// |-----------------------------------|--------------------------|------------------------------------|
// | FadeWindowAnimation               | content alpha fadeOut    | fade content to fadeIn / fadeOut   |
// |                                   | (a fade of no duration)  | over fadeDuration                  |
// | FadeInFadeOutWindowAnimation      | background alpha fadeOut;| show background; fade it to fadeIn;|
// |                                   | content hidden           | show (hide) content; fade it back  |
// |                                   |                          | to fadeOut; hide background        |
// | MoveWindowAnimation               | -                        | Appear: jump to moveStartPosition, |
// |                                   |                          | move to moveDefaultPosition;       |
// |                                   |                          | Disappear: move to moveEndPosition |
// | MoveElementsWindowAnimation       | content alpha fadeOut;   | Appear: fade in joined with the    |
// |                                   | element i at             | staggered moves (element i starts  |
// |                                   | startPositions[i]        | at i x moveInterval) to            |
// |                                   |                          | defaultPositions; Disappear: moves |
// |                                   |                          | to endPositions, then the fade out |
// | ScaleWindowAnimation              | own scale (unscale, 0);  | scale to (scale, 0) / (unscale, 0) |
// |                                   | background alpha fadeOut | joined with the background's fade  |
// | AppearingSequenceWindowAnimation  | every item: alpha        | item i fades and scales from       |
// |                                   | fadeOut, scale unScale   | i x interval                       |
//
// When the sound plays and when `callback` runs:
// | animator                          | sound                    | Appear's callback | Disappear's callback |
// |-----------------------------------|--------------------------|-------------------|----------------------|
// | FadeWindowAnimation               | at the start             | after the fade    | after the fade       |
// | FadeInFadeOutWindowAnimation      | at the end, just before  | after both fades  | after both fades     |
// |                                   | the callback             |                   |                      |
// | MoveWindowAnimation               | at the start             | at once, before   | after the move       |
// |                                   |                          | the move          |                      |
// | MoveElementsWindowAnimation       | at the start             | after fade and    | after the moves, then|
// |                                   |                          | moves             | the fade             |
// | ScaleWindowAnimation              | at the start             | after scale, fade | after scale, fade    |
// | AppearingSequenceWindowAnimation  | at the start             | after the last    | after the last item  |
// |                                   |                          | item              |                      |
//
// Durations are seconds; a zero duration ends at the next tween update and the callback still
// runs once. Positions are 3-vectors of which x and y are the anchored position. An easing left
// unset is the tween system's default. Appear and Disappear never stop each other: started
// together, both run. An empty element or item list makes an empty sequence, which completes at
// the next tween update. Faults of the content are errors that end the step (the exception
// reaches the caller; the callback never runs): a missing content, background or target, a null
// element or item, and a position list with fewer entries than `elements` (IndexError naming the
// list).
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "ui/windows/WindowAnimator.h"

#include <memory>
#include <vector>

namespace Engine {
class TypeRegistry;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
}  // namespace Engine

namespace UI::Windows::Animations {

using Core::UI::Windows::WindowCallback;

class FadeWindowAnimation : public Core::UI::Windows::WindowAnimator {
public:
    std::shared_ptr<Engine::CanvasGroup> content;
    float fadeDuration = 0.4f;
    float fadeOutValue = 0.0f;
    float fadeInValue = 1.0f;
    Engine::Ease fadeOutEase = Engine::Ease::Unset;
    Engine::Ease fadeInEase = Engine::Ease::Unset;

    void OnWake() override;
    void Appear(WindowCallback callback) override;
    void Disappear(WindowCallback callback) override;

private:
    void FadeTo(float alpha, Engine::Ease curve, WindowCallback callback);
};

class FadeInFadeOutWindowAnimation : public Core::UI::Windows::WindowAnimator {
public:
    std::shared_ptr<Engine::Image> background;
    std::shared_ptr<Engine::GameObject> content;
    float fadeDuration = 0.0f;
    float fadeOutValue = 0.0f;
    float fadeInValue = 0.0f;
    Engine::Ease fadeOutEase = Engine::Ease::Unset;
    Engine::Ease fadeInEase = Engine::Ease::Unset;

    void OnWake() override;
    void Appear(WindowCallback callback) override;
    void Disappear(WindowCallback callback) override;
    void SetContentVisible(bool visible);

private:
    void Cover(bool contentVisible, WindowCallback finish);
};

class MoveWindowAnimation : public Core::UI::Windows::WindowAnimator {
public:
    std::shared_ptr<Engine::RectTransform> target;
    float moveDuration = 0.0f;
    Engine::Vector3 moveStartPosition{0.0f};
    Engine::Vector3 moveEndPosition{0.0f};
    Engine::Vector3 moveDefaultPosition{0.0f};
    Engine::Ease moveEase = Engine::Ease::InOutQuad;

    void Appear(WindowCallback callback) override;
    void Disappear(WindowCallback callback) override;
};

class MoveElementsWindowAnimation : public Core::UI::Windows::WindowAnimator {
public:
    std::vector<std::shared_ptr<Engine::RectTransform>> elements;
    float moveDuration = 0.0f;
    float moveInterval = 0.0f;
    std::vector<Engine::Vector3> startPositions;
    std::vector<Engine::Vector3> defaultPositions;
    std::vector<Engine::Vector3> endPositions;
    std::shared_ptr<Engine::CanvasGroup> content;
    float fadeInDuration = 0.5f;
    float fadeOutDuration = 0.2f;
    float fadeOutValue = 0.0f;
    float fadeInValue = 1.0f;
    Engine::Ease fadeOutEase = Engine::Ease::Unset;
    Engine::Ease fadeInEase = Engine::Ease::Unset;

    void OnWake() override;
    void Appear(WindowCallback callback) override;
    void Disappear(WindowCallback callback) override;
    // Item i moves to targetPositions[i] from i x interval seconds on.
    std::shared_ptr<Engine::Sequence> MoveElements(float duration, float interval,
                                                   const std::vector<Engine::Vector3>& targetPositions,
                                                   const std::vector<std::shared_ptr<Engine::RectTransform>>& items);

private:
    // Which of the lists a position list is, for error messages.
    const char* ListName(const std::vector<Engine::Vector3>& positions) const;
};

class ScaleWindowAnimation : public Core::UI::Windows::WindowAnimator {
public:
    float scaleDuration = 0.0f;
    Engine::Vector2 scaleValue{0.0f};
    Engine::Vector2 unscaleValue{0.0f};
    Engine::Ease scaleEase = Engine::Ease::Unset;
    Engine::Ease unscaleEase = Engine::Ease::Unset;
    std::shared_ptr<Engine::Image> background;
    float fadeDuration = 0.0f;
    float fadeOutValue = 0.0f;
    float fadeInValue = 0.0f;
    Engine::Ease fadeOutEase = Engine::Ease::Unset;
    Engine::Ease fadeInEase = Engine::Ease::Unset;

    void OnWake() override;
    void Appear(WindowCallback callback) override;
    void Disappear(WindowCallback callback) override;

private:
    void ScaleTo(const Engine::Vector2& scale, Engine::Ease scaleCurve, float fade, Engine::Ease fadeCurve,
                 WindowCallback callback);
};

class AppearingSequenceWindowAnimation : public Core::UI::Windows::WindowAnimator {
public:
    std::vector<std::shared_ptr<Engine::CanvasGroup>> appearingItems;
    std::vector<std::shared_ptr<Engine::CanvasGroup>> disappearingItems;
    float fadeDuration = 0.4f;
    float fadeOutValue = 0.0f;
    float fadeInValue = 1.0f;
    float scaleDuration = 0.4f;
    float scaleValue = 1.0f;
    float unScaleValue = 0.0f;
    float interval = 0.1f;

    void OnWake() override;
    void Appear(WindowCallback callback) override;
    void Disappear(WindowCallback callback) override;
    std::shared_ptr<Engine::Sequence> Animate(const std::vector<std::shared_ptr<Engine::CanvasGroup>>& items,
                                              float fadeEndValue, float scaleEndValue);
    void Reset(const std::vector<std::shared_ptr<Engine::CanvasGroup>>& items);
};

// Registers the animators as "UI.Windows.Animations.<Name>".
void RegisterWindowAnimationTypes(Engine::TypeRegistry& registry);

}  // namespace UI::Windows::Animations
