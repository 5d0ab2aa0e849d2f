#include "core/utils/VectorExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Core::Utils::VectorExtensions::Average;
using Engine::Vector3;

namespace {

TEST(VectorAverage, ComponentwiseMidpoint) {
    EXPECT_EQ(Average(Vector3(1, 2, 3), Vector3(3, 4, -5)), Vector3(2, 3, -1));
    EXPECT_EQ(Average(Vector3(0.5f, -1, 0), Vector3(0.5f, 1, 0)), Vector3(0.5f, 0, 0));
    EXPECT_EQ(Average(Vector3(1e-45f, 0, 0), Vector3(0, 0, 0)).x, 0.0f);  // the smallest float halves to zero
}

TEST(VectorAverage, SumsFirstInFloats) {
    // (a + b) * 0.5: the sum of two huge components overflows before the halving.
    float big = std::numeric_limits<float>::max();
    EXPECT_TRUE(std::isinf(Average(Vector3(big, 0, 0), Vector3(big, 0, 0)).x));
}

}  // namespace
