/*
 * Gives each physics test its own runtime and turns contact hooks into plain records that a test
 * can compare. The fixture's constructor publishes its log and step counter through static
 * pointers, so a recorder component on any object writes into the current fixture, and the
 * destructor clears them. A test builds objects, attaches recorders, advances frames, then reads
 * the log as short strings or filtered by receiver and phase.
 */
#include "PhysicsHarness.h"

#include "platform/scene/Time.h"

namespace PhysicsTest {

using namespace Engine;

void ContactRecorder::Note(const char* phase, const Collision& c) {
    if (!log) return;
    ContactRecord r;
    r.receiver = Owner().Name();
    r.phase = phase;
    r.other = c.gameObject ? c.gameObject->Name() : "";
    r.otherTag = c.Tag();
    r.thisCollider = c.thisCollider ? c.thisCollider->GetGameObject()->Name() : "";
    // Names and existence are copied during the hook, so a record stays readable after its objects
    // are gone. Without a collider, otherCollider stays empty and otherColliderExists keeps its
    // default of true.
    if (c.collider) {
        r.otherColliderExists = Exists(c.collider);
        r.otherCollider = c.collider->GetGameObject()->Name();
    }
    r.contacts = c.contacts;
    r.fixedStep = fixedSteps ? *fixedSteps : 0;
    log->push_back(std::move(r));
}

namespace {

ProjectSettings TestSettings() {
    ProjectSettings s;
    for (const char* tag : {"Grinder", "GrinderChecker", "PlayerTag", "PlayerHand"}) s.tags.push_back(tag);
    s.fixedTimestep = 0.02f;
    return s;
}

}  // namespace

PhysicsTestBase::PhysicsTestBase() {
    runtime = std::make_unique<Runtime>(TestSettings());
    world = &Physics::Install(*runtime);
    ContactRecorder::log = &log;
    ContactRecorder::fixedSteps = &fixedSteps;
    // Counts fixed steps before the physics step of the same fixed step runs.
    auto counter = GameObject::Create("StepCounter");
    counter->AddComponent<StepCounter>()->counter = &fixedSteps;
}

PhysicsTestBase::~PhysicsTestBase() {
    // The runtime goes first, while the log and counter can still be written by a hook that runs
    // during teardown. Left to member destruction it would outlive log, which is declared after
    // it.
    runtime.reset();
    ContactRecorder::log = nullptr;
    ContactRecorder::fixedSteps = nullptr;
}

void PhysicsTestBase::Step(int steps) {
    for (int i = 0; i < steps; ++i) {
        int before = fixedSteps;
        // The frame time equals the 0.02 fixedTimestep in TestSettings, which is what yields one
        // fixed step per frame. Change both together.
        runtime->RunFrame(0.02);
        // A failed ASSERT returns from Step only, so the calling test carries on.
        ASSERT_EQ(fixedSteps, before + 1) << "a harness frame runs exactly one fixed step";
    }
}

std::shared_ptr<GameObject> PhysicsTestBase::Box(const std::string& name, const Vector3& position, const Vector3& size,
                                                 bool body) {
    auto o = GameObject::Create(name);
    o->GetTransform().SetPosition(position);
    o->AddComponent<BoxCollider>()->size = size;
    if (body) o->AddComponent<Rigidbody>();
    return o;
}

std::shared_ptr<GameObject> PhysicsTestBase::Sphere(const std::string& name, const Vector3& position, float radius,
                                                    bool body) {
    auto o = GameObject::Create(name);
    o->GetTransform().SetPosition(position);
    o->AddComponent<SphereCollider>()->radius = radius;
    if (body) o->AddComponent<Rigidbody>();
    return o;
}

void PhysicsTestBase::Record(const std::shared_ptr<GameObject>& object) { object->AddComponent<ContactRecorder>(); }

std::vector<std::string> PhysicsTestBase::Summary() const {
    std::vector<std::string> out;
    for (const auto& r : log) out.push_back(r.receiver + ":" + r.phase + ":" + r.other);
    return out;
}

std::vector<ContactRecord> PhysicsTestBase::Of(const std::string& receiver, const std::string& phase) const {
    std::vector<ContactRecord> out;
    for (const auto& r : log)
        if (r.receiver == receiver && r.phase == phase) out.push_back(r);
    return out;
}

}  // namespace PhysicsTest
