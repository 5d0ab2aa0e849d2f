/*
 * Puts an optional animation between a request to open or close a window and the step that follows
 * it. Both paths hand the animator a bound callback, or run the same step directly without one.
 */
#include "ui/windows/UIWindow.h"

#include "ui/windows/WindowAnimator.h"

namespace Core::UI::Windows {

WindowCallback UIWindow::Bound(void (UIWindow::*step)()) {
    // The callback holds an ObjectRef and looks the window up when it runs, so an animation that
    // ends late finds null and skips the step.
    Engine::ObjectRef<UIWindow> self(std::static_pointer_cast<UIWindow>(shared_from_this()));
    return [self, step] {
        if (auto window = self.Get()) ((*window).*step)();
    };
}

void UIWindow::Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) {
    Window::Open(windowsManager, args);
    if (windowAnimator)
        windowAnimator->Appear(Bound(&UIWindow::OnWindowAppeared));
    else
        OnWindowAppeared();
}

void UIWindow::Close() {
    if (windowAnimator)
        windowAnimator->Disappear(Bound(&UIWindow::OnWindowDisappeared));
    else
        OnWindowDisappeared();
}

void UIWindow::OnWindowDisappeared() { Window::Close(); }

}  // namespace Core::UI::Windows
