#pragma once
// Small motions of UI elements.
//
// ScaleButtonAnimation (on a button's object; it gets the same pointer events as the button):
//   pointer down  stops the running tween without completing it, sets the scale to (1, 1, 1) and
//                 tweens it to targetScale over durationScale (sine in-out)
//   pointer up    stops the running tween and tweens the scale from where it is to 1 over
//                 durationUnscale (sine in-out)
// It holds at most one running tween.
//
// RotationAnimation: every fixed physics step its object turns by `speed` degrees about its own z
// axis, so it turns speed x (steps per second) degrees a second.
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"

#include <memory>

namespace Engine {
class TypeRegistry;
}

namespace UI::Buttons {

class ScaleButtonAnimation : public Engine::Component,
                             public Engine::IPointerDownHandler,
                             public Engine::IPointerUpHandler {
public:
    float durationScale = 0.1f;
    float durationUnscale = 0.3f;
    float targetScale = 0.95f;

    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::PointerEventData& eventData) override;

private:
    void Stop();
    std::shared_ptr<Engine::Tween> _tweeAnimation;
};

}  // namespace UI::Buttons

namespace UI::Animations {

class RotationAnimation : public Engine::Component {
public:
    float speed = 0.0f;

    void OnFixedStep() override;
};

}  // namespace UI::Animations

namespace UI {
void RegisterButtonAnimationTypes(Engine::TypeRegistry& registry);
}
