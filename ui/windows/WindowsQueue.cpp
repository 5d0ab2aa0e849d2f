/*
 * Shows queued windows one at a time through a windows manager. Start subscribes to the manager's
 * closed event and opens the first entry; each close of the current window then brings the next,
 * until an empty queue stops the listening and raises completion.
 */
#include "ui/windows/WindowsQueue.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"

namespace Core::UI::Windows {

WindowsQueue::WindowsQueue(std::shared_ptr<IWindowsManager> windowsManager) : _windowsManager(std::move(windowsManager)) {
    if (!_windowsManager) throw Engine::MissingObjectError("WindowsQueue: the windows manager is null");
}

WindowsQueue& WindowsQueue::Append(const std::string& windowsKey, WindowArgs args) {
    _queue.emplace_back(windowsKey, std::move(args));
    return *this;
}

void WindowsQueue::Start() {
    if (IsRunning()) {
        Engine::Log::Error("[Start] the windows queue is running already");
        return;
    }
    _listening = _windowsManager->WindowClosedEvent().Connect([this](const std::string& name) { OnWindowClosed(name); });
    ShowNextWindow();
    _onStart.Raise();
}

void WindowsQueue::Stop() {
    // Only the subscription ends here: the current window stays open, and entries not yet shown
    // remain queued.
    _listening.Reset();
    _onStop.Raise();
}

std::optional<std::string> WindowsQueue::CurrentWindow() const {
    if (!_currentWindow) return std::nullopt;
    return _currentWindow->first;
}

void WindowsQueue::ShowNextWindow() {
    if (_queue.empty()) {
        CompleteQueue();
        return;
    }
    // The entry leaves the queue before Open is called, so the current window is already set if a
    // handler runs.
    _currentWindow = std::move(_queue.front());
    _queue.pop_front();
    _windowsManager->Open(_currentWindow->first, _currentWindow->second);
    _onUpdate.Raise();
}

void WindowsQueue::OnWindowClosed(const std::string& windowName) {
    // Closes of other windows are ignored. With A and B queued, closing C changes nothing, closing
    // A opens B, and closing B completes the queue.
    if (_currentWindow && windowName == _currentWindow->first) ShowNextWindow();
}

void WindowsQueue::CompleteQueue() {
    Stop();
    _onComplete.Raise();
}

}  // namespace Core::UI::Windows
