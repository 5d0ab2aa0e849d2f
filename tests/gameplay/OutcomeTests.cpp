#include "gameplay/Outcome.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

// Failing rows show the outcome's word, not its bytes.
static void PrintTo(Outcome outcome, std::ostream* os) { *os << OutcomeName(outcome); }

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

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

}  // namespace
