#pragma once
// WindowsManager: opens windows by name from their templates, remembers which are open, closes
// them by name and says so. A scene component and a manager: it registers itself in
// ManagersHolder when it wakes (and never unregisters; the next scene's manager replaces it), so
// users reach it through a ManagerReference<WindowsManager>. Its object must lie in a canvas: the
// windows are UI elements created as its children.
//
// A window name is in one of three states here: not open, loading (an open is waiting for its
// template; not counted as open) and open (registered). At most one window of a name is open.
//
// | operation             | behaviour                                                           |
// |-----------------------|---------------------------------------------------------------------|
// | Open(name, args)      | starts a routine and returns at once:                               |
// |                       |  1. the name is open: stop (nothing raised)                         |
// |                       |  2. load "Prefabs/UI/Windows/<name>" with ResourceLoader (a later   |
// |                       |     frame; a missing path logs the loader's warning)                |
// |                       |  3. the name got open meanwhile (a second Open of it finished       |
// |                       |     first): stop, nothing created                                   |
// |                       |  4. copy the template under this object (local placement kept)      |
// |                       |  5. the copy's Open(this manager, args), before it is registered    |
// |                       |  6. register the copy under <name>; 7. raise WindowOpenedEvent(name)|
// | Close(name)           | not open (or still loading): nothing. Else destroy the copy (at the |
// |                       | end of the frame, so it still exists for the handlers), forget it,  |
// |                       | raise WindowClosedEvent(name): a handler may open <name> again.     |
// |                       | No closing animation plays: windows animate out first, then call it |
// | IsAnyWindowOpened()   | at least one window registered                                      |
// | IsWindowOpened(name)  | registered under exactly this name (case-sensitive)                 |
//
// Failures of an open are logged as errors naming the window, and leave nothing registered and
// nothing raised: no template at the path, a template without a Window on its root, a broken
// template file, and a window whose own Open throws (its copy is destroyed again, so a half-open
// window never stays on screen where nothing could close it). The caller of Open is not told.
// An inactive manager cannot run routines: its Open logs a warning and does nothing.
#include "platform/base/Event.h"
#include "platform/base/Task.h"
#include "platform/scene/Component.h"
#include "ui/windows/IWindowsManager.h"
#include "ui/windows/Window.h"

#include <map>
#include <memory>
#include <string>

namespace Core::UI::Windows {

class WindowsManager final : public Engine::Component, public IWindowsManager {
public:
    static constexpr const char* DefaultLoadPath = "Prefabs/UI/Windows";

    void Open(const std::string& windowName, WindowArgs args = {}) override;
    void Close(const std::string& windowName) override;
    bool IsAnyWindowOpened() const override { return !_windows.empty(); }
    bool IsWindowOpened(const std::string& windowName) const override { return _windows.count(windowName) != 0; }
    Engine::Event<const std::string&>& WindowClosedEvent() override { return _windowClosedEvent; }
    Engine::Event<const std::string&>& WindowOpenedEvent() override { return _windowOpenedEvent; }

    // The open window of that name, or null.
    std::shared_ptr<Window> FindWindow(const std::string& windowName) const;

    void OnWake() override;

private:
    Engine::Task<void> OpenRoutine(std::string windowName, WindowArgs args);
    std::shared_ptr<IWindowsManager> Self();

    std::map<std::string, std::shared_ptr<Window>> _windows;  // only windows whose open finished
    Engine::Event<const std::string&> _windowClosedEvent;
    Engine::Event<const std::string&> _windowOpenedEvent;
};

}  // namespace Core::UI::Windows
