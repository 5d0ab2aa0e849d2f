#pragma once
// Registers the widgets' types (once), after the UI and tween types they use:
//   UI.UIMenuController, UI.MenuOptionView, UI.LuckyPrize, UI.SupportButton,
//   UI.Buttons.ScaleButtonAnimation, UI.Animations.RotationAnimation, Core.UI.Message,
//   Core.UI.ToggleSwitch, Core.UI.Buttons.UrlButton, Core.UI.Buttons.ReloadSceneButton, UI.AudioMuteSwitch.
namespace UI {
void RegisterWidgetsTypes();
}  // namespace UI
