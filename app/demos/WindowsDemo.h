#pragma once
// The windows gallery (content/Scenes/WindowsDemo.json): every window template opened in turn
// through a WindowsQueue, each shown for `holdSeconds` and then closed the way a player or the
// game would close it; then the side menu opens and closes; meanwhile the widgets move (a message
// floats up, the prize's slider fills, a switch flips, a spinner turns). It loops for as long as
// it runs.
//
// How each window is closed:
//   a window with a button named "OK"   a touch on that button (down, then up a moment later)
//   FailedConnectionWindow, RedeemWindow its animator's disappearing, then the manager's
//                                        Close(name): their own Close would quit the game or reach
//                                        no manager
//   any other window                     its Close
// At its first frame it adds a row to the menu (AddOption with `addedOption`, `addedIcon`), placed
// `addedRowY` canvas units below the top of the menu's content.
// The countdown window needs the key-value store: the gallery registers a DataSaver when none is
// registered, with the moment 2 h 34 min 56 s ahead.
#include "platform/scene/Component.h"
#include "ui/windows/WindowsManager.h"
#include "ui/windows/WindowsQueue.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::UI {
class Message;
}
namespace Engine {
class Sprite;
class Toggle;
}  // namespace Engine
namespace UI {
class LuckyPrize;
class UIMenuController;
}  // namespace UI

namespace WindowsDemo {

class WindowsGallery : public Engine::Component {
public:
    std::vector<std::string> windows;
    float holdSeconds = 1.2f;
    float widgetInterval = 2.5f;  // seconds between two moves of the widgets
    std::shared_ptr<UI::UIMenuController> menu;
    std::shared_ptr<Core::UI::Message> message;
    std::shared_ptr<UI::LuckyPrize> prize;
    std::shared_ptr<Engine::Toggle> demoSwitch;
    std::string addedOption;
    std::shared_ptr<Engine::Sprite> addedIcon;
    float addedRowY = 0.0f;

    void OnFirstFrame() override;
    void OnUpdate() override;

    // The windows shown so far, in order (tests).
    const std::vector<std::string>& Shown() const { return _shown; }
    int AddedRowClicks() const { return _addedClicks; }
    int Rounds() const { return _rounds; }

private:
    enum class Phase { Windows, MenuOpen, MenuClosing };
    void StartRound();
    void CloseCurrent(const std::string& name);
    void MoveWidgets();

    std::unique_ptr<Core::UI::Windows::WindowsQueue> _queue;
    std::shared_ptr<Core::UI::Windows::WindowsManager> _manager;
    Phase _phase = Phase::Windows;
    std::optional<std::string> _open;  // the window on screen, until its close is started
    float _openedAt = 0.0f;
    float _phaseAt = 0.0f;
    float _widgetsAt = 0.0f;
    int _releaseIn = -1;  // frames until the touch on an OK button is lifted
    Engine::Vector2 _touchAt{0.0f};
    std::vector<std::string> _shown;
    int _rounds = 0;
    int _addedClicks = 0;
};

// Registers the gallery as "WindowsDemo.WindowsGallery" (and the window and widget types first).
void RegisterWindowsDemoTypes();

}  // namespace WindowsDemo
