#pragma once
// Buttons of the windows' world.
//
// | component          | on the object of a Button | a click                                      |
// |--------------------|---------------------------|----------------------------------------------|
// | OpenWindowButton   | listens from its wake on  | does nothing: the framework offers the hook, |
// |                    |                           | a game decides what it opens                 |
// | WindowCloseButton  | listens from its wake on  | closes the nearest window above it (its      |
// |                    |                           | Close: animated where the window animates);  |
// |                    |                           | without one, a warning                       |
// WindowCloseButton is what a template's buttons use to close a CommonWindow, whose behaviour
// comes entirely from its template. Without a Button on their object both log an error and listen
// to nothing.
#include "core/managers/ManagerReference.h"
#include "platform/scene/Component.h"
#include "ui/windows/WindowsManager.h"

#include <string>

namespace Engine {
class TypeRegistry;
}

class OpenWindowButton : public Engine::Component {
public:
    // Editor field: the window the button stands for (not opened by the click).
    std::string windowName;

    void OnWake() override;
    void OpenWindow() {}

private:
    Core::ManagersSystem::ManagerReference<Core::UI::Windows::WindowsManager> _windowsManager;
};

namespace Core::UI::Windows {

class WindowCloseButton : public Engine::Component {
public:
    void OnWake() override;
    void CloseWindow();
};

void RegisterWindowButtonTypes(Engine::TypeRegistry& registry);

}  // namespace Core::UI::Windows
