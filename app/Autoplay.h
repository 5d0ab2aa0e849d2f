#pragma once
// The bot of --autoplay: plays the game through the same pointer events a player makes. It holds
// the touch panel, watches where a cut would leave the object, releases when that remainder
// reaches the level's target (the centre of its window), waits a moment on the outcome, then
// presses Next — level after level.
#include "platform/math/PointerInput.h"

#include <cstdint>
#include <functional>
#include <memory>

class GameController;

namespace Engine {
class Component;
}

namespace App {

class Autoplay {
public:
    // Each input the bot makes goes through `inject` (so that it is recorded like any touch).
    explicit Autoplay(std::function<void(const Engine::PointerInput&)> inject) : _inject(std::move(inject)) {}

    // Called once per frame before the frame runs.
    void Step();

    int LevelsWon() const { return _won; }
    int LevelsLost() const { return _lost; }

private:
    enum class Phase { Settle, Holding, Outcome };
    void Press(bool down);
    void ClickNext();

    std::function<void(const Engine::PointerInput&)> _inject;
    std::weak_ptr<GameController> _controller;
    Phase _phase = Phase::Settle;
    int _wait = 0;
    int _releases = 0;
    int _won = 0, _lost = 0;
};

}  // namespace App
