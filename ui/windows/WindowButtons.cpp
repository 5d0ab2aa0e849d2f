/*
 * Connects the Button on a component's own object to a window action and registers both button
 * components with the type registry. Each component looks its Button up once, on waking, and hands
 * the click connection to Keep.
 */
#include "ui/windows/WindowButtons.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Selectable.h"

void OpenWindowButton::OnWake() {
    auto button = GetComponent<Engine::Button>();
    if (!button) {
        Engine::Log::Error("[OnWake] OpenWindowButton: the Button of {} is NULL", Name());
        return;
    }
    Keep(button->OnClick.Connect([this] { OpenWindow(); }));
}

namespace Core::UI::Windows {

void WindowCloseButton::OnWake() {
    auto button = GetComponent<Engine::Button>();
    if (!button) {
        Engine::Log::Error("[OnWake] WindowCloseButton: the Button of {} is NULL", Name());
        return;
    }
    Keep(button->OnClick.Connect([this] { CloseWindow(); }));
}

void WindowCloseButton::CloseWindow() {
    // The window is searched for at each click, not cached, so the button follows its current
    // place in the hierarchy. Close is virtual, so a UIWindow plays its disappearing first.
    if (auto window = GetGameObject()->GetComponentInParent<Window>()) {
        window->Close();
        return;
    }
    Engine::Log::Warning("[CloseWindow] {} is not inside a window", Name());
}

void RegisterWindowButtonTypes(Engine::TypeRegistry& r) {
    // Only windowName is registered as a field here; WindowCloseButton has none, as it finds its
    // window through its parents.
    Engine::RegisterComponent<OpenWindowButton>(r, "OpenWindowButton")
        .Base<Engine::Component>()
        .Field("windowName", &OpenWindowButton::windowName);
    Engine::RegisterComponent<WindowCloseButton>(r, "Core.UI.Windows.WindowCloseButton").Base<Engine::Component>();
}

}  // namespace Core::UI::Windows
