#pragma once
// OutcomeView: shows where play stands. The touch panel only latches Win or Lose; once it does,
// this opens the window named `winWindow` or `loseWindow` through the windows manager (their
// templates animate in over the play and take no touches, so NEXT stays in reach), and shows
// `winObject` or `loseObject` where a scene has those instead. Each is shown once per level; a
// scene without a windows manager says so once in the log and plays on.
//
//   stars        when the win window has opened (WindowOpenedEvent), the Text at `winStars` (a
//                path below the window's root) gets the level's stars as filled and empty marks
//                (the GameController's Stars()); it opens, scales and goes with the window. A
//                window without that Text is a warning naming the window and the path.
//   retry        after a loss `retryObject` (the Retry button) is shown.
//   problems     what went wrong while setting up the level (the Problems() of the
//                GameController on the same object: levels that could not be loaded, missing
//                scene wiring) goes into `messageText` and stays: at most two messages, paths
//                relative to the content folder, and how many more the log holds.
//   save notice  a save file that could not be read (GameProgress::TakeLoadProblem) is said to the
//                player in plain words, the term kSaveNoticeTerm; the detail is only in the log.
//                It goes once the player first pushes or after `noticeSeconds`, fading out over
//                `noticeFade` (through a CanvasGroup on `messageObject`, when it has one) where
//                nothing else is shown, at once where problems stay.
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
    static constexpr const char* kSaveNoticeTerm = "Game/SaveUnreadable";

    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<Engine::GameObject> winObject;
    std::shared_ptr<Engine::GameObject> loseObject;
    std::shared_ptr<Engine::GameObject> messageObject;
    std::shared_ptr<Engine::Text> messageText;
    std::shared_ptr<Engine::GameObject> retryObject;
    std::string winWindow = "Win";    // "" opens no window
    std::string loseWindow = "Lose";
    std::string winStars = "Banner/Stars";
    float noticeSeconds = 5.0f;
    float noticeFade = 0.5f;

    void OnWake() override;
    void OnUpdate() override;

    // The Text in the open win window that shows the stars; null before it opened or without one.
    std::shared_ptr<Engine::Text> WinStarsText() const { return _winStarsText.lock(); }
    // True while the save notice is part of the message.
    bool ShowsSaveNotice() const { return !_notice.empty(); }

    // The on-screen text for a list of problems ("" for none).
    static std::string MessageFor(const std::vector<std::string>& problems);
    // Three marks, the first `stars` of them filled.
    static std::string StarMarks(int stars);

private:
    void ShowOutcome(const std::string& window, const std::shared_ptr<Engine::GameObject>& object);
    void FillWinStars();
    void UpdateNotice();
    void ShowMessage();

    std::shared_ptr<GameController> _controller;
    bool _outcomeShown = false;
    bool _noticeTaken = false;
    std::string _notice;     // the player's words for an unreadable save; "" once gone
    float _noticeTime = 0.0f;
    float _noticeFading = 0.0f;  // 0..1 of the fade out
    Core::ManagersSystem::ManagerReference<Core::UI::Windows::WindowsManager> _windowsManager;
    std::weak_ptr<Engine::Text> _winStarsText;
    size_t _shownProblems = SIZE_MAX;  // how many of the controller's problems the text shows
};

void RegisterOutcomeView(Engine::TypeRegistry& registry);
