#pragma once
// A runtime with the particle frame systems and a fixed frame delta, and helpers to build
// particle systems in code or from template JSON.
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace ParticleTest {

constexpr double kFrame = 1.0 / 60.0;

// Frames of 1/60 s that cover `seconds`, rounded to the nearest frame.
inline int Frames(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

class Harness {
public:
    Harness() {
        Engine::RegisterParticleTypes();
        Engine::RenderAssets::SetContentRoot(GRINDER_CONTENT_DIR);
        Engine::SceneBuilder::SetAssetResolver([](const std::string& path, const Engine::TypeInfo* expected) {
            return Engine::RenderResources::Load(path, expected);
        });
        runtime = std::make_unique<Engine::Runtime>();
        Engine::ParticleSystems::Install(*runtime);
        Engine::ParticleSystem::ResetAutoSeeds(0);
    }
    ~Harness() { runtime.reset(); }

    void Step(int frames = 1) { runtime->Step(frames, kFrame); }
    void StepSeconds(double seconds) { Step(Frames(seconds)); }

    // A live object with a system whose particles live long and do not move, emitting nothing
    // until the test configures emission; it plays on awake once `configure` has run.
    template <typename F>
    std::shared_ptr<Engine::ParticleSystem> Make(F&& configure, const std::string& name = "Effect") {
        auto tmpl = Engine::GameObject::CreateTemplate(name);
        auto ps = tmpl->AddComponent<Engine::ParticleSystem>();
        ps->main.startLifetime = 100.0f;
        ps->main.startSpeed = 0.0f;
        ps->emission.rateOverTime = 0.0f;
        configure(*ps);
        runtime->AddLive(tmpl);
        return ps;
    }

    // A template built from the "object" of a template document.
    std::shared_ptr<Engine::GameObject> Template(const nlohmann::json& object) {
        nlohmann::json doc = {{"kind", "template"}, {"object", object}};
        return Engine::SceneBuilder::BuildTemplate(doc, "test template", runtime->Settings());
    }

    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace ParticleTest
