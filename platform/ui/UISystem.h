#pragma once
// The UI in the frame, and the registration of its types.
//
// Install(runtime) registers the UI types and adds (once; Runtime.h has their place in the frame):
//   FrameSlots::PointerEvents  layout of every root canvas, then delivery of queued pointer input
//                              (the runtime's event system, EventSystem::Install)
//   FrameSlots::UIDrawing      layout, control tints, then drawing of the root canvases over
//                              whatever the cameras and particles drew
// Drawing needs a render device; without one the Render step only lays out. Install also loads
// the localization table "Localization/Terms" from the resource folders when there is one.
// Tweens are not installed here: install the tween manager once per runtime as well
// (TweenManager::Install), or UI animations do not play.
//
// Types ("Engine." + the class name): RectTransform, Canvas, CanvasScaler, CanvasGroup, Graphic,
// Image, Sprite, Text, Selectable, Button, Toggle, Slider, LocalizedText, and the enums
// CanvasScaleMode, ScreenMatchMode, TextAnchor, HorizontalWrapMode, VerticalWrapMode, FontStyle,
// ImageType.
// Scene JSON, for example:
//   {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
//     "anchoredPosition": [0, 0], "sizeDelta": [0, 0], "pivot": [0.5, 0.5]}}
//   {"type": "Engine.Canvas", "fields": {"sortingOrder": 0}}
//   {"type": "Engine.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
//     "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}}
//   {"type": "Engine.Image", "fields": {"color": [1, 1, 1, 1], "sprite": {"asset": "UI/Button"}}}
//   {"type": "Engine.Text", "fields": {"text": "Hello", "fontSize": 32, "alignment": "MiddleCenter"}}
//   {"type": "Engine.Button", "fields": {"interactable": true, "targetGraphic": {"ref": "btn"}}}
namespace Engine {

class Runtime;

class UISystem {
public:
    static void Install(Runtime& runtime);
    // Lays out every root canvas now.
    static void LayoutAll();
    // Draws every root canvas now into the screen (after layout).
    static void RenderAll();
};

void RegisterUITypes();

}  // namespace Engine
