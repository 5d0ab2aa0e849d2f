#pragma once
// WindowsQueue: shows a list of windows one after another through a windows manager; the next
// window is asked for when the current one has closed. A plain object owned by whoever makes it.
//
// | operation              | behaviour                                                         |
// |------------------------|-------------------------------------------------------------------|
// | Append(name, args)     | queues the pair at the end (also while running); returns the queue|
// | Start()                | listens to the manager's WindowClosedEvent, shows the next window,|
// |                        | then raises OnStart                                               |
// | Stop()                 | stops listening, raises OnStop. Keeps the queue, the current      |
// |                        | window (left open) and the current entry: a later Start goes on   |
// |                        | with the next entry                                               |
// | the current window     | more queued: the next is taken and opened, OnUpdate. None left:   |
// | closes                 | Stop (OnStop), then OnComplete. Closes of other names are ignored |
//
// Events in order, by situation:
//   Start with windows queued                  OnUpdate (first window asked for), OnStart
//   the current window closes, more queued     OnUpdate
//   the current window closes, none left       OnStop, OnComplete
//   Start with an empty queue                  OnStop, OnComplete, OnStart (and idle again)
//   Stop                                       OnStop
// Opens are asked for without checking their outcome: a window that cannot be opened, or is open
// already under that name, leaves the queue waiting until a window of that name closes. Start on a
// running queue is a caller's error: it is logged and ignored (a second subscription would advance
// the queue twice per close). The subscription ends with the queue.
#include "platform/base/Event.h"
#include "ui/windows/IWindowsManager.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Core::UI::Windows {

class WindowsQueue final : public IWindowsQueue {
public:
    explicit WindowsQueue(std::shared_ptr<IWindowsManager> windowsManager);

    WindowsQueue& Append(const std::string& windowsKey, WindowArgs args = {}) override;
    void Start() override;
    void Stop() override;
    Engine::Event<>& OnComplete() override { return _onComplete; }
    Engine::Event<>& OnStart() override { return _onStart; }
    Engine::Event<>& OnStop() override { return _onStop; }
    Engine::Event<>& OnUpdate() override { return _onUpdate; }

    bool IsRunning() const { return _listening.Active(); }
    size_t Pending() const { return _queue.size(); }
    // The name of the entry taken last, if any.
    std::optional<std::string> CurrentWindow() const;

private:
    void ShowNextWindow();
    void OnWindowClosed(const std::string& windowName);
    void CompleteQueue();

    std::deque<std::pair<std::string, WindowArgs>> _queue;
    std::shared_ptr<IWindowsManager> _windowsManager;
    std::optional<std::pair<std::string, WindowArgs>> _currentWindow;
    Engine::Subscription _listening;
    Engine::Event<> _onComplete, _onStart, _onStop, _onUpdate;
};

}  // namespace Core::UI::Windows
