#pragma once
// Window: the base of every window the windows manager opens. It is the component on the root of
// a window template (content/Resources/Prefabs/UI/Windows/<name>.json) and knows its own name,
// under which the manager registers it, and the manager that opened it.
//
//   Open(manager, args)   keeps the manager (weakly: the window is the manager's child and must
//                         not keep it alive); the arguments are not looked at
//   Close()               asks the kept manager to close the window by `windowName`. A window
//                         whose `windowName` differs from the name it was opened under asks for a
//                         window that is not registered, and the manager ignores it. A window no
//                         manager opened (or whose manager is gone) logs a warning instead.
#include "platform/scene/Component.h"
#include "ui/windows/IWindowsManager.h"

#include <memory>
#include <string>

namespace Core::UI::Windows {

class Window : public Engine::Component, public IWindow {
public:
    // Editor field: must equal the name of the window's template.
    std::string windowName;

    void Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) override;
    void Close() override;

protected:
    // The manager that opened the window; null before Open and once the manager is gone.
    std::shared_ptr<IWindowsManager> WindowsManager() const { return _windowsManager.lock(); }

private:
    std::weak_ptr<IWindowsManager> _windowsManager;
};

}  // namespace Core::UI::Windows
