/*
 * Remembers the manager that opened a window and passes the window's close request back to it by
 * name.
 */
#include "ui/windows/Window.h"

#include "platform/base/Log.h"

namespace Core::UI::Windows {

void Window::Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs&) {
    _windowsManager = windowsManager;
}

void Window::Close() {
    // The lock holds the manager for the length of the call.
    if (auto manager = _windowsManager.lock()) {
        manager->Close(windowName);
        return;
    }
    Engine::Log::Warning("[Close] window \"{}\" was not opened by a windows manager, or its manager is gone", windowName);
}

}  // namespace Core::UI::Windows
