#pragma once
// The contracts of the windows: the manager that opens and closes windows by name, a queue that
// shows windows one after another, and what the manager needs of a window.
#include "core/managers/IManager.h"
#include "platform/base/Event.h"
#include "ui/windows/WindowArgs.h"

#include <memory>
#include <string>

namespace Core::UI::Windows {

class IWindowsManager : public ManagersSystem::IManager {
public:
    // Starts opening the window; it exists only later (see WindowsManager.h).
    virtual void Open(const std::string& windowName, WindowArgs args = {}) = 0;
    virtual void Close(const std::string& windowName) = 0;
    virtual bool IsAnyWindowOpened() const = 0;
    virtual bool IsWindowOpened(const std::string& windowName) const = 0;
    // Raised with the window's name; subscribe and unsubscribe on the event itself.
    virtual Engine::Event<const std::string&>& WindowClosedEvent() = 0;
    virtual Engine::Event<const std::string&>& WindowOpenedEvent() = 0;
};

class IWindowsQueue {
public:
    virtual ~IWindowsQueue() = default;
    virtual IWindowsQueue& Append(const std::string& windowsKey, WindowArgs args = {}) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual Engine::Event<>& OnComplete() = 0;
    virtual Engine::Event<>& OnStart() = 0;
    virtual Engine::Event<>& OnStop() = 0;
    virtual Engine::Event<>& OnUpdate() = 0;
};

class IWindow {
public:
    virtual ~IWindow() = default;
    // `windowsManager` is the manager that opened the window (it closes the window by name).
    virtual void Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) = 0;
    virtual void Close() = 0;
};

}  // namespace Core::UI::Windows
