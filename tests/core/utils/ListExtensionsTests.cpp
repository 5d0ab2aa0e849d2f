/*
 * Checks shuffling, random picks and swapping of lists against exact results. Each test that draws
 * first seeds the shared generator, so it does not depend on test order. Reading the next raw
 * output or the generator state afterwards shows how many draws a call used.
 */
#include "core/utils/ListExtensions.h"

#include "platform/base/Errors.h"
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Core::Utils;
using Engine::Random;
using Strings = std::vector<std::string>;

namespace {

// After seeding with 0 the generator's raw outputs are 1900725526, 1900725046, 559298752, so the
// draws Range(0, n) are those values mod n. After seeding with 42, Range(0, 10) gives
// 3, 2, 5, 7, 4, 2, 5, 6.
constexpr std::uint32_t kSeed0First = 1900725526u;

TEST(ListShuffle, FromTheEndWithTheSharedGenerator) {
    // n = 4: 1900725526 % 4 = 2, swap(3, 2) -> a b d c
    // n = 3: 1900725046 % 3 = 1, swap(2, 1) -> a d b c
    // n = 2:  559298752 % 2 = 0, swap(1, 0) -> d a b c
    Random::InitState(0);
    Strings list{"a", "b", "c", "d"};
    ListExtensions::Shuffle(list);
    EXPECT_EQ(list, (Strings{"d", "a", "b", "c"}));
}

TEST(ListShuffle, TwoElementsTakeOneDraw) {
    // 1900725526 % 2 = 0: swap(1, 0).
    Random::InitState(0);
    std::vector<int> list{1, 2};
    ListExtensions::Shuffle(list);
    EXPECT_EQ(list, (std::vector<int>{2, 1}));
    EXPECT_EQ(Random::NextUInt(), 1900725046u);  // exactly one draw was used
}

TEST(ListShuffle, FewerThanTwoElementsDrawNothing) {
    Random::InitState(0);
    std::vector<int> one{7};
    ListExtensions::Shuffle(one);
    std::vector<int> none;
    ListExtensions::Shuffle(none);
    EXPECT_EQ(one, std::vector<int>{7});
    // The seed's first output is still the next one, so neither call advanced the generator.
    EXPECT_EQ(Random::NextUInt(), kSeed0First);
}

TEST(ListShuffle, CountMinusOneDrawsAndAPermutation) {
    Random::InitState(11);
    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i) list[static_cast<size_t>(i)] = i;
    ListExtensions::Shuffle(list);
    Random::State after = Random::GetState();
    Random::InitState(11);
    // Replays one draw for each n from 50 down to 2, which is 49 draws. Equal states mean the
    // shuffle used the same number.
    for (int n = 50; n > 1; --n) Random::Range(0, n);
    EXPECT_EQ(Random::GetState(), after);
    // The values 0 to 49 are distinct, so finding i at each sorted place shows that none was lost
    // or doubled.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
}

TEST(ListRandom, PicksTheDrawnIndex) {
    Random::InitState(42);
    const Strings list{"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"};
    Strings picks;
    for (int i = 0; i < 4; ++i) picks.push_back(ListExtensions::Random(list));
    EXPECT_EQ(picks, (Strings{"s3", "s2", "s5", "s7"}));
}

TEST(ListRandom, SingleElementStillDraws) {
    Random::InitState(0);
    EXPECT_EQ(ListExtensions::Random(std::vector<int>{5}), 5);
    // The second output comes next, so a draw was spent although index 0 was the only possible
    // result.
    EXPECT_EQ(Random::NextUInt(), 1900725046u);
}

TEST(ListRandom, EmptyListFailsWithAnIndexError) {
    Random::InitState(0);
    EXPECT_THROW(ListExtensions::Random(std::vector<int>{}), Engine::IndexError);
    EXPECT_EQ(Random::NextUInt(), kSeed0First);  // equal bounds draw nothing
}

TEST(ListSwap, ExchangesTwoElementsAndChecksIndexes) {
    // std::vector<bool> hands out proxy objects instead of bool&, so this case fails to compile if
    // Swap binds plain references to elements.
    std::vector<bool> flags{true, false, false};
    ListExtensions::Swap(flags, 0, 2);
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true}));
    Strings list{"a", "b"};
    ListExtensions::Swap(list, 1, 1);
    EXPECT_EQ(list, (Strings{"a", "b"}));
    // Index 2 is one past the end. The bad index is tried in both positions, and the list must be
    // unchanged afterwards.
    EXPECT_THROW(ListExtensions::Swap(list, 0, 2), Engine::IndexError);
    EXPECT_THROW(ListExtensions::Swap(list, -1, 0), Engine::IndexError);
    EXPECT_EQ(list, (Strings{"a", "b"}));
}

}  // namespace
