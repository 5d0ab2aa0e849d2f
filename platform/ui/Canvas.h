#pragma once
// Canvas, canvas scaler and canvas group.
//
// A root canvas (a Canvas on an object without a parent RectTransform) is a screen-space layer
// drawn over the 3D scene after every camera. Its rectangle is the screen measured in canvas
// units: screen pixels / scale factor, centred on the canvas object's origin, so canvas
// coordinates run from -size/2 to +size/2 with y up. Root canvases draw in order of
// `sortingOrder` (lower first, equal orders in creation order); later ones are on top and take
// pointer events first. Inside a canvas, elements draw in hierarchy order: a parent before its
// children, children in sibling order.
//
// The scale factor comes from a CanvasScaler on the same object (1 without one):
//   ConstantPixelSize    scaleFactor as set
//   ScaleWithScreenSize  MatchWidthOrHeight: 2^lerp(log2(w / refW), log2(h / refH), match)
//                        (match 0 follows the width, 1 the height); Expand: the smaller of the
//                        two ratios; Shrink: the larger
// The scaler is read every frame, so a changed match factor shows at the next frame.
//
// A CanvasGroup multiplies the alpha of everything under it (groups multiply down the
// hierarchy unless one ignores its parents), and can make its elements not interactable or
// let pointer events pass through them (blocksRaycasts = false).
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace Engine {

class CanvasScaler;

class Canvas final : public Component {
public:
    int sortingOrder = 0;

    // True for a canvas whose object has no parent RectTransform.
    bool IsRootCanvas() const;
    // Pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas's size in canvas units (root canvases; nested ones report their rectangle).
    Vector2 Size() const;
    // Screen pixel (lower-left origin) to canvas coordinates and back.
    Vector2 ScreenToCanvas(const Vector2& screen) const;
    Vector2 CanvasToScreen(const Vector2& canvas) const;
    // The root canvas that contains `component`'s object, or null.
    static std::shared_ptr<Canvas> RootOf(const Component& component);
    // Enabled root canvases on active objects, in drawing order.
    static std::vector<std::shared_ptr<Canvas>> RootCanvases();
    // The screen size the canvases lay out for, in pixels (the render layer's screen).
    static Vector2 ScreenSize();
    // The screen pixel at the middle of a UI element (the screen's centre when it is not on a
    // canvas): where a bot or a test touches it.
    static Vector2 ScreenCenterOf(const Component& element);

    // A canvas object gets a RectTransform when it has none.
    void OnWake() override;
};

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 = scale with the width, 1 = with the height, in between a blend in log space.
    float matchWidthOrHeight = 0.0f;

    float MatchWidthOrHeight() const { return matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { matchWidthOrHeight = Clamp01(match); }
    // The scale factor for a screen of this size in pixels.
    float ScaleFactorFor(const Vector2& screen) const;
};

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = Clamp01(a); }

    // Alpha, interactability and raycast blocking of everything under `object`, combined over
    // the groups on it and its ancestors.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);
};

}  // namespace Engine
