#pragma once
// HintFade: the onboarding hint ("hold to push, release to cut").
//
// | level (GameController index)   | the hint                                                   |
// |--------------------------------|------------------------------------------------------------|
// | the first (0)                  | shown, breathing (scale swings by `pulse` once a `period`)  |
// | a later one, nothing won yet   | shown, still (a player who skipped ahead has not learnt it) |
// | a later one, a level won       | hidden from the first frame: the player has shown they know |
// | any, once the player pushed    | fades out over `fadeDuration` (the object moved), hidden    |
// "Won" is the saved progress (GameProgress: some level with stars). Missing `canvasGroup` or
// `touchPanel` is said once in the log.
#include "platform/scene/Component.h"

#include <memory>

class TouchPanel;
class GameController;
namespace Engine {
class CanvasGroup;
class TypeRegistry;
}  // namespace Engine

class HintFade : public Engine::Component {
public:
    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<GameController> controller;
    std::shared_ptr<Engine::CanvasGroup> canvasGroup;
    float fadeDuration = 0.4f;
    float pulse = 0.06f;
    float period = 1.2f;

    void OnUpdate() override;

    bool Pushed() const { return _pushed; }

private:
    bool HasWonALevel() const;

    bool _pushed = false;
    bool _warned = false;
    bool _placed = false;  // the first frame's decision was made
    float _time = 0.0f;
    float _fade = 0.0f;
};

void RegisterHintFade(Engine::TypeRegistry& registry);
