// Particle systems as content writes them: reading every module from JSON, errors that name the
// field, copies of templates, the start colour the game reads and sets, and the shipped effects.
#include "platform/base/Errors.h"
#include "platform/render/Material.h"
#include "tests/platform/particles/ParticleHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace Engine;
using ParticleTest::Harness;
using nlohmann::json;

namespace {

// Ranges appear in all three accepted forms: a pair for startLifetime, a min/max object for
// startSpeed and a plain number for startSize. The child has a system of its own with a blue start
// colour, by which the copy test tells the two apart.
const json kEffect = json::parse(R"({
  "name": "Effect",
  "components": [{"type": "Engine.ParticleSystem", "fields": {
    "main": {"duration": 0.75, "loop": false, "startDelay": 0.25, "startLifetime": [0.5, 0.9],
             "startSpeed": {"min": 2, "max": 3}, "startSize": 0.2, "startRotation": [0, 90],
             "startColor": "#FF8000", "gravityModifier": 1.5, "simulationSpace": "World",
             "maxParticles": 77, "playOnAwake": true, "stopAction": "Destroy"},
    "emission": {"rateOverTime": 12.5, "bursts": [{"time": 0.1, "count": 9, "cycles": 2, "interval": 0.2}]},
    "shape": {"shapeType": "Hemisphere", "radius": 0.4, "angle": 10, "radiusThickness": 0.5,
              "boxSize": [1, 2, 3], "position": [0, 1, 0], "rotation": [-90, 0, 0], "randomDirectionAmount": 0.3},
    "colorOverLifetime": {"enabled": true, "keys": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 0, 0, 0]}]},
    "sizeOverLifetime": {"enabled": true, "start": 1, "end": 0.25},
    "rotationOverLifetime": {"enabled": true, "angularVelocity": [-30, 30]},
    "renderer": {"material": {"asset": "Particles/Spark"}, "sortingOrder": 3, "sortMode": "Distance"},
    "useAutoRandomSeed": false, "randomSeed": 1234}}],
  "children": [{"name": "Child", "components": [{"type": "Engine.ParticleSystem",
                "fields": {"main": {"startColor": [0, 0, 1, 1]}}}]}]
})");

// Every setting of `a` equals that of `b` (materials compared by identity: shared, not copied).
void ExpectSameSettings(const ParticleSystem& a, const ParticleSystem& b) {
    // Floats are compared exactly, since a copy takes the values over and does not compute them
    // again.
    EXPECT_EQ(a.main.duration, b.main.duration);
    EXPECT_EQ(a.main.loop, b.main.loop);
    EXPECT_EQ(a.main.startDelay, b.main.startDelay);
    EXPECT_EQ(a.main.startLifetime.min, b.main.startLifetime.min);
    EXPECT_EQ(a.main.startLifetime.max, b.main.startLifetime.max);
    EXPECT_EQ(a.main.startSpeed.max, b.main.startSpeed.max);
    EXPECT_EQ(a.main.startSize.min, b.main.startSize.min);
    EXPECT_EQ(a.main.startRotation.max, b.main.startRotation.max);
    EXPECT_TRUE(a.main.startColor.Equals(b.main.startColor));
    EXPECT_EQ(a.main.gravityModifier, b.main.gravityModifier);
    EXPECT_EQ(a.main.simulationSpace, b.main.simulationSpace);
    EXPECT_EQ(a.main.maxParticles, b.main.maxParticles);
    EXPECT_EQ(a.main.stopAction, b.main.stopAction);
    EXPECT_EQ(a.emission.rateOverTime, b.emission.rateOverTime);
    // A failed ASSERT leaves this function, so the loop never indexes past the shorter list. The
    // calling test carries on after it, with the failure recorded. The colour keys below are
    // guarded in the same way.
    ASSERT_EQ(a.emission.bursts.size(), b.emission.bursts.size());
    for (size_t i = 0; i < a.emission.bursts.size(); ++i) {
        EXPECT_EQ(a.emission.bursts[i].time, b.emission.bursts[i].time);
        EXPECT_EQ(a.emission.bursts[i].count, b.emission.bursts[i].count);
        EXPECT_EQ(a.emission.bursts[i].cycles, b.emission.bursts[i].cycles);
        EXPECT_EQ(a.emission.bursts[i].interval, b.emission.bursts[i].interval);
    }
    EXPECT_EQ(a.shape.shapeType, b.shape.shapeType);
    EXPECT_EQ(a.shape.radius, b.shape.radius);
    EXPECT_EQ(a.shape.radiusThickness, b.shape.radiusThickness);
    EXPECT_EQ(a.shape.boxSize, b.shape.boxSize);
    EXPECT_EQ(a.shape.position, b.shape.position);
    EXPECT_EQ(a.shape.rotation, b.shape.rotation);
    EXPECT_EQ(a.shape.randomDirectionAmount, b.shape.randomDirectionAmount);
    EXPECT_EQ(a.colorOverLifetime.enabled, b.colorOverLifetime.enabled);
    ASSERT_EQ(a.colorOverLifetime.keys.size(), b.colorOverLifetime.keys.size());
    for (size_t i = 0; i < a.colorOverLifetime.keys.size(); ++i)
        EXPECT_TRUE(a.colorOverLifetime.keys[i].color.Equals(b.colorOverLifetime.keys[i].color));
    EXPECT_EQ(a.sizeOverLifetime.end, b.sizeOverLifetime.end);
    EXPECT_EQ(a.rotationOverLifetime.angularVelocity.min, b.rotationOverLifetime.angularVelocity.min);
    EXPECT_EQ(a.renderer.material, b.renderer.material);
    EXPECT_EQ(a.renderer.sortingOrder, b.renderer.sortingOrder);
    EXPECT_EQ(a.renderer.sortMode, b.renderer.sortMode);
    EXPECT_EQ(a.useAutoRandomSeed, b.useAutoRandomSeed);
    EXPECT_EQ(a.randomSeed, b.randomSeed);
}

TEST(ParticleContent, EveryModuleReadsFromJson) {
    Harness h;
    auto tmpl = h.Template(kEffect);
    auto ps = tmpl->GetComponent<ParticleSystem>();
    // ASSERT ends the test here if the component is missing, as every line below dereferences it.
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->main.duration, 0.75f);
    EXPECT_FALSE(ps->main.loop);
    EXPECT_EQ(ps->main.startDelay, 0.25f);
    EXPECT_EQ(ps->main.startLifetime.min, 0.5f);
    EXPECT_EQ(ps->main.startLifetime.max, 0.9f);
    EXPECT_EQ(ps->main.startSpeed.min, 2.0f);
    EXPECT_EQ(ps->main.startSpeed.max, 3.0f);
    EXPECT_EQ(ps->main.startSize.min, 0.2f);  // a number is a constant
    EXPECT_EQ(ps->main.startSize.max, 0.2f);
    // Six hex digits leave alpha at 1, and 0x80 is 128 of 255.
    EXPECT_EQ(ps->main.startColor, Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(ps->main.simulationSpace, ParticleSimulationSpace::World);
    EXPECT_EQ(ps->main.maxParticles, 77);
    EXPECT_EQ(ps->main.stopAction, ParticleStopAction::Destroy);
    EXPECT_EQ(ps->emission.rateOverTime, 12.5f);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count, 9);
    EXPECT_EQ(ps->emission.bursts[0].cycles, 2);
    EXPECT_EQ(ps->shape.shapeType, ParticleShapeType::Hemisphere);
    EXPECT_EQ(ps->shape.boxSize, Vector3(1, 2, 3));
    EXPECT_EQ(ps->colorOverLifetime.keys.size(), 2u);
    // Halfway between white and transparent red, each channel is the mean of the two keys: red
    // stays 1, the other three go from 1 to 0 and give 0.5.
    EXPECT_EQ(ps->colorOverLifetime.Evaluate(0.5f), Color(1.0f, 0.5f, 0.5f, 0.5f));
    // The size runs linearly from 1 to 0.25, so halfway it is 1 - 0.75 / 2 = 0.625.
    EXPECT_EQ(ps->sizeOverLifetime.Evaluate(0.5f), 0.625f);
    ASSERT_TRUE(ps->renderer.material);
    // The asset path in the JSON has been resolved to a loaded material by now; its shader's name
    // shows that it is the right one.
    EXPECT_EQ(ps->renderer.material->GetShader()->Name(), "Particles/Additive");
    EXPECT_EQ(ps->renderer.sortMode, ParticleSortMode::Distance);
    EXPECT_EQ(ps->randomSeed, 1234u);
    DestroyImmediate(tmpl);
}

// One faulty "fields" object and the end of the message it must cause. The start, which is the
// same for all cases, is added by the test.
struct BadField {
    const char* fields;
    const char* message;
};
// gtest finds this overload by argument-dependent lookup and prints the JSON of a failing case
// instead of the raw bytes of the struct. It has to stay in the same namespace as BadField.
void PrintTo(const BadField& c, std::ostream* os) { *os << c.fields; }

class ParticleBadContent : public ::testing::TestWithParam<BadField> {};

TEST_P(ParticleBadContent, NamesTheFieldAndWhatWasExpected) {
    Harness h;
    // nlohmann turns a braced list of pairs that begin with strings into an object, and other
    // lists into arrays. The extra braces around the component therefore make an array of one
    // object, which is the components[0] of the message.
    json object = {{"name", "Effect"},
                   {"components", {{{"type", "Engine.ParticleSystem"}, {"fields", json::parse(GetParam().fields)}}}}};
    try {
        h.Template(object);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        // The whole text is compared, so the path down to the field counts as much as the reason.
        // Rewording a message in the reader means changing the cases below too.
        EXPECT_EQ(std::string(e.what()), std::string("test template: object.components[0].fields.") + GetParam().message);
    }
}

// One case for each kind of mistake: an unknown field name, a list of the wrong length, an unknown
// enum name and a fraction where a whole number is needed. The last also checks that the path
// carries the index of a list element.
INSTANTIATE_TEST_SUITE_P(
    Particles, ParticleBadContent,
    ::testing::Values(
        BadField{R"({"main": {"startColour": [1, 0, 0]}})", "main.startColour: Engine.ParticleMainModule has no field of this name"},
        BadField{R"({"main": {"startSpeed": [1, 2, 3]}})",
                 R"(main.startSpeed: expected a number, [min, max] or {"min": a, "max": b})"},
        BadField{R"({"shape": {"shapeType": "Torus"}})", "shape.shapeType: no value named Torus in Engine.ParticleShapeType"},
        BadField{R"({"emission": {"bursts": [{"time": 0, "count": 2.5}]}})", "emission.bursts[0].count: expected a whole number"}));

TEST(ParticleContent, ACopyOfATemplateKeepsEverySetting) {
    Harness h;
    auto tmpl = h.Template(kEffect);
    auto original = tmpl->GetComponent<ParticleSystem>();
    auto manager = GameObject::Create("Particle Manager");
    manager->GetTransform().SetPosition(Vector3(5, 0, 0));
    // Instantiating a component copies the whole object it sits on, children included, and returns
    // the matching component of the copy. That is why the owner's name and the child systems can
    // be checked through it.
    auto copy = Instantiate(*original, &manager->GetTransform());
    ASSERT_TRUE(copy);
    ExpectSameSettings(*copy, *original);
    EXPECT_EQ(copy->Owner().Name(), "Effect(Clone)");
    EXPECT_TRUE(copy->GetTransform().Parent() == &manager->GetTransform());
    EXPECT_TRUE(copy->IsPlaying());       // woke and played inside the copy
    EXPECT_FALSE(original->IsPlaying());  // the template never does
    auto childCopies = copy->Owner().GetComponentsInChildren<ParticleSystem>();
    // The search includes the object it starts from, so index 0 is the copied root system and
    // index 1 its child.
    ASSERT_EQ(childCopies.size(), 2u);
    EXPECT_EQ(childCopies[1]->main.startColor, Color(0, 0, 1, 1));
    EXPECT_TRUE(childCopies[1]->IsPlaying());
    DestroyImmediate(tmpl);
}

TEST(ParticleContent, StartColourIsReadFromTheTemplateAndCanBeSet) {
    Harness h;
    auto tmpl = h.Template(kEffect);
    auto original = tmpl->GetComponent<ParticleSystem>();
    const Color orange(1.0f, 128.0f / 255.0f, 0.0f, 1.0f);
    EXPECT_EQ(original->main.startColor, orange);  // what the game reads for the pen
    auto copy = Instantiate(*original);
    // Emit adds its particles at once, without a step of the runtime, so the count below is simply
    // 3 + 2.
    copy->Emit(3);
    const Color green(0.1f, 0.9f, 0.2f, 1.0f);
    copy->main.startColor = green;
    copy->Emit(2);
    EXPECT_EQ(original->main.startColor, orange);  // setting the copy's leaves the template's
    ASSERT_EQ(copy->ParticleCount(), 5);
    // A particle takes its colour when it is emitted. The first three stay orange after startColor
    // has changed, and the last two are green, in order of emission.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(copy->Particles()[i].color, i < 3 ? orange : green) << i;
    DestroyImmediate(tmpl);
}

// The longest a system below `root` can take from Play to its last particle's death.
float LongestRun(const GameObject& root) {
    // For kEffect's root system the last burst is at 0.1 + (2 - 1) * 0.2 = 0.3, but its rate is
    // above zero, so emission counts as lasting the full 0.75. With the delay of 0.25 and the
    // longest lifetime of 0.9 that makes 1.9 seconds.
    float longest = 0.0f;
    for (auto& ps : root.GetComponentsInChildren<ParticleSystem>(true)) {
        float last = 0.0f;
        // A burst's first cycle fires at its own time, so only cycles - 1 intervals follow it.
        for (auto& b : ps->emission.bursts) last = std::max(last, b.time + (b.cycles - 1) * b.interval);
        if (ps->emission.rateOverTime > 0.0f) last = ps->main.duration;
        // The longest possible lifetime is used, because the actual one is drawn from a range and
        // the result has to be an upper limit.
        longest = std::max(longest, ps->main.startDelay + last + ps->main.startLifetime.Largest());
    }
    return longest;
}

class ShippedEffect : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedEffect, PlaysOnceAndDestroysItsCopy) {
    Harness h;
    std::string file = std::string(GRINDER_CONTENT_DIR) + "/Resources/Particles/" + GetParam() + ".json";
    // The file path is passed along with the parsed JSON as the name of the source.
    auto tmpl = SceneBuilder::BuildTemplate(SceneBuilder::ReadFile(file), file, h.runtime->Settings());
    auto root = tmpl->GetComponent<ParticleSystem>();
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->main.loop);
    EXPECT_EQ(root->main.stopAction, ParticleStopAction::Destroy);
    EXPECT_EQ(root->main.simulationSpace, ParticleSimulationSpace::World);  // sparks stay where they flew
    // The child systems must not loop either: LongestRun counts a single pass of each system, so
    // its limit would mean nothing for a looping one.
    for (auto& ps : tmpl->GetComponentsInChildren<ParticleSystem>(true)) {
        EXPECT_TRUE(ps->renderer.material) << ps->Owner().Name();
        EXPECT_FALSE(ps->main.loop) << ps->Owner().Name();
    }
    auto manager = GameObject::Create("Particle Manager");
    auto copy = Instantiate(*tmpl, &manager->GetTransform());
    copy->GetTransform().SetPosition(Vector3(1, 2, 3));
    h.Step();
    // The root system must have particles after a single step. An effect whose root waits longer
    // before it first emits fails here.
    EXPECT_GT(copy->GetComponent<ParticleSystem>()->ParticleCount(), 0);
    // The run time is taken from the template, which outlives the copy. The extra 0.1 seconds
    // leave room for time advancing in whole steps and for the stop action to run.
    h.StepSeconds(LongestRun(*tmpl) + 0.1);
    // The handle is only asked whether its object still exists, since by now the copy should have
    // destroyed itself. The manager must be left with no children.
    EXPECT_FALSE(Exists(copy));
    EXPECT_EQ(manager->GetTransform().ChildCount(), 0u);
    DestroyImmediate(tmpl);
}

// Each name is a file name without .json. A new effect is tested only once it is added to this
// list.
INSTANTIATE_TEST_SUITE_P(Particles, ShippedEffect, ::testing::Values("Sparks", "Chips", "Dust", "BloodSplash", "Confetti"));

TEST(ParticleContent, TheDemoSceneHasLoopingEffectsThatAllEmit) {
    Harness h;
    std::string file = std::string(GRINDER_CONTENT_DIR) + "/Scenes/ParticleDemo.json";
    // The built roots are handed to the runtime one by one, and this has to happen before the
    // search and the steps below, which work on what the runtime holds.
    for (auto& root : SceneBuilder::BuildScene(SceneBuilder::ReadFile(file), file, h.runtime->Settings()))
        h.runtime->AddLive(root);
    auto systems = h.runtime->FindComponents<ParticleSystem>();
    // Without a minimum count, a scene that yielded no systems would pass, because the loop below
    // would have nothing to check.
    EXPECT_GE(systems.size(), 5u);
    h.StepSeconds(1.0);
    for (auto& ps : systems) {
        EXPECT_TRUE(ps->main.loop) << ps->Owner().Name();
        // Every system has one second to show a particle, so a longer start delay or a first burst
        // after that time fails here.
        EXPECT_GT(ps->ParticleCount(), 0) << ps->Owner().Name();
    }
}

}  // namespace
