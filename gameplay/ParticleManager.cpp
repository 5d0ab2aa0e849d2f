/*
 * Joins the managers holder on wake, leaves it on destruction, and in between spawns effect copies
 * under its own transform while the touch flag is set.
 */
#include "gameplay/ParticleManager.h"

#include "core/managers/ManagersHolder.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"

void ParticleManager::OnWake() { Core::ManagersSystem::ManagersHolder::AddManager(*this); }

void ParticleManager::OnDestroy() { Core::ManagersSystem::ManagersHolder::RemoveManager(*this); }

void ParticleManager::InstantiateFirePS(const std::shared_ptr<Engine::ParticleSystem>& ps,
                                        const Engine::Vector3& psPosition) {
    // Tested before the template, so a missing template raises no error while nothing is touched.
    if (!_isTouch) return;
    if (!ps) throw Engine::MissingReferenceError("InstantiateFirePS: the effect template is missing");
    // Rotation and scale are the template's, taken relative to the manager.
    auto copy = Engine::Instantiate(ps->Owner(), &GetTransform());
    copy->GetTransform().SetPosition(psPosition);
}
