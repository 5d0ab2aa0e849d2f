/*
 * Pins down how a cut is judged and rated, with tables of inputs at and around each edge. JudgeCut
 * places the remaining size against a window around the target, while CutStars and CutAccuracy
 * rate how far from the target it ended. Each table is run by one loop of non-fatal checks, so a
 * failing row does not hide the rows after it.
 */
#include "gameplay/Outcome.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

// Failing rows show the outcome's word, not its bytes.
static void PrintTo(Outcome outcome, std::ostream* os) { *os << OutcomeName(outcome); }

namespace {

// Comparisons with NaN are false, so the judging needs an order of tests in which a NaN falls
// through to Undecided and not to a loss.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The zone is half the window's width: target 0.5 with zone 0.25 wins from 0.25 to 0.75. With zone
// -0.25 the upper edge drops to 0.25, so 0.5 lies above it and plays on, while 0.25 itself loses.
struct JudgeCase {
    const char* name;
    float target, remaining, zone;
    Outcome expected;
};

// Sizes that are exact in binary, so the edges are the edges and not a rounding away from them.
const JudgeCase kJudgeCases[] = {
    {"on the target", 0.5f, 0.5f, 0.25f, Outcome::Win},
    {"on the upper edge (inclusive)", 0.5f, 0.75f, 0.25f, Outcome::Win},
    {"on the lower edge (inclusive)", 0.5f, 0.25f, 0.25f, Outcome::Win},
    {"just above the window plays on", 0.5f, 0.7500001f, 0.25f, Outcome::Undecided},
    {"just below the window loses", 0.5f, 0.2499999f, 0.25f, Outcome::Lose},
    {"far above plays on", 0.5f, 8.0f, 0.25f, Outcome::Undecided},
    {"ground away entirely loses", 0.5f, 0.0f, 0.25f, Outcome::Lose},
    {"no window: the exact target wins", 0.5f, 0.5f, 0.0f, Outcome::Win},
    {"no window: a hair above plays on", 0.5f, 0.5000001f, 0.0f, Outcome::Undecided},
    {"no window: a hair below loses", 0.5f, 0.4999999f, 0.0f, Outcome::Lose},
    {"a negative window: the target plays on", 0.5f, 0.5f, -0.25f, Outcome::Undecided},
    {"a negative window: below loses", 0.5f, 0.25f, -0.25f, Outcome::Lose},
    {"a window wider than the target: nothing left still wins", 0.5f, 0.0f, 1.0f, Outcome::Win},
    {"an infinite remainder plays on", 0.5f, kInf, 0.25f, Outcome::Undecided},
    {"a NaN remainder plays on", 0.5f, kNaN, 0.25f, Outcome::Undecided},
    {"a NaN target plays on", kNaN, 0.5f, 0.25f, Outcome::Undecided},
    {"a NaN zone plays on", 0.5f, 0.25f, kNaN, Outcome::Undecided},
};

TEST(JudgeCut, WinsInsideTheWindowLosesBelowItAndPlaysOnAboveIt) {
    for (const auto& c : kJudgeCases) {
        EXPECT_EQ(JudgeCut(c.target, c.remaining, c.zone), c.expected)
            << c.name << " (target " << c.target << ", remaining " << c.remaining << ", zone " << c.zone << ")";
    }
}

TEST(JudgeCut, OutcomesHaveTheWordsTheLogShows) {
    EXPECT_STREQ(OutcomeName(Outcome::Win), "Win");
    EXPECT_STREQ(OutcomeName(Outcome::Lose), "Lose");
    EXPECT_STREQ(OutcomeName(Outcome::Undecided), "Undecided");
}

struct StarsCase {
    float remaining;
    int stars;
    float accuracy;
};

// Target 0.5, zone 0.375: a third of the window is 0.125, so every edge is an exact size.
const StarsCase kStarsCases[] = {
    {0.5f, 3, 1.0f},     {0.625f, 3, 2.0f / 3.0f}, {0.375f, 3, 2.0f / 3.0f}, {0.6875f, 2, 0.5f},
    {0.75f, 2, 1.0f / 3.0f}, {0.25f, 2, 1.0f / 3.0f}, {0.8125f, 1, 1.0f / 6.0f}, {0.875f, 1, 0.0f},
    {0.125f, 1, 0.0f},   {0.88f, 0, 0.0f},         {0.12f, 0, 0.0f},          {kNaN, 0, 0.0f},
};

TEST(CutStars, ThreeNearTheTargetOneAtTheWindowsEdgeNoneOutsideIt) {
    for (const auto& c : kStarsCases) {
        EXPECT_EQ(CutStars(0.5f, c.remaining, 0.375f), c.stars) << "remaining " << c.remaining;
        // Thirds and sixths have no exact binary form, hence the tolerance.
        EXPECT_NEAR(CutAccuracy(0.5f, c.remaining, 0.375f), c.accuracy, 1e-5f) << "remaining " << c.remaining;
    }
    // Distance divided by zone would be 0 / 0 here, so the exact hit needs an answer of its own. A
    // negative zone has no inside, and even the target earns nothing.
    EXPECT_EQ(CutStars(0.5f, 0.5f, 0.0f), 3);  // no window, hit exactly
    EXPECT_EQ(CutStars(0.5f, 0.5f, -0.1f), 0);
}

}  // namespace
