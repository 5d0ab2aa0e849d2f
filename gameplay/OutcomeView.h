#pragma once
// OutcomeView: shows where play stands. The touch panel only latches Win or Lose; this shows
// `winObject` or `loseObject` once it does. What went wrong while setting up the level (the
// Problems() of the GameController on the same object: levels that could not be loaded, missing
// scene wiring) goes into
// `messageText`, so a player sees it and not just the log: at most two messages, paths
// relative to the content folder, and how many more the log holds.
#include "platform/base/Reflection.h"
#include "platform/scene/Component.h"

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

    void OnWake() override;
    void OnUpdate() override;

    // The on-screen text for a list of problems ("" for none).
    static std::string MessageFor(const std::vector<std::string>& problems);

private:
    std::shared_ptr<GameController> _controller;
    size_t _shownProblems = SIZE_MAX;  // how many of the controller's problems the text shows
};

void RegisterOutcomeView(Engine::TypeRegistry& registry);
