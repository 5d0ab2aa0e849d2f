/*
 * Converts between screen pixels and canvas units, and finds the canvases and groups that govern
 * an element by walking up its parents. Sizes and conversions rest on the scale factor, which a
 * nested canvas takes from its root and a root takes from its enabled scaler. Nothing is cached,
 * so each call reflects the present hierarchy and screen.
 */
#include "platform/ui/Canvas.h"

#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Vector2 Canvas::ScreenSize() {
    return Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

void Canvas::OnWake() {
    if (!GetComponent<RectTransform>()) Owner().AddComponent<RectTransform>();
}

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform().Parent();
    return !parent || !parent->Owner().GetComponent<RectTransform>();
}

float Canvas::ScaleFactor() const {
    if (!IsRootCanvas())
        if (auto root = RootOf(*this)) return root->ScaleFactor();
    auto scaler = GetComponent<CanvasScaler>();
    float factor = scaler && scaler->Enabled() ? scaler->ScaleFactorFor(ScreenSize()) : 1.0f;
    // The floor keeps the divisions in Size and ScreenToCanvas finite when a scaler yields zero or
    // less.
    return factor > 1e-4f ? factor : 1e-4f;
}

Vector2 Canvas::Size() const {
    if (!IsRootCanvas()) {
        auto rect = GetComponent<RectTransform>();
        return rect ? rect->GetRect().Size() : Vector2(0.0f);
    }
    return ScreenSize() / ScaleFactor();
}

Vector2 Canvas::ScreenToCanvas(const Vector2& screen) const {
    // On a 1600x1200 screen at factor 2, pixel (1600, 1200) becomes (800, 600) / 2 = (400, 300),
    // the top right corner.
    return (screen - ScreenSize() * 0.5f) / ScaleFactor();
}

Vector2 Canvas::CanvasToScreen(const Vector2& canvas) const {
    return canvas * ScaleFactor() + ScreenSize() * 0.5f;
}

Vector2 Canvas::ScreenCenterOf(const Component& element) {
    auto rect = element.GetComponent<RectTransform>();
    auto canvas = RootOf(element);
    if (!rect || !canvas) return ScreenSize() * 0.5f;
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // The mean of two diagonally opposite corners is the middle, even for a rotated rectangle.
    Vector3 mid = (corners[0] + corners[2]) * 0.5f;
    return canvas->CanvasToScreen({mid.x, mid.y});
}

std::shared_ptr<Canvas> Canvas::RootOf(const Component& component) {
    std::shared_ptr<Canvas> found;
    for (const Transform* t = &component.GetTransform(); t; t = t->Parent())
        if (auto c = t->Owner().GetComponent<Canvas>()) found = c;
    return found && found->IsRootCanvas() ? found : nullptr;
}

std::vector<std::shared_ptr<Canvas>> Canvas::RootCanvases() {
    std::vector<std::shared_ptr<Canvas>> out;
    if (!Runtime::HasCurrent()) return out;
    for (auto& c : Runtime::Current().FindComponents<Canvas>())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const std::shared_ptr<Canvas>& a, const std::shared_ptr<Canvas>& b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

float CanvasScaler::ScaleFactorFor(const Vector2& screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // Non-positive sizes would give infinite ratios or invalid logarithms below.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    float wide = screen.x / referenceResolution.x;
    float tall = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(wide, tall);
        case ScreenMatchMode::Shrink: return std::max(wide, tall);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Clamped here too, because the public field can be set without the setter.
            float match = Clamp01(matchWidthOrHeight);
            // With ratios 2 and 1 and match 0.5, the log is 1 + (0 - 1) * 0.5 = 0.5, giving about
            // 1.41.
            float logScale = std::log2(wide) + (std::log2(tall) - std::log2(wide)) * match;
            return std::exp2(logScale);
        }
    }
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect effect;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (auto& group : t->Owner().GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            effect.alpha *= group->alpha;
            effect.interactable = effect.interactable && group->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
            // Only the climb to the parent ends; other groups on this same object still count.
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return effect;
}

}  // namespace Engine
