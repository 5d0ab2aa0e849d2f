#pragma once
// The physics harness: a runtime with the physics world installed, a frame of exactly one fixed
// step, helpers that build collider objects, and a component that records its contact hooks.
#include "platform/physics/Collision.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PhysicsTest {

struct ContactRecord {
    std::string receiver;   // the receiving object's name
    std::string phase;      // "start", "stay", "end"
    std::string other;      // the other body's object name
    std::string otherTag;
    std::string thisCollider;   // the receiver-side collider's object name
    std::string otherCollider;  // the other collider's object name
    bool otherColliderExists = true;
    std::vector<Engine::ContactPoint> contacts;
    int fixedStep = 0;  // the harness's fixed-step count when it was delivered
};

using ContactLog = std::vector<ContactRecord>;

// Writes every contact hook into the harness's log.
class ContactRecorder : public Engine::Component {
public:
    static inline ContactLog* log = nullptr;
    static inline int* fixedSteps = nullptr;

    void OnCollisionStart(const Engine::Collision& c) override { Note("start", c); }
    void OnCollisionStay(const Engine::Collision& c) override { Note("stay", c); }
    void OnCollisionEnd(const Engine::Collision& c) override { Note("end", c); }

private:
    void Note(const char* phase, const Engine::Collision& c);
};

// Counts fixed steps (so records can say in which step they came).
class StepCounter : public Engine::Component {
public:
    int* counter = nullptr;
    void OnFixedStep() override { ++*counter; }
};

class PhysicsTestBase : public ::testing::Test {
protected:
    PhysicsTestBase();
    ~PhysicsTestBase() override;

    // Runs frames of one fixed step each.
    void Step(int steps = 1);

    // An object at `position` with a box collider of `size`; with a Rigidbody when `body`.
    std::shared_ptr<Engine::GameObject> Box(const std::string& name, const Engine::Vector3& position,
                                            const Engine::Vector3& size = Engine::Vector3(1.0f), bool body = false);
    std::shared_ptr<Engine::GameObject> Sphere(const std::string& name, const Engine::Vector3& position,
                                               float radius, bool body = false);
    // Adds a recorder to the object.
    void Record(const std::shared_ptr<Engine::GameObject>& object);

    // "receiver:phase:other" for every record, in delivery order.
    std::vector<std::string> Summary() const;
    // Records of one receiver and phase.
    std::vector<ContactRecord> Of(const std::string& receiver, const std::string& phase) const;

    std::unique_ptr<Engine::Runtime> runtime;
    Engine::PhysicsWorld* world = nullptr;
    ContactLog log;
    int fixedSteps = 0;
};

}  // namespace PhysicsTest
