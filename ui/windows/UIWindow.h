#pragma once
// UIWindow: a window with an optional animator. Opening plays the animator's appearing, closing
// its disappearing, and only when that has ended is the window really closed at the manager.
//
// | operation              | behaviour                                                          |
// |------------------------|--------------------------------------------------------------------|
// | Open(manager, args)    | Window::Open (keeps the manager); then windowAnimator->Appear with |
// |                        | OnWindowAppeared as its callback, or OnWindowAppeared at once when |
// |                        | there is no animator (so during the manager's open step, before    |
// |                        | the window is registered)                                          |
// | Close()                | windowAnimator->Disappear with OnWindowDisappeared as its callback,|
// |                        | or OnWindowDisappeared at once. Called twice while the animation   |
// |                        | runs, two disappearings run; the first to end closes the window and|
// |                        | the manager ignores the later request                              |
// | OnWindowAppeared()     | nothing (for subclasses)                                           |
// | OnWindowDisappeared()  | Window::Close: the manager destroys and forgets the window         |
// The callbacks reach the most-derived override, and never a window that has been destroyed.
// Calling the manager's Close(name) directly removes the window without any animation.
#include "ui/windows/Window.h"

#include <functional>
#include <memory>

namespace Core::UI::Windows {

class WindowAnimator;

using WindowCallback = std::function<void()>;

class IWindowAnimator {
public:
    virtual ~IWindowAnimator() = default;
    // `callback` may be empty; when given it runs exactly once, when the animation says.
    virtual void Appear(WindowCallback callback) = 0;
    virtual void Disappear(WindowCallback callback) = 0;
};

class UIWindow : public Window {
public:
    // Editor field: may be empty (the window then opens and closes without animation).
    std::shared_ptr<WindowAnimator> windowAnimator;

    void Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) override;
    void Close() override;

protected:
    virtual void OnWindowAppeared() {}
    virtual void OnWindowDisappeared();

private:
    // A callback bound to this window that does nothing once the window is gone.
    WindowCallback Bound(void (UIWindow::*step)());
};

}  // namespace Core::UI::Windows
