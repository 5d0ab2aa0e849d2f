#pragma once
// OutcomeView: shows where play stands. The touch panel only latches Win or Lose; once it does,
// this opens the window named `winWindow` or `loseWindow` through the windows manager (their
// templates animate in over the play and take no touches, so NEXT stays in reach), and shows
// `winObject` or `loseObject` where a scene has those instead. Each is shown once per level; a
// scene without a windows manager says so once in the log and plays on. What went wrong while setting up the level (the
// Problems() of the GameController on the same object: levels that could not be loaded, missing
// scene wiring) goes into
// `messageText`, so a player sees it and not just the log: at most two messages, paths
// relative to the content folder, and how many more the log holds.
// After a loss `retryObject` (the Retry button) is shown; after a win `starsText` shows the
// level's stars as filled and empty star marks (the GameController's Stars()).
#include "core/managers/ManagerReference.h"
#include "platform/base/Reflection.h"
#include "platform/scene/Component.h"
#include "ui/windows/WindowsManager.h"

#include <cstdint>
#include <string>
#include <vector>

class GameController;
class TouchPanel;
namespace Engine {
class Text;
}

class OutcomeView : public Engine::Component {
public:
    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<Engine::GameObject> winObject;
    std::shared_ptr<Engine::GameObject> loseObject;
    std::shared_ptr<Engine::GameObject> messageObject;
    std::shared_ptr<Engine::Text> messageText;
    std::shared_ptr<Engine::GameObject> retryObject;
    std::shared_ptr<Engine::Text> starsText;
    std::string winWindow = "Win";    // "" opens no window
    std::string loseWindow = "Lose";

    void OnWake() override;
    void OnUpdate() override;

    // The on-screen text for a list of problems ("" for none).
    static std::string MessageFor(const std::vector<std::string>& problems);
    // Three marks, the first `stars` of them filled.
    static std::string StarMarks(int stars);

private:
    void ShowOutcome(const std::string& window, const std::shared_ptr<Engine::GameObject>& object);

    std::shared_ptr<GameController> _controller;
    bool _outcomeShown = false;
    Core::ManagersSystem::ManagerReference<Core::UI::Windows::WindowsManager> _windowsManager;
    size_t _shownProblems = SIZE_MAX;  // how many of the controller's problems the text shows
};

void RegisterOutcomeView(Engine::TypeRegistry& registry);
