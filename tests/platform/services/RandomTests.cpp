/*
 * Pins down the exact numbers the random generator must give: raw draws for known seeds, the
 * integer and float ranges worked out from them, and how its state is seeded, saved and restored.
 * Random keeps one shared state behind static calls, while an XorShift128 object carries its own.
 * Each test that draws from Random therefore calls InitState first, so no result depends on which
 * tests ran before.
 */
#include "platform/services/Random.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

using Engine::Random;
using Engine::XorShift128;

namespace {

// Published draws of the generator: seed 0 gives these first three raw outputs.
constexpr std::uint32_t kSeed0[] = {1900725526u, 1900725046u, 559298752u};

// A separate generator and the shared one advance side by side, so a difference between them shows
// at the draw where it starts.
TEST(RandomSequence, SeedZeroGivesTheKnownRawOutputs) {
    XorShift128 own(0);
    Random::InitState(0);
    for (std::uint32_t expected : kSeed0) {
        EXPECT_EQ(own.Next(), expected);
        EXPECT_EQ(Random::NextUInt(), expected);
    }
}

TEST(RandomSequence, SeedFortyTwoGivesTheKnownDigits) {
    Random::InitState(42);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(Random::Range(0, 10));
    EXPECT_EQ(draws, (std::vector<int>{3, 2, 5, 7, 4, 2, 5, 6}));
}

TEST(RandomSequence, ReseedingRestartsTheSequence) {
    Random::InitState(42);
    int first = Random::Range(0, 10);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 10), first);
}

struct RangeCase {
    int min, max;
    int expected;  // the first draw after seeding with 0 (raw output 1900725526)
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// RangeCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << "Range(" << c.min << ", " << c.max << ") -> " << c.expected;
}

class RandomIntRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomIntRange, FirstDrawAfterSeedZero) {
    const RangeCase& c = GetParam();
    Random::InitState(0);
    EXPECT_EQ(Random::Range(c.min, c.max), c.expected);
}

// The two full-span cases guard against computing max - min in int, which would overflow. The raw
// output is smaller than 2^32 - 1, so the modulo leaves it whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomIntRange,
    ::testing::Values(RangeCase{0, 10, 6},                     // 1900725526 % 10
                      RangeCase{10, 0, 4},                     // swapped: 10 - 6, the lower end is exclusive
                      RangeCase{3, -7, -3},                    // swapped, negative: 3 - 6
                      RangeCase{-5, 5, 1},                     // -5 + 6
                      RangeCase{0, 4, 2},                      // 1900725526 % 4
                      RangeCase{INT_MIN, INT_MAX, -246758122},  // span 2^32 - 1: INT_MIN + 1900725526
                      RangeCase{INT_MAX, INT_MIN, 246758121}));  // INT_MAX - 1900725526

// With equal bounds the span is 0 and a modulo by it would be undefined, so the bound must come
// back before that step.
TEST(RandomIntRangeEdges, EqualBoundsGiveTheBoundWithoutDrawing) {
    Random::InitState(0);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(0, 0), 0);
    EXPECT_EQ(Random::NextUInt(), kSeed0[0]);  // nothing was consumed
}

TEST(RandomIntRangeEdges, UpperBoundIsNeverDrawnAndSwappedLowerBoundNeither) {
    Random::InitState(7);
    for (int i = 0; i < 2000; ++i) {
        int up = Random::Range(0, 3);
        EXPECT_GE(up, 0);
        EXPECT_LT(up, 3);
        // Swapped bounds count down from the first argument: 3 - (0, 1 or 2) gives 3, 2 or 1.
        int down = Random::Range(3, 0);
        EXPECT_GT(down, 0);
        EXPECT_LE(down, 3);
    }
}

TEST(RandomFloat, ValueTakesTheLow23BitsOfTheDraw) {
    // 1900725526 mod 2^23 = 4900118, scaled by 2^-23.
    Random::InitState(0);
    // Exact comparison is fair here: 4900118 fits in a float's 24 significant bits, and dividing
    // by a power of two does not round.
    EXPECT_EQ(Random::Value(), 4900118.0f / 8388608.0f);
}

// The result is max + (min - max) * t, so t = 0 gives the second argument. With t about 0.584,
// Range(2, 4) is about 2.832 and Range(4, 2) about 3.168.
TEST(RandomFloat, RangeInterpolatesFromMaxTowardsMin) {
    const float t = 4900118.0f / 8388608.0f;  // the first Value() after seed 0
    Random::InitState(0);
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 4.0f), 4.0f - 2.0f * t);
    Random::InitState(0);
    EXPECT_FLOAT_EQ(Random::Range(4.0f, 2.0f), 2.0f + 2.0f * t);
    Random::InitState(0);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomFloat, ValuesStayInsideTheClosedInterval) {
    Random::InitState(123);
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Value();
        EXPECT_GE(v, 0.0f);
        // Unlike the integer range, the upper end is allowed.
        EXPECT_LE(v, 1.0f);
        float r = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(r, -1.0f);
        EXPECT_LE(r, 1.0f);
    }
}

TEST(RandomState, SavedStateReplaysTheSameDraws) {
    Random::InitState(99);
    // One draw before saving puts the state in mid-sequence, so restoring cannot be mistaken for
    // reseeding.
    Random::Range(0, 100);
    Random::State saved = Random::GetState();
    std::vector<int> first, second;
    for (int i = 0; i < 6; ++i) first.push_back(Random::Range(0, 1000));
    Random::SetState(saved);
    for (int i = 0; i < 6; ++i) second.push_back(Random::Range(0, 1000));
    EXPECT_EQ(first, second);
}

TEST(RandomState, SeedFillsTheFourWordsLikeTheEngine) {
    XorShift128 g(0);
    // Each word is the previous one times 1812433253 plus 1, modulo 2^32: 0, then 1, then
    // 1812433254. The last is left as an unsigned expression, which wraps the same way.
    XorShift128::State expected{0u, 1u, 1812433254u, 1812433253u * 1812433254u + 1u};
    EXPECT_EQ(g.GetState(), expected);
}

// From all zeros an xorshift generator yields only zeros, so that state must be rejected. The
// throw also has to leave the current state as it was.
TEST(RandomState, AllZeroStateIsRefused) {
    Random::InitState(5);
    Random::State before = Random::GetState();
    EXPECT_THROW(Random::SetState(Random::State{}), Engine::Error);
    EXPECT_EQ(Random::GetState(), before);
}

}  // namespace
