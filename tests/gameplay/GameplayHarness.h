#pragma once
// A runtime with physics and the game's types, and builders for the pieces of a level:
// a box object the slicer can cut, a touch panel with its slicer marker, the particle manager.
#include "core/managers/ManagersHolder.h"
#include "gameplay/GameplayTypes.h"
#include "gameplay/ObjectMovement.h"
#include "gameplay/ParticleManager.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/geometry/Primitives.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace GameplayTest {

class Harness {
public:
    Harness() {
        RegisterGameplayTypes();
        Engine::ProjectSettings settings;
        for (const char* tag : {"Grinder", "GrinderChecker", "PlayerTag", "PlayerHand"}) settings.tags.push_back(tag);
        runtime = std::make_unique<Engine::Runtime>(settings);
        Engine::Physics::Install(*runtime);
    }
    void Step(int frames = 1) { runtime->Step(frames, 1.0 / 60.0); }

    // A live box of the given size at `position`, drawn, with a collider and ObjectMovement.
    std::shared_ptr<ObjectMovement> MakeObject(const Engine::Vector3& position, const Engine::Vector3& size) {
        auto go = Engine::GameObject::Create("Object");
        go->SetTag("PlayerTag");
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetLocalScale(size);
        go->AddComponent<Engine::MeshFilter>()->mesh = Engine::CreatePrimitiveMesh(Engine::PrimitiveType::Cube);
        go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials({nullptr});
        go->AddComponent<Engine::Rigidbody>();
        auto collider = go->AddComponent<Engine::MeshCollider>();
        collider->SetConvex(true);
        auto movement = go->AddComponent<ObjectMovement>();
        movement->objectCollider = collider;
        movement->SetPen(Engine::GameObject::Create("Pen")->AddComponent<TintoraPen>());
        return movement;
    }

    // A touch panel whose cutting plane passes through x = planeX, and the particle manager.
    std::shared_ptr<TouchPanel> MakePanel(float planeX) {
        auto marker = Engine::GameObject::Create("Slicer");
        marker->GetTransform().SetPosition({planeX, 0.0f, 0.0f});
        manager = Engine::GameObject::Create("Particles")->AddComponent<ParticleManager>();
        auto holder = Engine::GameObject::CreateTemplate("Panel");
        auto panel = holder->AddComponent<TouchPanel>();
        panel->slicer = marker->TransformPtr();
        runtime->AddLive(holder);
        return panel;
    }

    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<ParticleManager> manager;
};

}  // namespace GameplayTest
