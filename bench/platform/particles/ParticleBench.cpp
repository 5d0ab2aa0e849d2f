// Particle benchmarks without a render device (the simulation and the CPU side of drawing):
//   BM_Frame200Systems     one whole frame (1/60 s) of a runtime holding 200 looping systems of
//                          spark-like settings (about 25 live particles each, 5000 in all)
//   BM_Simulate200Systems  the particle frame system alone on the same scene
//   BM_Batch200Systems     building the camera-facing quads of that scene into batch meshes
//   BM_SpawnEveryStep      frames of a game contact: one copy of the sparks template per physics
//                          step under a manager, each destroying itself when done (steady state)
// Counter "particles" = live particles in the scene after the frame.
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

// 200 systems in a grid, warmed up for 2 s so their particle counts are steady.
std::unique_ptr<Runtime> TwoHundredSystems() {
    Setup();
    auto runtime = std::make_unique<Runtime>();
    ParticleSystems::Install(*runtime);
    for (int i = 0; i < 200; ++i) {
        auto go = GameObject::CreateTemplate("Sparks");
        go->GetTransform().SetPosition(Vector3(static_cast<float>(i % 20), static_cast<float>(i / 20), 0.0f));
        SparkLike(*go->AddComponent<ParticleSystem>());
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

void BM_Frame200Systems(benchmark::State& state) {
    auto runtime = TwoHundredSystems();
    for (auto _ : state) runtime->RunFrame(kFrame);
    state.counters["particles"] = static_cast<double>(LiveParticles());
}
BENCHMARK(BM_Frame200Systems)->Unit(benchmark::kMicrosecond);

void BM_Simulate200Systems(benchmark::State& state) {
    auto runtime = TwoHundredSystems();
    for (auto _ : state) ParticleSystems::Update(static_cast<float>(kFrame));
    state.counters["particles"] = static_cast<double>(LiveParticles());
}
BENCHMARK(BM_Simulate200Systems)->Unit(benchmark::kMicrosecond);

void BM_Batch200Systems(benchmark::State& state) {
    auto runtime = TwoHundredSystems();
    for (auto _ : state) ParticleSystems::BuildBatches();
    state.counters["particles"] = static_cast<double>(ParticleSystems::LastStats().quads);
    ParticleSystems::ReleaseResources();
}
BENCHMARK(BM_Batch200Systems)->Unit(benchmark::kMicrosecond);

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
