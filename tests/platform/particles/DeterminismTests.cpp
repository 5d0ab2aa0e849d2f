// Particle effects repeat exactly from a seed, and never draw from the game's shared generator.
#include "platform/services/Random.h"
#include "tests/platform/particles/ParticleHarness.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Engine;
using ParticleTest::Harness;

namespace {

// Random in every per-particle value: lifetime, speed, size, rotation, spin and the shape.
void Spray(ParticleSystem& s) {
    s.main.startLifetime = ParticleMinMax(1.0f, 3.0f);
    s.main.startSpeed = ParticleMinMax(1.0f, 4.0f);
    s.main.startSize = ParticleMinMax(0.1f, 0.3f);
    s.main.startRotation = ParticleMinMax(0.0f, 360.0f);
    s.main.gravityModifier = 0.5f;
    s.rotationOverLifetime.enabled = true;
    s.rotationOverLifetime.angularVelocity = ParticleMinMax(-90.0f, 90.0f);
    s.shape.shapeType = ParticleShapeType::Sphere;
    s.shape.radius = 0.5f;
    s.emission.rateOverTime = 40.0f;
    s.emission.bursts = {{0.0f, 20, 1, 0.01f}};
}

// The counts are compared first because memcmp takes its length from a alone and would read past
// the end of a shorter b. It looks at raw bytes, so 0.0 and -0.0 count as different.
bool SameParticles(const ParticleSystem& a, const ParticleSystem& b) {
    if (a.ParticleCount() != b.ParticleCount()) return false;
    // Bit for bit: the same numbers drawn in the same order.
    return std::memcmp(a.Particles().data(), b.Particles().data(), a.Particles().size() * sizeof(Particle)) == 0;
}

// The seed goes in through the configure callback, which Make runs before AddLive wakes the
// system, so it is in place before the first particle is drawn. Spray also replaces the 100 s
// lifetime and zero speed that Make sets.
std::shared_ptr<ParticleSystem> Seeded(Harness& h, std::uint32_t seed) {
    return h.Make([seed](ParticleSystem& s) {
        Spray(s);
        s.useAutoRandomSeed = false;
        s.randomSeed = seed;
    });
}

TEST(ParticleSeed, EqualSeedsGiveEqualEffects) {
    Harness h;
    auto a = Seeded(h, 7), b = Seeded(h, 7), c = Seeded(h, 8);
    h.StepSeconds(0.5);
    // 20 from the burst at 0 s plus 40 per second for 0.5 s gives 40. The shortest lifetime is 1
    // s, so none has died yet.
    ASSERT_EQ(a->ParticleCount(), 40);
    EXPECT_TRUE(SameParticles(*a, *b));
    EXPECT_FALSE(SameParticles(*a, *c));
    EXPECT_EQ(a->CurrentSeed(), 7u);
}

TEST(ParticleSeed, AFixedSeedReplaysAfterARestart) {
    Harness h;
    auto a = Seeded(h, 99);
    h.StepSeconds(0.3);
    // A copy, since the clear below empties the system's own list.
    std::vector<Particle> first = a->Particles();
    // Particles of the first run live at least 1 s, so without the clear they would still be there
    // and mix with the replay.
    a->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    a->Play();
    h.StepSeconds(0.3);
    ASSERT_EQ(a->Particles().size(), first.size());
    EXPECT_EQ(std::memcmp(a->Particles().data(), first.data(), first.size() * sizeof(Particle)), 0);
}

TEST(ParticleSeed, CopiesWithAutomaticSeedsDifferAndARunRepeatsThem) {
    auto run = [] {
        Harness h;  // restarts the automatic seeds
        auto tmpl = GameObject::CreateTemplate("Spray");
        Spray(*tmpl->AddComponent<ParticleSystem>());
        auto a = Instantiate(*tmpl);
        auto b = Instantiate(*tmpl);
        h.StepSeconds(0.25);
        auto pa = a->GetComponent<ParticleSystem>(), pb = b->GetComponent<ParticleSystem>();
        EXPECT_NE(pa->CurrentSeed(), pb->CurrentSeed());
        EXPECT_FALSE(SameParticles(*pa, *pb));
        auto out = std::make_pair(pa->Particles(), pb->Particles());
        DestroyImmediate(tmpl);
        return out;
    };
    auto first = run(), second = run();
    ASSERT_EQ(first.first.size(), second.first.size());
    EXPECT_EQ(std::memcmp(first.first.data(), second.first.data(), first.first.size() * sizeof(Particle)), 0);
    EXPECT_EQ(std::memcmp(first.second.data(), second.second.data(), first.second.size() * sizeof(Particle)), 0);
}

TEST(ParticleSeed, EffectsLeaveTheGamesSharedGeneratorAlone) {
    // The expected values come straight after seeding with 42. Seeding again rewinds the
    // generator, so a stray draw by an effect would shift the sequence and fail the comparison at
    // the end.
    Random::InitState(42);
    float expected[3] = {Random::Value(), Random::Value(), Random::Value()};
    Random::InitState(42);
    {
        Harness h;
        auto auto1 = h.Make(Spray);
        auto fixed = Seeded(h, 3);
        // Explicit emission and a restart are exercised besides the frame updates, and the scope
        // ends before the check so that teardown is covered too.
        auto1->Emit(50);
        h.StepSeconds(1.0);
        auto1->Stop();
        auto1->Play();
    }
    for (float v : expected) EXPECT_EQ(Random::Value(), v);
}

}  // namespace
