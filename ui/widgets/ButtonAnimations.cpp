/*
 * Scales a pressed UI object and, in a second component, turns an object at each fixed step. Both
 * pointer handlers call Stop first, so press and release share one tween handle and two tweens do
 * not pull on the scale together.
 */
#include "ui/widgets/ButtonAnimations.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace UI::Buttons {

void ScaleButtonAnimation::Stop() {
    if (_tweeAnimation) _tweeAnimation->Kill();
    _tweeAnimation.reset();
}

void ScaleButtonAnimation::OnPointerDown(const Engine::PointerEventData&) {
    Stop();
    // Starts every press from full size: with the defaults, a press that interrupts a release at
    // 0.97 jumps to 1, then goes to 0.95.
    GetTransform().SetLocalScale(Engine::Vector3(1.0f));
    _tweeAnimation = Engine::Tweens::Scale(GetGameObject()->TransformPtr(), targetScale, durationScale)
                         ->SetEase(Engine::Ease::InOutSine);
}

void ScaleButtonAnimation::OnPointerUp(const Engine::PointerEventData&) {
    Stop();
    // Without a reset, a release at 0.98 grows from 0.98, still over the full durationUnscale.
    _tweeAnimation =
        Engine::Tweens::Scale(GetGameObject()->TransformPtr(), 1.0f, durationUnscale)->SetEase(Engine::Ease::InOutSine);
}

}  // namespace UI::Buttons

namespace UI::Animations {

void RotationAnimation::OnFixedStep() { GetTransform().Rotate({0.0f, 0.0f, speed}); }

}  // namespace UI::Animations

namespace UI {

void RegisterButtonAnimationTypes(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<Buttons::ScaleButtonAnimation>(r, "UI.Buttons.ScaleButtonAnimation")
        .Base<Engine::Component>()
        .Field("durationScale", &Buttons::ScaleButtonAnimation::durationScale)
        .Field("durationUnscale", &Buttons::ScaleButtonAnimation::durationUnscale)
        .Field("targetScale", &Buttons::ScaleButtonAnimation::targetScale);
    Engine::RegisterComponent<Animations::RotationAnimation>(r, "UI.Animations.RotationAnimation")
        .Base<Engine::Component>()
        .Field("speed", &Animations::RotationAnimation::speed);
}

}  // namespace UI
