#pragma once
// ObjectPart: one grindable piece of the level's object. On its first touch of the grinder it
// spawns its effect at the contact point and reports the effect's colour; when it leaves the
// grinder's checker zone it reports itself as ground away (its subscriber destroys it).
#include "core/managers/ManagerReference.h"
#include "gameplay/ParticleManager.h"
#include "platform/base/Event.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Engine {
class ParticleSystem;
}

class ObjectPart : public Engine::Component {
public:
    Engine::Event<const Engine::Color&> OnCollision;  // the piece started touching the grinder
    Engine::Event<ObjectPart*> OnDestroyObjectPart;    // the piece has been ground away

    std::shared_ptr<Engine::ParticleSystem> ps;  // the piece's effect template

    void OnCollisionStart(const Engine::Collision& collision) override;
    void OnCollisionEnd(const Engine::Collision& collision) override;

private:
    Core::ManagersSystem::ManagerReference<ParticleManager> _particleManager;
};
