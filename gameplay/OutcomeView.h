#pragma once
// OutcomeView: shows the level's outcome on screen. The touch panel only latches Win or Lose;
// this shows `winObject` or `loseObject` once it does, so a player sees where play stands.
#include "platform/base/Reflection.h"
#include "platform/scene/Component.h"

class TouchPanel;

class OutcomeView : public Engine::Component {
public:
    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<Engine::GameObject> winObject;
    std::shared_ptr<Engine::GameObject> loseObject;

    void OnWake() override;
    void OnUpdate() override;
};

void RegisterOutcomeView(Engine::TypeRegistry& registry);
