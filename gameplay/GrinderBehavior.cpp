/*
 * Spins the cylinder holder at a steady rate and turns physics contacts into events that carry a
 * point on the grinder's face.
 */
#include "gameplay/GrinderBehavior.h"

#include "gameplay/Tags.h"
#include "platform/physics/Collision.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

void GrinderBehavior::OnFixedStep() {
    if (!cylinderHolder) throw Engine::MissingReferenceError("GrinderBehavior: cylinderHolder is not set");
    Engine::Vector3 angles = cylinderHolder->EulerAngles();
    // Scaled by the step's time: at 90 degrees per second, a 0.02 s step adds 1.8 degrees.
    angles.z += rotateSpeed * Engine::Time::DeltaTime();
    cylinderHolder->SetEulerAngles(angles);
}

void GrinderBehavior::Report(const Engine::Collision& collision) {
    if (collision.ContactCount() == 0) return;
    // Only the last contact is used; the object's report takes just z from it, the hand's y as
    // well.
    const Engine::Vector3& last = collision.GetContact(collision.ContactCount() - 1).point;
    if (collision.CompareTag(Tags::PlayerTag))
        OnCollision.Raise(Engine::Vector3(xOffset, collision.gameObject->GetTransform().Position().y, last.z));
    if (collision.CompareTag(Tags::PlayerHand)) OnHandCollision.Raise(Engine::Vector3(xOffset, last.y, last.z));
}
