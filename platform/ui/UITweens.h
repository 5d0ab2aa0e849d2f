#pragma once
// Ready-made tweens of UI properties. Each one's target is the component it changes (a
// destroyed component ends its tween quietly); a null component is a caller's error
// (MissingObjectError). Like every tween they play at once and take their start value at their
// first advance (TweenManager.h); the default ease is OutQuad.
#include "platform/tween/TweenManager.h"

#include <memory>

namespace Engine {

class CanvasGroup;
class Graphic;
class RectTransform;

namespace Tweens {

// The alpha of a canvas group.
std::shared_ptr<ValueTween<float>> Fade(const std::shared_ptr<CanvasGroup>& group, float endValue, float duration);
// The alpha of an image's (or any graphic's) colour.
std::shared_ptr<ValueTween<float>> Fade(const std::shared_ptr<Graphic>& graphic, float endValue, float duration);
std::shared_ptr<ValueTween<Color>> ColorTo(const std::shared_ptr<Graphic>& graphic, const Color& endValue,
                                           float duration);
// A rectangle's anchored position (both axes, or one).
std::shared_ptr<ValueTween<Vector2>> AnchorPos(const std::shared_ptr<RectTransform>& rect, const Vector2& endValue,
                                               float duration);
std::shared_ptr<ValueTween<float>> AnchorPosX(const std::shared_ptr<RectTransform>& rect, float endValue,
                                              float duration);
std::shared_ptr<ValueTween<float>> AnchorPosY(const std::shared_ptr<RectTransform>& rect, float endValue,
                                              float duration);
// A rectangle's anchors.
std::shared_ptr<ValueTween<Vector2>> AnchorMin(const std::shared_ptr<RectTransform>& rect, const Vector2& endValue,
                                               float duration);
std::shared_ptr<ValueTween<Vector2>> AnchorMax(const std::shared_ptr<RectTransform>& rect, const Vector2& endValue,
                                               float duration);
std::shared_ptr<ValueTween<Vector2>> SizeDelta(const std::shared_ptr<RectTransform>& rect, const Vector2& endValue,
                                               float duration);

}  // namespace Tweens
}  // namespace Engine
