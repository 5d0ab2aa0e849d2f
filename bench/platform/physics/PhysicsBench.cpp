// Physics benchmark: one fixed step (fixed-step hooks, the physics step and the contact hooks)
// with 50 small box bodies pressed against a turning non-convex mesh collider (a cylinder of
// radius 1 lying along z, turned about z in its holder's fixed-step hook). Counter "contacts" is
// the number of stay hooks per step (every box should stay in contact).
#include "platform/physics/Collision.h"
#include "platform/geometry/Primitives.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace Engine {
namespace {

class Turner : public Component {
public:
    float degreesPerSecond = 90.0f;
    void OnFixedStep() override {
        Vector3 e = GetTransform().EulerAngles();
        e.z += degreesPerSecond * Time::DeltaTime();
        GetTransform().SetEulerAngles(e);
    }
};

class StayCounter : public Component {
public:
    static inline long stays = 0;
    void OnCollisionStay(const Collision&) override { ++stays; }
};

void BM_FixedStepAgainstTurningMesh(benchmark::State& state) {
    Runtime runtime;
    Physics::Install(runtime);

    auto holder = GameObject::Create("Holder");
    holder->AddComponent<Turner>();
    auto cylinder = GameObject::Create("Cylinder");
    cylinder->GetTransform().SetParent(&holder->GetTransform(), false);
    cylinder->GetTransform().SetLocalEulerAngles(Vector3(90, 0, 0));  // its axis along z
    cylinder->GetTransform().SetLocalScale(Vector3(2, 2, 2));         // radius 1, length 4
    cylinder->AddComponent<MeshCollider>()->sharedMesh = SharedPrimitiveMesh(PrimitiveType::Cylinder);

    const int boxes = 50;
    for (int i = 0; i < boxes; ++i) {
        float angle = 6.2831853f * static_cast<float>(i) / boxes;
        float z = -1.5f + 3.0f * static_cast<float>(i % 10) / 9.0f;
        auto box = GameObject::Create("Box");
        // 0.1 wide, sunk 0.02 into the surface.
        box->GetTransform().SetPosition(Vector3(std::cos(angle), std::sin(angle), 0) * 1.03f + Vector3(0, 0, z));
        box->GetTransform().SetEulerAngles(Vector3(0, 0, angle * 57.29578f));
        box->AddComponent<BoxCollider>()->size = Vector3(0.1f);
        box->AddComponent<Rigidbody>();
        box->AddComponent<StayCounter>();
    }
    runtime.RunFrame(0.02);  // the first step starts the contacts

    StayCounter::stays = 0;
    for (auto _ : state) runtime.RunFrame(0.02);
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(StayCounter::stays), benchmark::Counter::kAvgIterations);
    state.counters["steps/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FixedStepAgainstTurningMesh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine

BENCHMARK_MAIN();
