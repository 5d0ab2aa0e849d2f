/*
 * Turns a piece's physics contacts into an effect and two events: contact with the grinder starts,
 * contact with the checker ends.
 */
#include "gameplay/ObjectPart.h"

#include "gameplay/Tags.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collision.h"

void ObjectPart::OnCollisionStart(const Engine::Collision& collision) {
    if (!collision.CompareTag(Tags::Grinder)) return;
    const auto& manager = _particleManager.Value();
    manager->InstantiateFirePS(ps, collision.GetContact(0).point);
    // Needed although the manager checks too: without a touch it returns before looking at the
    // template.
    if (!ps) throw Engine::MissingReferenceError("ObjectPart: the effect template is missing");
    OnCollision.Raise(ps->main.startColor);
}

void ObjectPart::OnCollisionEnd(const Engine::Collision& collision) {
    if (!collision.CompareTag(Tags::GrinderChecker)) return;
    OnDestroyObjectPart.Raise(this);
}
