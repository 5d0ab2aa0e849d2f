/*
 * Connects the UI to a runtime and describes its types to the reflection registry. Installing
 * registers the types first, then loads localization terms if none are present, sets up the event
 * system and adds one per-frame callback that lays out, tints and draws in that order. The
 * registration helpers run from a single module callback, ordered so that enums and base types
 * come before the types that use them. The strings given there are the names scene data uses for
 * types, fields and enum values, so renaming one affects existing scenes.
 */
#include "platform/ui/UISystem.h"

#include "platform/render/RenderTypes.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Runtime.h"
#include "platform/math/MathFields.h"
#include "platform/scene/SceneTypes.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Engine {

void UISystem::Install(Runtime& runtime) {
    RegisterUITypes();
    // Loads only while no language is known, so installing into a second runtime keeps the terms
    // already loaded.
    if (Localization::Languages().empty()) Localization::LoadResource("Localization/Terms");
    EventSystem::Install(runtime);
    // The occupied slot marks an earlier install; without this check a second call would draw the
    // UI twice per frame.
    if (runtime.FindSystem(FrameSlots::UIDrawing)) return;
    // The runtime is captured by reference, so it must outlive this callback. Layout comes first
    // because the quads are built from the current rectangles, and tints come before drawing
    // because the renderer multiplies each graphic's colour by its state tint.
    runtime.AddSystem(FrameSlots::UIDrawing, [&runtime] {
        LayoutAll();
        for (auto& control : runtime.FindComponents<Selectable>()) control->UpdateTint();
        RenderAll();
    });
}

void UISystem::LayoutAll() {
    // A root canvas without a RectTransform is skipped. The layout starts at the root's rectangle.
    for (auto& canvas : Canvas::RootCanvases())
        if (auto rect = canvas->GetComponent<RectTransform>()) rect->ApplyLayout();
}

namespace {

// Each name is tied to the integer value of its enumerator. TextAnchor, for example, has no
// explicit values, so UpperLeft is 0 and LowerRight is 8; inserting or reordering enumerators
// means changing the numbers here as well.
void RegisterEnums(TypeRegistry& r) {
    r.RegisterEnum<CanvasScaler::ScaleMode>("Engine.CanvasScaleMode",
                                            {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    r.RegisterEnum<CanvasScaler::ScreenMatchMode>("Engine.ScreenMatchMode",
                                                  {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    r.RegisterEnum<TextAnchor>("Engine.TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                                                     {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                                     {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    r.RegisterEnum<HorizontalWrapMode>("Engine.HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
    r.RegisterEnum<VerticalWrapMode>("Engine.VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});
    r.RegisterEnum<FontStyle>("Engine.FontStyle", {{"Normal", 0}, {"Bold", 1}});
    r.RegisterEnum<Image::Type>("Engine.ImageType", {{"Simple", 0}, {"Sliced", 1}});
}

// Registers placement and canvas types. The member pointer gives each field its C++ type, so only
// the name has to be written out, and the name need not follow a later rename of the member.
void RegisterLayout(TypeRegistry& r) {
    auto rect = RegisterComponent<RectTransform>(r, "Engine.RectTransform").Base<Component>();
    rect.Field("anchorMin", &RectTransform::anchorMin);
    rect.Field("anchorMax", &RectTransform::anchorMax);
    rect.Field("anchoredPosition", &RectTransform::anchoredPosition);
    rect.Field("sizeDelta", &RectTransform::sizeDelta);
    rect.Field("pivot", &RectTransform::pivot);

    RegisterComponent<Canvas>(r, "Engine.Canvas").Base<Component>().Field("sortingOrder", &Canvas::sortingOrder);
    // Its two mode fields use enums registered by RegisterEnums, which has run by this point.
    auto scaler = RegisterComponent<CanvasScaler>(r, "Engine.CanvasScaler").Base<Component>();
    scaler.Field("uiScaleMode", &CanvasScaler::uiScaleMode).Field("scaleFactor", &CanvasScaler::scaleFactor);
    scaler.Field("referenceResolution", &CanvasScaler::referenceResolution);
    scaler.Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    RegisterComponent<CanvasGroup>(r, "Engine.CanvasGroup")
        .Base<Component>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void RegisterGraphics(TypeRegistry& r) {
    // Sprite has Object as its base and is registered without the component helper, as it is not
    // attached to a game object. It precedes Image, which has a sprite field.
    auto sprite = r.Register<Sprite>("Engine.Sprite").Base<Object>();
    sprite.Field("texture", &Sprite::texture);
    sprite.Field("rect", &Sprite::rect);
    sprite.Field("border", &Sprite::border);

    // Registered ahead of Image and Text, which name it as their base; colour, material and
    // raycastTarget are therefore listed once here and not again below.
    auto graphic = RegisterComponent<Graphic>(r, "Engine.Graphic").Base<Component>();
    graphic.Field("color", &Graphic::color);
    graphic.Field("material", &Graphic::material).Field("raycastTarget", &Graphic::raycastTarget);
    RegisterComponent<Image>(r, "Engine.Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Field("texture", &Image::texture)
        .Field("preserveAspect", &Image::preserveAspect);
    RegisterComponent<Text>(r, "Engine.Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontStyle", &Text::fontStyle)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("lineSpacing", &Text::lineSpacing);
}

void RegisterControls(TypeRegistry& r) {
    // ColorBlock has no base: it is a plain value stored inside a Selectable, and is registered
    // before the colors field that uses it.
    auto colors = r.Register<ColorBlock>("Engine.ColorBlock");
    colors.Field("normalColor", &ColorBlock::normalColor);
    colors.Field("pressedColor", &ColorBlock::pressedColor);
    colors.Field("disabledColor", &ColorBlock::disabledColor);
    colors.Field("colorMultiplier", &ColorBlock::colorMultiplier);

    // Base of Button, Toggle and Slider, which add only their own fields; Button adds none.
    RegisterComponent<Selectable>(r, "Engine.Selectable")
        .Base<Component>()
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("colors", &Selectable::colors);
    RegisterComponent<Button>(r, "Engine.Button").Base<Selectable>();
    RegisterComponent<Toggle>(r, "Engine.Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic);
    RegisterComponent<Slider>(r, "Engine.Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect);
    RegisterComponent<LocalizedText>(r, "Engine.LocalizedText")
        .Base<Component>()
        .Field("term", &LocalizedText::term)
        .Field("target", &LocalizedText::target);
}

}  // namespace

// Render and tween types are registered before the UI module, whose fields refer to render types
// such as materials and textures. Within the module, enums come first, then layout, graphics and
// controls, since controls point to graphics and rectangles. A new type belongs after the types it
// uses.
void RegisterUITypes() {
    RegisterRenderTypes();
    RegisterTweenTypes();
    TypeRegistry::Instance().RegisterModule("Engine.UI", [](TypeRegistry& r) {
        RegisterEnums(r);
        RegisterLayout(r);
        RegisterGraphics(r);
        RegisterControls(r);
    });
}

}  // namespace Engine
