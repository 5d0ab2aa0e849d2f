// How many particles a system emits and how long they live, stepped at 1/60 s frames.
#include "tests/platform/particles/ParticleHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace Engine;
using ParticleTest::Harness;

namespace {

struct EmissionCase {
    const char* name;
    float duration;
    bool loop;
    float startDelay;
    float rate;
    std::vector<ParticleBurst> bursts;
    int maxParticles;
    double seconds;
    int expected;
};
// googletest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const EmissionCase& c, std::ostream* os) { *os << c.name; }

class Emission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(Emission, CountsAfterFixedFrames) {
    const EmissionCase& c = GetParam();
    Harness h;
    auto ps = h.Make([&](ParticleSystem& s) {
        s.main.duration = c.duration;
        s.main.loop = c.loop;
        s.main.startDelay = c.startDelay;
        s.main.maxParticles = c.maxParticles;
        s.emission.rateOverTime = c.rate;
        s.emission.bursts = c.bursts;
    });
    h.StepSeconds(c.seconds);
    EXPECT_EQ(ps->ParticleCount(), c.expected);
}

// Particles live 100 s here, so every count is the number emitted so far.
INSTANTIATE_TEST_SUITE_P(
    Particles, Emission,
    ::testing::Values(
        EmissionCase{"BurstAtTheStartFiresInTheFirstFrame", 1, false, 0, 0, {{0.0f, 30, 1, 0.01f}}, 1000, 1.0 / 60, 30},
        EmissionCase{"BurstWaitsForItsTime", 1, false, 0, 0, {{0.5f, 5, 1, 0.01f}}, 1000, 0.45, 0},
        EmissionCase{"BurstFiresAtItsTime", 1, false, 0, 0, {{0.5f, 5, 1, 0.01f}}, 1000, 0.55, 5},
        EmissionCase{"BurstCyclesFireAtTheirInterval", 1, false, 0, 0, {{0.5f, 5, 3, 0.1f}}, 1000, 0.65, 10},
        EmissionCase{"AllBurstCyclesFire", 1, false, 0, 0, {{0.5f, 5, 3, 0.1f}}, 1000, 0.9, 15},
        EmissionCase{"TwoBurstsAddUp", 1, false, 0, 0, {{0.0f, 4, 1, 0.01f}, {0.2f, 6, 1, 0.01f}}, 1000, 0.5, 10},
        EmissionCase{"RateTenOverOneSecond", 5, true, 0, 10, {}, 1000, 1.0, 10},
        EmissionCase{"RateThirtyOverHalfASecond", 5, true, 0, 30, {}, 1000, 0.5, 15},
        EmissionCase{"RateSevenOverTwoSeconds", 5, true, 0, 7, {}, 1000, 2.0, 14},
        EmissionCase{"RateStopsAtTheEndOfANonLoopingCycle", 0.5f, false, 0, 20, {}, 1000, 2.0, 10},
        EmissionCase{"RateGoesOnAcrossLoopingCycles", 0.5f, true, 0, 20, {}, 1000, 2.0, 40},
        EmissionCase{"BurstRepeatsEveryLoopingCycle", 1, true, 0, 0, {{0.0f, 4, 1, 0.01f}}, 1000, 2.5, 12},
        EmissionCase{"BurstAndRateTogether", 2, false, 0, 10, {{0.0f, 5, 1, 0.01f}}, 1000, 1.0, 15},
        EmissionCase{"MaxParticlesCapsABurst", 1, false, 0, 0, {{0.0f, 50, 1, 0.01f}}, 20, 0.5, 20},
        EmissionCase{"MaxParticlesCapsTheRate", 5, true, 0, 100, {}, 30, 1.0, 30},
        EmissionCase{"StartDelayHoldsTheFirstBurst", 1, false, 0.5f, 0, {{0.0f, 6, 1, 0.01f}}, 1000, 0.4, 0},
        EmissionCase{"StartDelayThenTheBurst", 1, false, 0.5f, 0, {{0.0f, 6, 1, 0.01f}}, 1000, 0.6, 6},
        EmissionCase{"StartDelayShiftsTheRate", 5, true, 0.5f, 10, {}, 1000, 1.5, 10}),
    [](const ::testing::TestParamInfo<EmissionCase>& info) { return std::string(info.param.name); });

TEST(Particles, DisabledEmissionEmitsNothing) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) {
        // Rate and burst are both set, so a count of zero shows that the switch holds back the two
        // of them.
        s.emission.enabled = false;
        s.emission.rateOverTime = 50;
        s.emission.bursts = {{0.0f, 10, 1, 0.01f}};
    });
    h.StepSeconds(1.0);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Emit(3);  // explicit emission still works
    EXPECT_EQ(ps->ParticleCount(), 3);
}

TEST(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) {
        s.main.startLifetime = 1.0f;
        s.main.duration = 0.2f;
        s.main.loop = false;
        s.emission.bursts = {{0.0f, 10, 1, 0.01f}};
    });
    // 57 frames: the 0.2 s cycle is long over, but the particles keep the effect alive. Six more
    // frames reach 1.05 s, past the 1 s lifetime, and the system then reports itself stopped.
    h.StepSeconds(0.95);
    EXPECT_EQ(ps->ParticleCount(), 10);
    EXPECT_TRUE(ps->IsEffectAlive());
    h.StepSeconds(0.1);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsEffectAlive());
    EXPECT_TRUE(ps->IsStopped());
}

TEST(Particles, LifetimesDrawnFromARangeEndWithinIt) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) {
        s.main.startLifetime = ParticleMinMax(0.5f, 1.5f);
        s.main.duration = 0.2f;
        s.main.loop = false;
        s.emission.bursts = {{0.0f, 40, 1, 0.01f}};
    });
    h.StepSeconds(0.45);
    EXPECT_EQ(ps->ParticleCount(), 40);  // none lives less than 0.5 s
    for (const Particle& p : ps->Particles()) {
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LT(p.lifetime, 1.5f);
    }
    // 27 + 33 frames make 1 s, the middle of the range. The harness resets the automatic seeds, so
    // the split between dead and living is the same on each run.
    h.StepSeconds(0.55);
    EXPECT_GT(ps->ParticleCount(), 0);  // some of the 40 outlive 1 s, some do not
    EXPECT_LT(ps->ParticleCount(), 40);
    h.StepSeconds(0.55);
    EXPECT_EQ(ps->ParticleCount(), 0);  // none lives 1.5 s
}

TEST(Particles, EachParticleAgesFromItsOwnBirth) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) {
        s.main.startLifetime = 0.5f;
        s.emission.rateOverTime = 1.0f;  // one at 1 s, the next at 2 s
    });
    h.StepSeconds(0.9);
    EXPECT_EQ(ps->ParticleCount(), 0);
    h.StepSeconds(0.3);
    ASSERT_EQ(ps->ParticleCount(), 1);
    // 54 + 18 frames is 1.2 s, 0.2 s after the birth at 1 s. The tolerance is a little over one
    // frame, 0.0167 s.
    EXPECT_NEAR(ps->Particles()[0].age, 0.2f, 0.02f);
    h.StepSeconds(0.4);  // 1.6 s: born at 1 s, lived 0.5 s
    EXPECT_EQ(ps->ParticleCount(), 0);
}

// Semi-implicit Euler from rest under gravity g in n equal steps h over T = n h:
// v = g T and y = g h^2 n (n + 1) / 2. A frame longer than 0.03 s is split into equal steps of
// at most 0.03 s, so the drop shows how many steps ran.
struct StepCase {
    float frame;
    int steps;
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "a frame of " << c.frame << " s in " << c.steps << (c.steps == 1 ? " step" : " steps");
}

class StepCap : public ::testing::TestWithParam<StepCase> {};

// The expected step count is the frame divided by 0.03 and rounded up: 0.031 needs 2, 0.1 needs 4
// and a third of a second needs 12. Final velocity and age come out the same for any count, so the
// position is what tells the counts apart.
TEST_P(StepCap, LongFramesAreSplitIntoStepsOfAtMost30Milliseconds) {
    const StepCase& c = GetParam();
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) {
        s.main.gravityModifier = 1.0f;
        s.main.simulationSpace = ParticleSimulationSpace::World;
        // Without a shape the particle starts at the emitter, here the origin, and Make gives it
        // no speed, so its height is the drop itself.
        s.shape.enabled = false;
    });
    ps->Emit(1);
    ps->Simulate(c.frame);
    ASSERT_EQ(ps->ParticleCount(), 1);
    const double g = -9.81, step = c.frame / c.steps;
    // For 0.1 s in 4 steps of 0.025 s this is -9.81 * 0.000625 * 10 = -0.0613. A single step would
    // give -0.0981, far outside the tolerance.
    const double drop = g * step * step * c.steps * (c.steps + 1) / 2.0;
    EXPECT_NEAR(ps->Particles()[0].position.y, drop, 1e-5);
    EXPECT_NEAR(ps->Particles()[0].velocity.y, g * c.frame, 1e-5);
    EXPECT_NEAR(ps->Particles()[0].age, c.frame, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Particles, StepCap,
                         ::testing::Values(StepCase{0.01f, 1}, StepCase{0.03f, 1}, StepCase{0.031f, 2},
                                           StepCase{0.1f, 4}, StepCase{1.0f / 3.0f, 12}));

TEST(Particles, TheFrameSystemUsesTheScaledFrameDelta) {
    Harness h;
    auto ps = h.Make([](ParticleSystem& s) {
        s.main.gravityModifier = 1.0f;
        s.main.simulationSpace = ParticleSimulationSpace::World;
        s.shape.enabled = false;
    });
    ps->Emit(1);
    h.runtime->RunFrame(0.1);  // four steps of 0.025 s
    // The factor 10 is n (n + 1) / 2 for n = 4.
    EXPECT_NEAR(ps->Particles()[0].position.y, -9.81 * 0.025 * 0.025 * 10, 1e-5);
    // A scale of zero turns the second frame's delta into zero, so the age must stay at the 0.1 s
    // of the first frame.
    h.runtime->Time().timeScale = 0.0f;
    h.runtime->RunFrame(0.1);
    EXPECT_NEAR(ps->Particles()[0].age, 0.1f, 1e-6);  // paused game time: nothing moves
}

}  // namespace
