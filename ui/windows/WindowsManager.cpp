/*
 * Opens windows from templates in a coroutine and keeps the finished ones in a map by name, which
 * the queries and Close read. Open only starts the routine, so its effect is seen through the
 * opened event or the map. Failures derived from std::exception end in the routine's log.
 */
#include "ui/windows/WindowsManager.h"

#include "core/config/ResourceLoader.h"
#include "core/managers/ManagersHolder.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"

namespace Core::UI::Windows {

void WindowsManager::OnWake() { ManagersSystem::ManagersHolder::AddManager(*this); }

std::shared_ptr<IWindowsManager> WindowsManager::Self() {
    // The aliasing constructor shares ownership with the component while pointing at its
    // IWindowsManager base, so no second owner is created.
    return std::shared_ptr<IWindowsManager>(shared_from_this(), static_cast<IWindowsManager*>(this));
}

void WindowsManager::Open(const std::string& windowName, WindowArgs args) {
    if (!IsActiveAndEnabled()) {
        Engine::Log::Warning("[Open] the windows manager is not active: window \"{}\" is not opened", windowName);
        return;
    }
    StartRoutine(OpenRoutine(windowName, std::move(args)));
}

// Name and arguments are taken by value because the routine outlives the call to Open, whose
// references may be gone after the wait.
Engine::Task<void> WindowsManager::OpenRoutine(std::string windowName, WindowArgs args) {
    if (_windows.count(windowName)) co_return;
    const std::string path = std::string(DefaultLoadPath) + "/" + windowName;
    try {
        std::shared_ptr<Engine::GameObject> prefab = co_await Config::ResourceLoader::Load<Engine::GameObject>(path);
        // Another open of this name finished while this one was loading.
        if (_windows.count(windowName)) co_return;
        if (!prefab) throw Engine::MissingObjectError("no window template could be loaded from " + path);
        if (!prefab->GetComponent<Window>())
            throw Engine::MissingObjectError("the template at " + path + " has no window component on its root");

        auto copy = Engine::Instantiate(*prefab, &GetTransform(), false);
        auto window = copy->GetComponent<Window>();
        // The inner catch removes the copy and rethrows, so the outer one still logs the cause.
        try {
            window->Open(Self(), args);
        } catch (...) {
            Engine::Destroy(copy);
            throw;
        }
        // Registered before the event is raised, so a handler already sees the window as open and
        // can close it.
        _windows[windowName] = window;
        _windowOpenedEvent.Raise(windowName);
    } catch (const std::exception& e) {
        Engine::Log::Error("[Open] window \"{}\": {}", windowName, e.what());
    }
}

void WindowsManager::Close(const std::string& windowName) {
    auto it = _windows.find(windowName);
    if (it == _windows.end()) return;
    // This copy keeps the window object alive to the end of the method. Window::Close passes its
    // own windowName by reference, and the event still needs that string after the map entry is
    // erased.
    std::shared_ptr<Window> window = it->second;
    if (Engine::Exists(window)) Engine::Destroy(window->GetGameObject());
    _windows.erase(it);
    _windowClosedEvent.Raise(windowName);
}

std::shared_ptr<Window> WindowsManager::FindWindow(const std::string& windowName) const {
    auto it = _windows.find(windowName);
    return it == _windows.end() ? nullptr : it->second;
}

}  // namespace Core::UI::Windows
