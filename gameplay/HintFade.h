#pragma once
// HintFade: the onboarding hint ("hold to push, release to cut"). On the first level
// (GameController index 0) it breathes (its scale swings by `pulse` once per `period` seconds)
// to draw the eye; on every level it fades out over `fadeDuration` once the player has pushed
// (the object moved) and is hidden then, so it never covers the play after it was understood.
// Missing `canvasGroup` or `touchPanel` is said once in the log.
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
    bool _pushed = false;
    bool _warned = false;
    float _time = 0.0f;
    float _fade = 0.0f;
};

void RegisterHintFade(Engine::TypeRegistry& registry);
