/*
 * Makes the window components known to the engine's type registry, which ties each name string
 * used in template JSON to a C++ class or member. RegisterWindowsTypes is the entry point: it has
 * the UI, tween and audio types registered first, then hands the registry one module callback that
 * covers the base classes, the manager, the buttons, the animators and the ready windows.
 * RegisterWindowAnimationTypes is the animator share of that callback and works on the registry
 * passed to it. Templates depend on the strings, not on the C++ names, so a member can be renamed
 * freely while its string stays.
 */
#include "ui/windows/WindowsTypes.h"

#include "audio/AudioFrameworkTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/math/MathFields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "ui/windows/WindowButtons.h"
#include "ui/windows/WindowsManager.h"
#include "ui/windows/animations/WindowAnimations.h"
#include "ui/windows/windows/ReadyWindows.h"

namespace UI::Windows::Animations {

// Runs inside the module callback below, once WindowAnimator has been registered. The sound clips
// are not listed here because they are fields of that base; a template still sets them on the
// animator itself. A new animator member needs its own Field line before a template can name it.
void RegisterWindowAnimationTypes(Engine::TypeRegistry& r) {
    using Core::UI::Windows::WindowAnimator;
    using Engine::RegisterComponent;
    RegisterComponent<FadeWindowAnimation>(r, "UI.Windows.Animations.FadeWindowAnimation")
        .Base<WindowAnimator>()
        .Field("content", &FadeWindowAnimation::content)
        .Field("fadeDuration", &FadeWindowAnimation::fadeDuration)
        .Field("fadeOutValue", &FadeWindowAnimation::fadeOutValue)
        .Field("fadeInValue", &FadeWindowAnimation::fadeInValue)
        .Field("fadeOutEase", &FadeWindowAnimation::fadeOutEase)
        .Field("fadeInEase", &FadeWindowAnimation::fadeInEase);
    // The class starts fadeDuration, fadeOutValue and fadeInValue at 0, so a template has to give
    // fadeInValue, for example 1, for the background to hide the change of content.
    RegisterComponent<FadeInFadeOutWindowAnimation>(r, "UI.Windows.Animations.FadeInFadeOutWindowAnimation")
        .Base<WindowAnimator>()
        .Field("background", &FadeInFadeOutWindowAnimation::background)
        .Field("content", &FadeInFadeOutWindowAnimation::content)
        .Field("fadeDuration", &FadeInFadeOutWindowAnimation::fadeDuration)
        .Field("fadeOutValue", &FadeInFadeOutWindowAnimation::fadeOutValue)
        .Field("fadeInValue", &FadeInFadeOutWindowAnimation::fadeInValue)
        .Field("fadeOutEase", &FadeInFadeOutWindowAnimation::fadeOutEase)
        .Field("fadeInEase", &FadeInFadeOutWindowAnimation::fadeInEase);
    // Positions are registered as 3-vectors although the animator uses only x and y. The ease
    // starts as InOutQuad here, while the other animators start theirs as Unset.
    RegisterComponent<MoveWindowAnimation>(r, "UI.Windows.Animations.MoveWindowAnimation")
        .Base<WindowAnimator>()
        .Field("target", &MoveWindowAnimation::target)
        .Field("moveDuration", &MoveWindowAnimation::moveDuration)
        .Field("moveStartPosition", &MoveWindowAnimation::moveStartPosition)
        .Field("moveEndPosition", &MoveWindowAnimation::moveEndPosition)
        .Field("moveDefaultPosition", &MoveWindowAnimation::moveDefaultPosition)
        .Field("moveEase", &MoveWindowAnimation::moveEase);
    // The three position lists run parallel to elements by index: with 3 elements, each list needs
    // at least 3 entries, and further entries are not read.
    RegisterComponent<MoveElementsWindowAnimation>(r, "UI.Windows.Animations.MoveElementsWindowAnimation")
        .Base<WindowAnimator>()
        .Field("elements", &MoveElementsWindowAnimation::elements)
        .Field("moveDuration", &MoveElementsWindowAnimation::moveDuration)
        .Field("moveInterval", &MoveElementsWindowAnimation::moveInterval)
        .Field("startPositions", &MoveElementsWindowAnimation::startPositions)
        .Field("defaultPositions", &MoveElementsWindowAnimation::defaultPositions)
        .Field("endPositions", &MoveElementsWindowAnimation::endPositions)
        .Field("content", &MoveElementsWindowAnimation::content)
        .Field("fadeInDuration", &MoveElementsWindowAnimation::fadeInDuration)
        .Field("fadeOutDuration", &MoveElementsWindowAnimation::fadeOutDuration)
        .Field("fadeOutValue", &MoveElementsWindowAnimation::fadeOutValue)
        .Field("fadeInValue", &MoveElementsWindowAnimation::fadeInValue)
        .Field("fadeOutEase", &MoveElementsWindowAnimation::fadeOutEase)
        .Field("fadeInEase", &MoveElementsWindowAnimation::fadeInEase);
    // Both scales are 2-vectors that start at (0, 0), so without a scaleValue the window would be
    // scaled to nothing on Appear.
    RegisterComponent<ScaleWindowAnimation>(r, "UI.Windows.Animations.ScaleWindowAnimation")
        .Base<WindowAnimator>()
        .Field("scaleDuration", &ScaleWindowAnimation::scaleDuration)
        .Field("scaleValue", &ScaleWindowAnimation::scaleValue)
        .Field("unscaleValue", &ScaleWindowAnimation::unscaleValue)
        .Field("scaleEase", &ScaleWindowAnimation::scaleEase)
        .Field("unscaleEase", &ScaleWindowAnimation::unscaleEase)
        .Field("background", &ScaleWindowAnimation::background)
        .Field("fadeDuration", &ScaleWindowAnimation::fadeDuration)
        .Field("fadeOutValue", &ScaleWindowAnimation::fadeOutValue)
        .Field("fadeInValue", &ScaleWindowAnimation::fadeInValue)
        .Field("fadeOutEase", &ScaleWindowAnimation::fadeOutEase)
        .Field("fadeInEase", &ScaleWindowAnimation::fadeInEase);
    // Here the scales are single numbers, and the key is unScaleValue with a capital S, unlike
    // unscaleValue of ScaleWindowAnimation. There are no ease fields, since this animator sets no
    // easing on its tweens.
    RegisterComponent<AppearingSequenceWindowAnimation>(r, "UI.Windows.Animations.AppearingSequenceWindowAnimation")
        .Base<WindowAnimator>()
        .Field("appearingItems", &AppearingSequenceWindowAnimation::appearingItems)
        .Field("disappearingItems", &AppearingSequenceWindowAnimation::disappearingItems)
        .Field("fadeDuration", &AppearingSequenceWindowAnimation::fadeDuration)
        .Field("fadeOutValue", &AppearingSequenceWindowAnimation::fadeOutValue)
        .Field("fadeInValue", &AppearingSequenceWindowAnimation::fadeInValue)
        .Field("scaleDuration", &AppearingSequenceWindowAnimation::scaleDuration)
        .Field("scaleValue", &AppearingSequenceWindowAnimation::scaleValue)
        .Field("unScaleValue", &AppearingSequenceWindowAnimation::unScaleValue)
        .Field("interval", &AppearingSequenceWindowAnimation::interval);
}

}  // namespace UI::Windows::Animations

namespace Core::UI::Windows {

void RegisterWindowsTypes() {
    Engine::RegisterUITypes();
    Engine::RegisterTweenTypes();
    Core::Audio::RegisterAudioFrameworkTypes();
    // Inside the callback, Window comes before UIWindow and WindowAnimator before the animators,
    // so a base is registered ahead of the types here that name it. Keep that order when adding
    // types.
    Engine::TypeRegistry::Instance().RegisterModule("Core.UI.Windows", [](Engine::TypeRegistry& r) {
        using Engine::Component;
        using Engine::RegisterComponent;
        RegisterComponent<Window>(r, "Core.UI.Windows.Window").Base<Component>().Field("windowName", &Window::windowName);
        RegisterComponent<UIWindow>(r, "Core.UI.Windows.UIWindow")
            .Base<Window>()
            .Field("windowAnimator", &UIWindow::windowAnimator);
        RegisterComponent<WindowAnimator>(r, "Core.UI.Windows.WindowAnimator")
            .Base<Component>()
            .Field("openWindowClip", &WindowAnimator::openWindowClip)
            .Field("closeWindowClip", &WindowAnimator::closeWindowClip);
        RegisterComponent<WindowsManager>(r, "Core.UI.Windows.WindowsManager").Base<Component>();
        // The two calls after this one begin with :: because, inside Core::UI::Windows, a plain UI
        // would be found as Core::UI and the animators' namespace would be missed.
        RegisterWindowButtonTypes(r);
        ::UI::Windows::Animations::RegisterWindowAnimationTypes(r);
        ::UI::Windows::RegisterReadyWindowTypes(r);
    });
}

}  // namespace Core::UI::Windows
