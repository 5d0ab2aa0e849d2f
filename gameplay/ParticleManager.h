#pragma once
// ParticleManager: spawns copies of particle-effect templates at world positions, but only while
// the player touches the screen. A manager of the registry from its wake until it is destroyed.
// Copies are children of the manager; each ends by its own settings (its stop action).
#include "core/managers/IManager.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {
class ParticleSystem;
}

class ParticleManager : public Engine::Component, public Core::ManagersSystem::IManager {
public:
    bool IsTouch() const { return _isTouch; }
    void SetIsTouch(bool value) { _isTouch = value; }

    // A copy of `ps` as a child of this object, moved to `psPosition` (nothing while not touched).
    void InstantiateFirePS(const std::shared_ptr<Engine::ParticleSystem>& ps, const Engine::Vector3& psPosition);

    void OnWake() override;
    void OnDestroy() override;

private:
    bool _isTouch = false;
};
