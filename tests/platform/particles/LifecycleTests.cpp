// Playing, stopping and ending: stop actions, copies that clean up after themselves, and systems
// that must not run while their object is inactive.
#include "tests/platform/particles/ParticleHarness.h"

#include <gtest/gtest.h>

using namespace Engine;
using ParticleTest::Harness;

namespace {

// Non-looping, 1 s of emission at 10 per second, each particle living 0.5 s: the last one is born
// at 1 s (frame 60) and is gone at 1.5 s (frame 90), duration + lifetime.
void OneSecondOfEmission(ParticleSystem& s, ParticleStopAction action) {
    s.main.duration = 1.0f;
    s.main.loop = false;
    s.main.startLifetime = 0.5f;
    s.main.stopAction = action;
    s.emission.rateOverTime = 10.0f;
}

TEST(ParticleStopAction, DestroyRemovesTheObjectOnceDurationAndLifetimeHavePassed) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) { OneSecondOfEmission(s, ParticleStopAction::Destroy); });
    auto go = ps->GetGameObject();
    h.StepSeconds(0.95);
    EXPECT_TRUE(ps->IsPlaying());
    // 57 + 6 = 63 frames, or 1.05 s: just past the cycle, while the last particle has until frame
    // 90.
    h.StepSeconds(0.1);
    EXPECT_FALSE(ps->IsPlaying());  // the cycle is over,
    EXPECT_TRUE(ps->IsEffectAlive());     // its particles are not
    EXPECT_TRUE(Exists(go));
    // The checks at frames 87 and 93 sit three frames either side of the last death at frame 90,
    // which leaves room for rounding in the accumulated time.
    h.Step(87 - 63);
    EXPECT_TRUE(Exists(go));
    h.Step(93 - 87);
    // go and ps are shared pointers that keep the memory allocated, so Exists can still be asked
    // about destroyed objects.
    EXPECT_FALSE(Exists(go));
    EXPECT_FALSE(Exists(ps));
}

TEST(ParticleStopAction, DisableDeactivatesTheObjectAndPlayOnAwakeStartsItAgain) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) { OneSecondOfEmission(s, ParticleStopAction::Disable); });
    auto go = ps->GetGameObject();
    // 96 frames, past frame 90 where the last particle ends and the stop action becomes due.
    h.StepSeconds(1.6);
    EXPECT_TRUE(Exists(go));
    EXPECT_FALSE(go->ActiveSelf());
    go->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    h.StepSeconds(0.25);
    EXPECT_EQ(ps->ParticleCount(), 2);  // a new cycle: born at 0.1 and 0.2 s
}

TEST(ParticleStopAction, NoneLeavesAStoppedSystem) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) { OneSecondOfEmission(s, ParticleStopAction::None); });
    h.StepSeconds(1.6);
    EXPECT_TRUE(Exists(ps));
    EXPECT_TRUE(ps->Owner().ActiveSelf());
    EXPECT_TRUE(ps->IsStopped());
}

TEST(ParticleStopAction, WaitsForTheSystemsBelowIt) {
    Harness h;
    auto tmpl = GameObject::CreateTemplate("Splash");
    auto parent = tmpl->AddComponent<ParticleSystem>();
    parent->main.loop = false;
    parent->main.duration = 0.1f;
    parent->main.startLifetime = 0.2f;
    parent->main.stopAction = ParticleStopAction::Destroy;
    parent->emission.rateOverTime = 0;
    parent->emission.bursts = {{0.0f, 3, 1, 0.01f}};
    auto childObject = GameObject::CreateTemplate("Mist");
    childObject->GetTransform().SetParent(&tmpl->GetTransform(), false);
    auto child = childObject->AddComponent<ParticleSystem>();
    // This copies the whole module, so the overrides of lifetime and stop action have to follow
    // it. With None on the child, its removal at the end must come from the parent's Destroy.
    child->main = parent->main;
    child->main.startLifetime = 1.0f;
    child->main.stopAction = ParticleStopAction::None;
    child->emission = parent->emission;
    // Play on awake begins here, so the hierarchy and the settings must be complete by now.
    h.runtime->AddLive(tmpl);

    // The parent's own effect is over by 0.3 s, while the child's burst lives until 1 s. At 0.5 s
    // the object must therefore still stand, and at 1.1 s both are gone.
    h.StepSeconds(0.5);
    EXPECT_EQ(parent->ParticleCount(), 0);
    EXPECT_EQ(child->ParticleCount(), 3);
    EXPECT_TRUE(Exists(tmpl));
    h.StepSeconds(0.6);
    EXPECT_FALSE(Exists(tmpl));
    EXPECT_FALSE(Exists(child));
}

TEST(ParticleStopAction, CopiesSpawnedEveryPhysicsStepDoNotPileUp) {
    Harness h;
    auto effect = GameObject::CreateTemplate("Sparks");
    auto ps = effect->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.1f;
    ps->main.startLifetime = ParticleMinMax(0.1f, 0.25f);
    ps->main.stopAction = ParticleStopAction::Destroy;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.0f, 5, 1, 0.01f}};
    auto manager = GameObject::Create("Particle Manager");
    // The spawner captures these locals by reference and stays installed in the runtime, so this
    // flag is what ends the spawning, and no frame may run once the test body has returned.
    bool spawning = true;
    int spawned = 0;
    // After the physics step, where a contact hook would spawn effects.
    h.runtime->AddSystem({FramePhase::FixedStep, FrameSlots::Physics.order + 1, "spawner"}, [&] {
        if (!spawning) return;
        auto copy = Instantiate(*effect, &manager->GetTransform());
        copy->GetTransform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
        ++spawned;
    });
    h.StepSeconds(2.0);
    EXPECT_EQ(spawned, 100);  // one per 0.02 s step
    // Only the copies of the last 0.35 s (duration + longest lifetime) can still be there.
    EXPECT_LE(manager->GetTransform().ChildCount(), 19u);
    // The upper bound is 0.35 / 0.02 = 17.5, rounded up to 18, with one to spare. The lower bound
    // comes from the 0.1 s cycle: it spans five fixed steps, so the five newest copies cannot have
    // finished.
    EXPECT_GE(manager->GetTransform().ChildCount(), 5u);
    spawning = false;
    // 0.5 s exceeds the 0.35 s a copy can last, so even the last one has removed itself.
    h.StepSeconds(0.5);
    EXPECT_EQ(manager->GetTransform().ChildCount(), 0u);
    EXPECT_TRUE(ParticleSystem::ActiveSystems().empty());
    DestroyImmediate(effect);
}

TEST(ParticleControl, StopEndsEmissionAndLetsParticlesLiveOn) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) {
        s.main.startLifetime = 1.0f;
        s.emission.rateOverTime = 20;
    });
    h.StepSeconds(0.5);
    // At 20 per second one particle is born every 3 frames, in frames 3 to 30.
    ASSERT_EQ(ps->ParticleCount(), 10);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    h.Step(49);  // frame 79: those born in frames 3, 6, ... 18 have lived their second
    // Left are those born in frames 21, 24, 27 and 30, the oldest now 58 frames old. The 18 frames
    // that follow reach frame 97, past frame 90 where the youngest ends.
    EXPECT_EQ(ps->ParticleCount(), 4);
    h.StepSeconds(0.3);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsEffectAlive());
}

TEST(ParticleControl, StopAndClearEmptiesAtOnceAndPlayStartsANewCycle) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) {
        s.main.duration = 1.0f;
        s.emission.bursts = {{0.0f, 7, 1, 0.01f}};
    });
    h.StepSeconds(0.5);
    EXPECT_NEAR(ps->CycleTime(), 0.5f, 1e-4f);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsStopped());
    ps->Play();
    // One frame is enough because Play begins the cycle anew. Going on from 0.5 s, the burst at 0
    // s could not come round before the 1 s cycle repeats.
    h.Step();
    EXPECT_EQ(ps->ParticleCount(), 7);  // the burst at 0 s fired again
}

TEST(ParticleControl, PauseFreezesEverythingUntilPlay) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) {
        s.main.startLifetime = 0.5f;
        s.emission.rateOverTime = 10;
    });
    h.StepSeconds(0.45);
    ps->Pause();
    int count = ps->ParticleCount();
    float time = ps->CycleTime();
    // Longer than the 0.5 s lifetime, so particles that went on ageing would show up as a lower
    // count.
    h.StepSeconds(2.0);
    EXPECT_TRUE(ps->IsPaused());
    EXPECT_EQ(ps->ParticleCount(), count);
    EXPECT_EQ(ps->CycleTime(), time);
    ps->Simulate(0.1f);  // stepping by hand works on a paused system and leaves it paused
    EXPECT_NEAR(ps->CycleTime(), time + 0.1f, 1e-4f);
    EXPECT_TRUE(ps->IsPaused());
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    h.StepSeconds(0.1);
    // 0.1 s from Simulate plus 6 frames after Play; the 2 s spent paused are not made up.
    EXPECT_NEAR(ps->CycleTime(), time + 0.2f, 1e-4f);
}

TEST(ParticleControl, ClearRemovesParticlesButKeepsPlaying) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) { s.emission.rateOverTime = 10; });
    h.StepSeconds(0.5);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying());
    // Emission goes on after the clear, and another 0.5 s at 10 per second brings 5 new particles.
    h.StepSeconds(0.5);
    EXPECT_EQ(ps->ParticleCount(), 5);
}

TEST(ParticleControl, PlayWithChildrenReachesTheSystemsBelow) {
    Harness h;
    auto tmpl = GameObject::CreateTemplate("Root");
    auto root = tmpl->AddComponent<ParticleSystem>();
    // Both systems must stay silent on awake, or AddLive would start them and the checks on Play
    // would prove nothing.
    root->main.playOnAwake = false;
    auto childObject = GameObject::CreateTemplate("Child");
    childObject->GetTransform().SetParent(&tmpl->GetTransform(), false);
    auto child = childObject->AddComponent<ParticleSystem>();
    child->main.playOnAwake = false;
    h.runtime->AddLive(tmpl);
    EXPECT_FALSE(root->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    root->Play(false);
    EXPECT_FALSE(child->IsPlaying());
    // The root is already playing here, and Play still has to reach the child.
    root->Play();
    EXPECT_TRUE(child->IsPlaying());
    root->Stop(false);
    EXPECT_FALSE(root->IsPlaying());
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(root->IsEffectAlive());  // through its child
    // No frame has run, so the root holds no particles of its own, and once stopped it counts as
    // alive just through its child.
    EXPECT_FALSE(root->IsEffectAlive(false));
}

TEST(ParticleActivity, SystemsOnInactiveObjectsDoNotSimulate) {
    Harness h;
    auto parent = GameObject::Create("Parent");
    // The parent is inactive before the effect is attached, so SetParent places the effect under
    // it without waking it.
    parent->SetActive(false);
    auto tmpl = GameObject::CreateTemplate("Effect");
    auto ps = tmpl->AddComponent<ParticleSystem>();
    // Set by hand because this test does not go through Make. Nothing dies, so the count is what
    // was emitted.
    ps->main.startLifetime = 100.0f;
    ps->emission.rateOverTime = 10;
    tmpl->GetTransform().SetParent(&parent->GetTransform(), false);
    h.StepSeconds(1.0);
    EXPECT_FALSE(ps->IsPlaying());  // it never woke
    EXPECT_EQ(ps->ParticleCount(), 0);
    parent->SetActive(true);
    h.StepSeconds(0.5);
    EXPECT_EQ(ps->ParticleCount(), 5);
    parent->SetActive(false);
    h.StepSeconds(1.0);
    EXPECT_EQ(ps->ParticleCount(), 5);
    // The time spent inactive, 1 s before waking and 1 s after, is missing from the cycle time.
    EXPECT_NEAR(ps->CycleTime(), 0.5f, 1e-4f);
    EXPECT_TRUE(ParticleSystem::ActiveSystems().empty());
    parent->SetActive(true);  // goes on where it was
    h.StepSeconds(0.5);
    EXPECT_EQ(ps->ParticleCount(), 10);
}

TEST(ParticleActivity, DisabledSystemsDoNotSimulate) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) { s.emission.rateOverTime = 10; });
    h.StepSeconds(0.5);
    ps->SetEnabled(false);
    // At 10 per second this would add 10 particles if the disabled system still ran.
    h.StepSeconds(1.0);
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->SetEnabled(true);
    h.StepSeconds(0.5);
    EXPECT_EQ(ps->ParticleCount(), 10);
}

TEST(ParticleActivity, TemplatesNeverPlay) {
    Harness h;
    auto tmpl = GameObject::CreateTemplate("Effect");
    auto ps = tmpl->AddComponent<ParticleSystem>();
    // Had the template played, 1 s at this rate would leave plenty of particles to see.
    ps->emission.rateOverTime = 100;
    h.StepSeconds(1.0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0);
    // Given a component, Instantiate returns the matching component of the copy, which plays
    // without AddLive or a frame step.
    auto copy = Instantiate(*ps);
    EXPECT_TRUE(copy->IsPlaying());  // the copy wakes inside Instantiate
    DestroyImmediate(tmpl);
}

}  // namespace
