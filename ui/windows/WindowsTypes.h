#pragma once
// Registers the windows' types (once), after the UI, tween and audio types they use:
//   Core.UI.Windows.Window, UIWindow, WindowAnimator (abstract bases), WindowsManager,
//   WindowCloseButton; UI.Windows.Animations.FadeWindowAnimation, FadeInFadeOutWindowAnimation,
//   MoveWindowAnimation, MoveElementsWindowAnimation, ScaleWindowAnimation,
//   AppearingSequenceWindowAnimation; UI.Windows.CommonWindow, DollarsEndWindow,
//   FailedConnectionWindow, FailedShowRewardWindow, RedeemWindow; OpenWindowButton.
// Template JSON, for example (a window's root):
//   {"type": "UI.Windows.CommonWindow", "fields": {"windowName": "CommonWindow",
//     "windowAnimator": {"ref": "card"}}}
//   {"type": "UI.Windows.Animations.FadeWindowAnimation", "id": "fade",
//     "fields": {"content": {"ref": "card"}, "fadeDuration": 0.3, "fadeInEase": "OutCubic",
//                "openWindowClip": {"asset": "Audio/WindowOpen"}}}
namespace Core::UI::Windows {
void RegisterWindowsTypes();
}  // namespace Core::UI::Windows
