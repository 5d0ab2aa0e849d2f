// Particle benchmarks without a render device (the simulation and the CPU side of drawing). The
// argument is the number of looping systems of spark-like settings in the scene (about 25 live
// particles each):
//   BM_FrameSystems/n     one whole logic frame (1/60 s) of a runtime holding them
//   BM_FrameAndBatches/n  that frame and then its batches built: the CPU side of a drawn frame
//                         before any GL call (particle counts change from frame to frame)
//   BM_SimulateSystems/n  the particle frame system alone on the same scene
//   BM_BatchSystems/n     building the camera-facing quads of that scene into batch meshes
//   BM_BatchOwnOrder/n    the same with every system in a sorting order of its own (n batches)
//   BM_SpawnEveryStep     frames of a game contact: one copy of the sparks template per physics
//                         step under a manager, each destroying itself when done (steady state)
// Counter "particles" = live particles in the scene after the frame; "time/particle" = seconds
// per particle (shown with an SI prefix), which stays flat when the cost is linear.
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace Engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void Setup() {
    RegisterParticleTypes();
    RenderAssets::SetContentRoot(GRINDER_CONTENT_DIR);
    SceneBuilder::SetAssetResolver(
        [](const std::string& path, const TypeInfo* expected) { return RenderResources::Load(path, expected); });
}

void SparkLike(ParticleSystem& s) {
    s.main.duration = 1.0f;
    s.main.loop = true;
    s.main.startLifetime = ParticleMinMax(0.6f, 1.0f);
    s.main.startSpeed = ParticleMinMax(2.0f, 4.0f);
    s.main.startSize = ParticleMinMax(0.05f, 0.1f);
    s.main.gravityModifier = 1.0f;
    s.main.simulationSpace = ParticleSimulationSpace::World;
    s.shape.shapeType = ParticleShapeType::Cone;
    s.shape.angle = 30.0f;
    s.shape.radius = 0.05f;
    s.colorOverLifetime.enabled = true;
    s.colorOverLifetime.keys = {{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 0.4f, 0.1f, 0)}};
    s.sizeOverLifetime.enabled = true;
    s.sizeOverLifetime.end = 0.3f;
    s.emission.rateOverTime = 30.0f;
}

// `count` systems in a grid 20 wide, warmed up for 2 s so their particle counts are steady.
std::unique_ptr<Runtime> SystemsInAGrid(int count, bool ownSortingOrder = false) {
    Setup();
    auto runtime = std::make_unique<Runtime>();
    ParticleSystems::Install(*runtime);
    for (int i = 0; i < count; ++i) {
        auto go = GameObject::CreateTemplate("Sparks");
        go->GetTransform().SetPosition(Vector3(static_cast<float>(i % 20), static_cast<float>(i / 20), 0.0f));
        auto system = go->AddComponent<ParticleSystem>();
        SparkLike(*system);
        if (ownSortingOrder) system->renderer.sortingOrder = i;
        runtime->AddLive(go);
    }
    runtime->Step(120, kFrame);
    return runtime;
}

std::int64_t LiveParticles() {
    std::int64_t n = 0;
    for (ParticleSystem* s : ParticleSystem::ActiveSystems()) n += s->ParticleCount();
    return n;
}

void Report(benchmark::State& state, std::int64_t particles) {
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["time/particle"] = benchmark::Counter(static_cast<double>(particles),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void BM_FrameSystems(benchmark::State& state) {
    auto runtime = SystemsInAGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) runtime->RunFrame(kFrame);
    Report(state, LiveParticles());
}
BENCHMARK(BM_FrameSystems)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameAndBatches(benchmark::State& state) {
    auto runtime = SystemsInAGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        runtime->RunFrame(kFrame);
        ParticleSystems::BuildBatches();
    }
    Report(state, LiveParticles());
    ParticleSystems::ReleaseResources();
}
BENCHMARK(BM_FrameAndBatches)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SimulateSystems(benchmark::State& state) {
    auto runtime = SystemsInAGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) ParticleSystems::Update(static_cast<float>(kFrame));
    Report(state, LiveParticles());
}
BENCHMARK(BM_SimulateSystems)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BatchSystems(benchmark::State& state) {
    auto runtime = SystemsInAGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) ParticleSystems::BuildBatches();
    Report(state, static_cast<std::int64_t>(ParticleSystems::LastStats().quads));
    ParticleSystems::ReleaseResources();
}
BENCHMARK(BM_BatchSystems)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BatchOwnOrder(benchmark::State& state) {
    auto runtime = SystemsInAGrid(static_cast<int>(state.range(0)), true);
    for (auto _ : state) ParticleSystems::BuildBatches();
    Report(state, static_cast<std::int64_t>(ParticleSystems::LastStats().quads));
    ParticleSystems::ReleaseResources();
}
BENCHMARK(BM_BatchOwnOrder)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SpawnEveryStep(benchmark::State& state) {
    Setup();
    auto runtime = std::make_unique<Runtime>();
    ParticleSystems::Install(*runtime);
    std::string file = std::string(GRINDER_CONTENT_DIR) + "/Resources/Particles/Sparks.json";
    auto sparks = SceneBuilder::BuildTemplate(SceneBuilder::ReadFile(file), file, runtime->Settings());
    auto manager = GameObject::Create("Particle Manager");
    runtime->AddSystem({FramePhase::FixedStep, FrameSlots::Physics.order + 1, "spawner"}, [&] {
        auto copy = Instantiate(*sparks, &manager->GetTransform());
        copy->GetTransform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    });
    runtime->Step(120, kFrame);
    for (auto _ : state) runtime->RunFrame(kFrame);
    state.counters["copies"] = static_cast<double>(manager->GetTransform().ChildCount());
    state.counters["particles"] = static_cast<double>(LiveParticles());
    DestroyImmediate(sparks);
}
BENCHMARK(BM_SpawnEveryStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine
