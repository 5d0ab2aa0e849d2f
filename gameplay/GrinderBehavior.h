#pragma once
// GrinderBehavior: turns the grinder's cylinders every fixed step and, while the object or the
// hand touches the grinder, reports a position on the grinder's face (the plane x = xOffset)
// for the effects.
#include "platform/base/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class GrinderBehavior : public Engine::Component {
public:
    Engine::Event<const Engine::Vector3&> OnCollision;      // while the object touches the grinder
    Engine::Event<const Engine::Vector3&> OnHandCollision;  // while the hand touches it

    float xOffset = 0.0f;      // world x of every reported position
    float rotateSpeed = 0.0f;  // degrees per second added to the holder's world z angle
    std::shared_ptr<Engine::Transform> cylinderHolder;

    void OnFixedStep() override;
    void OnCollisionStart(const Engine::Collision& collision) override { Report(collision); }
    void OnCollisionStay(const Engine::Collision& collision) override { Report(collision); }

private:
    void Report(const Engine::Collision& collision);
};
