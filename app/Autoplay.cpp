#include "app/Autoplay.h"

#include "gameplay/GameController.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace App {
namespace {

constexpr int kSettleFrames = 20;   // let the level show before pushing
constexpr int kOutcomeFrames = 90;  // show the outcome before Next

std::shared_ptr<GameController> FindController() {
    auto all = Engine::Runtime::Current().FindComponents<GameController>();
    return all.empty() ? nullptr : all.front();
}

}  // namespace

void Autoplay::Press(bool down) {
    auto controller = _controller.lock();
    Engine::Vector2 at = controller && controller->touchPanel ? Engine::Canvas::ScreenCenterOf(*controller->touchPanel)
                                                              : Engine::Canvas::ScreenSize() * 0.5f;
    _inject({down ? Engine::PointerInput::Type::Down : Engine::PointerInput::Type::Up, 1, at});
}

void Autoplay::ClickNext() {
    auto controller = _controller.lock();
    if (!controller || !controller->nextButton) return;
    Engine::Vector2 at = Engine::Canvas::ScreenCenterOf(*controller->nextButton);
    _inject({Engine::PointerInput::Type::Down, 2, at});
    _inject({Engine::PointerInput::Type::Up, 2, at});
}

void Autoplay::Step() {
    auto controller = FindController();
    if (!controller) return;
    if (controller != _controller.lock()) {  // a new level (the scene was reloaded)
        _controller = controller;
        _phase = Phase::Settle;
        _wait = kSettleFrames;
        _releases = 0;
        return;
    }
    auto panel = controller->touchPanel;
    if (!panel) return;
    switch (_phase) {
        case Phase::Settle:
            if (--_wait > 0) return;
            Press(true);
            _phase = Phase::Holding;
            return;
        case Phase::Holding: {
            auto size = panel->SizeIfCutNow();
            if (!size) return;  // not at the plane yet
            // Release the first frame the remainder would be at the target or just below: the
            // centre of the window, which stays a few frames wide on the narrowest level.
            if (*size <= panel->TargetSize()) {
                Press(false);
                ++_releases;
                _phase = Phase::Outcome;
                _wait = kOutcomeFrames;
            }
            return;
        }
        case Phase::Outcome:
            if (!panel->IsWin() && !panel->IsLose() && _wait == kOutcomeFrames) {
                // Undecided (the cut left more than the window): push again.
                _phase = Phase::Holding;
                Press(true);
                return;
            }
            if (_wait == kOutcomeFrames) {
                if (panel->IsWin()) ++_won;
                else ++_lost;
                Engine::Log::Info("autoplay: level {} {}", controller->CurrentLevelIndex(), panel->IsWin() ? "won" : "lost");
            }
            if (--_wait > 0) return;
            ClickNext();
            _phase = Phase::Settle;
            return;
    }
}

}  // namespace App
