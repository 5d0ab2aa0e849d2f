/*
 * Creates tweens for UI properties by handing OnTarget a target, a getter, a setter, an end value
 * and a duration. The lambdas capture nothing and work on the object passed to them, so they hold
 * no extra reference to the target. Values go through the components' accessors, and the caller
 * receives the tween for further use.
 */
#include "platform/ui/UITweens.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Engine::Tweens {

// Fades everything below the group at once, because the renderer multiplies group alpha into each
// graphic: a graphic at 0.8 under a group at 0.5 draws at 0.4, while its own colour stays as it
// was.
std::shared_ptr<ValueTween<float>> Fade(const std::shared_ptr<CanvasGroup>& group, float endValue, float duration) {
    return OnTarget<float>(
        group, [](CanvasGroup& g) { return g.Alpha(); }, [](CanvasGroup& g, float a) { g.SetAlpha(a); }, endValue,
        duration);
}

// Changes this graphic alone; its children keep their opacity, since only group alpha is passed
// down the tree.
std::shared_ptr<ValueTween<float>> Fade(const std::shared_ptr<Graphic>& graphic, float endValue, float duration) {
    return OnTarget<float>(
        graphic, [](Graphic& g) { return g.Alpha(); }, [](Graphic& g, float a) { g.SetAlpha(a); }, endValue,
        duration);
}

// The colour includes alpha, so running this together with Fade on the same graphic makes both
// write the same channel.
std::shared_ptr<ValueTween<Color>> ColorTo(const std::shared_ptr<Graphic>& graphic, const Color& endValue,
                                           float duration) {
    return OnTarget<Color>(
        graphic, [](Graphic& g) { return g.GetColor(); }, [](Graphic& g, const Color& c) { g.SetColor(c); },
        endValue, duration);
}

std::shared_ptr<ValueTween<Vector2>> AnchorPos(const std::shared_ptr<RectTransform>& rect, const Vector2& endValue,
                                               float duration) {
    return OnTarget<Vector2>(
        rect, [](RectTransform& r) { return r.AnchoredPosition(); },
        [](RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); }, endValue, duration);
}

// The setter reads y afresh on each call and changes only x: from (10, 20), a value of 50 gives
// (50, 20). An AnchorPosY tween can therefore run on the same rectangle at the same time.
std::shared_ptr<ValueTween<float>> AnchorPosX(const std::shared_ptr<RectTransform>& rect, float endValue,
                                              float duration) {
    return OnTarget<float>(
        rect, [](RectTransform& r) { return r.AnchoredPosition().x; },
        [](RectTransform& r, float x) { r.SetAnchoredPosition(Vector2(x, r.AnchoredPosition().y)); }, endValue,
        duration);
}

// Mirror of AnchorPosX: x is read at each step, not remembered from the start.
std::shared_ptr<ValueTween<float>> AnchorPosY(const std::shared_ptr<RectTransform>& rect, float endValue,
                                              float duration) {
    return OnTarget<float>(
        rect, [](RectTransform& r) { return r.AnchoredPosition().y; },
        [](RectTransform& r, float y) { r.SetAnchoredPosition(Vector2(r.AnchoredPosition().x, y)); }, endValue,
        duration);
}

// Moves one anchor corner only; animating both corners takes a second tween from AnchorMax.
std::shared_ptr<ValueTween<Vector2>> AnchorMin(const std::shared_ptr<RectTransform>& rect, const Vector2& endValue,
                                               float duration) {
    return OnTarget<Vector2>(
        rect, [](RectTransform& r) { return r.AnchorMin(); },
        [](RectTransform& r, const Vector2& v) { r.SetAnchorMin(v); }, endValue, duration);
}

std::shared_ptr<ValueTween<Vector2>> AnchorMax(const std::shared_ptr<RectTransform>& rect, const Vector2& endValue,
                                               float duration) {
    return OnTarget<Vector2>(
        rect, [](RectTransform& r) { return r.AnchorMax(); },
        [](RectTransform& r, const Vector2& v) { r.SetAnchorMax(v); }, endValue, duration);
}

// Tweens the sizeDelta value, both components together, not a width and height measured from the
// laid-out rectangle.
std::shared_ptr<ValueTween<Vector2>> SizeDelta(const std::shared_ptr<RectTransform>& rect, const Vector2& endValue,
                                               float duration) {
    return OnTarget<Vector2>(
        rect, [](RectTransform& r) { return r.SizeDelta(); },
        [](RectTransform& r, const Vector2& v) { r.SetSizeDelta(v); }, endValue, duration);
}

}  // namespace Engine::Tweens
