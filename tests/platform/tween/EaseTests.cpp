// Easing curves: end points and values at known points, worked out by hand from the standard
// formulas (sine, powers, expo, circ, back with s = 1.70158, bounce, elastic with the default
// amplitude and period) and the flash rule (N equal steps of rising and falling ramps).
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Engine::Ease;
using Engine::EaseValue;

float At(Ease ease, float t) { return EaseValue(ease, t, 1.0f); }

// Every curve but the even-count flashes starts at exactly 0 and ends at exactly 1.
TEST(EaseCurves, StartAtZeroAndEndAtOne) {
    for (int v = static_cast<int>(Ease::Linear); v <= static_cast<int>(Ease::InOutFlash); ++v) {
        Ease ease = static_cast<Ease>(v);
        SCOPED_TRACE(Engine::EaseName(ease));
        EXPECT_FLOAT_EQ(At(ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(At(ease, 1.0f), 1.0f);  // the default flash count truncates to 1 (odd)
        EXPECT_FLOAT_EQ(EaseValue(ease, 3.0f, 3.0f), 1.0f) << "end over a 3 s duration";
    }
}

struct Point {
    Ease ease;
    float t;
    float expected;
};
void PrintTo(const Point& p, std::ostream* os) {
    *os << Engine::EaseName(p.ease) << " at " << p.t << " -> " << p.expected;
}

class EaseAtKnownPoints : public ::testing::TestWithParam<Point> {};

TEST_P(EaseAtKnownPoints, MatchesHandWorkedValue) {
    const Point& p = GetParam();
    EXPECT_NEAR(At(p.ease, p.t), p.expected, 2e-6) << Engine::EaseName(p.ease) << " at " << p.t;
}

INSTANTIATE_TEST_SUITE_P(
    StandardCurves, EaseAtKnownPoints,
    ::testing::Values(Point{Ease::Linear, 0.3f, 0.3f},
                      Point{Ease::InSine, 0.5f, 0.29289322f},      // 1 - cos(pi/4)
                      Point{Ease::OutSine, 0.5f, 0.70710678f},     // sin(pi/4)
                      Point{Ease::InOutSine, 0.25f, 0.14644661f},  // (1 - cos(pi/4)) / 2
                      Point{Ease::InQuad, 0.5f, 0.25f}, Point{Ease::OutQuad, 0.5f, 0.75f},
                      Point{Ease::InOutQuad, 0.25f, 0.125f}, Point{Ease::InOutQuad, 0.75f, 0.875f},
                      Point{Ease::InCubic, 0.5f, 0.125f}, Point{Ease::OutCubic, 0.5f, 0.875f},
                      Point{Ease::InOutCubic, 0.25f, 0.0625f}, Point{Ease::InOutCubic, 0.75f, 0.9375f},
                      Point{Ease::InQuart, 0.5f, 0.0625f}, Point{Ease::OutQuart, 0.5f, 0.9375f},
                      Point{Ease::InOutQuart, 0.25f, 0.03125f}, Point{Ease::InQuint, 0.5f, 0.03125f},
                      Point{Ease::OutQuint, 0.5f, 0.96875f}, Point{Ease::InOutQuint, 0.25f, 0.015625f},
                      Point{Ease::InExpo, 0.5f, 0.03125f},  // 2^-5
                      Point{Ease::OutExpo, 0.5f, 0.96875f}, Point{Ease::InOutExpo, 0.25f, 0.015625f},
                      Point{Ease::InOutExpo, 0.5f, 0.5f},
                      Point{Ease::InCirc, 0.5f, 0.13397460f},  // 1 - sqrt(3/4)
                      Point{Ease::OutCirc, 0.5f, 0.86602540f}, Point{Ease::InOutCirc, 0.25f, 0.06698730f},
                      Point{Ease::InBack, 0.5f, -0.0876975f}, Point{Ease::OutBack, 0.5f, 1.0876975f},
                      Point{Ease::InOutBack, 0.25f, -0.09968184f},  // s x 1.525
                      Point{Ease::OutBounce, 0.25f, 0.47265625f},   // 7.5625 t^2
                      Point{Ease::OutBounce, 0.5f, 0.765625f},      // second arc
                      Point{Ease::InBounce, 0.5f, 0.234375f}, Point{Ease::InOutBounce, 0.75f, 0.8828125f},
                      Point{Ease::OutElastic, 0.5f, 0.97836626f},  // a = 1.70158, p = 0.3
                      Point{Ease::InElastic, 0.5f, -0.05288374f},
                      Point{Ease::InOutElastic, 0.25f, 0.02579667f}));  // p = 0.45

TEST(EaseCurves, UnsetAndUnknownValuesMeanOutQuad) {
    for (float t : {0.1f, 0.5f, 0.9f}) {
        EXPECT_FLOAT_EQ(At(Ease::Unset, t), At(Ease::OutQuad, t));
        EXPECT_FLOAT_EQ(At(static_cast<Ease>(999), t), At(Ease::OutQuad, t));
    }
    EXPECT_EQ(Engine::ResolveEase(Ease::Unset), Ease::OutQuad);
}

TEST(EaseCurves, ZeroDurationGivesTheEnd) {
    EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 0.0f, 0.0f, 4.0f), 1.0f);
}

// The elastic period is a share of the duration, so the curve's shape does not depend on it.
TEST(EaseCurves, ElasticShapeIndependentOfDuration) {
    for (float share : {0.1f, 0.37f, 0.8f}) {
        EXPECT_NEAR(EaseValue(Ease::OutElastic, share * 2.5f, 2.5f), At(Ease::OutElastic, share), 1e-5);
        EXPECT_NEAR(EaseValue(Ease::InOutElastic, share * 0.4f, 0.4f), At(Ease::InOutElastic, share), 1e-5);
    }
}

TEST(EaseCurves, FlashWithFourFlashesEndsOnTheStart) {
    const float ts[] = {0.125f, 0.25f, 0.375f, 0.5f, 0.75f, 1.0f};
    const float expected[] = {0.5f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(EaseValue(Ease::Flash, ts[i], 1.0f, 4.0f, 0.0f), expected[i], 1e-6) << ts[i];
}

TEST(EaseCurves, FlashWithThreeFlashesEndsOnTheEnd) {
    const float ts[] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float expected[] = {0.75f, 0.5f, 0.25f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(EaseValue(Ease::Flash, ts[i] * 2.0f, 2.0f, 3.0f, 0.0f), expected[i], 1e-6) << ts[i];  // over 2 s
}

TEST(EaseCurves, FlashShapesEachRampAndFadesWithPeriod) {
    // Quad-in ramps: at a quarter of a rising step the value is 1/16.
    EXPECT_NEAR(EaseValue(Ease::InFlash, 0.0625f, 1.0f, 4.0f, 0.0f), 0.0625f, 1e-6);
    EXPECT_NEAR(EaseValue(Ease::OutFlash, 0.0625f, 1.0f, 4.0f, 0.0f), 0.4375f, 1e-6);  // 1 - (3/4)^2
    // A fading flash (period 1) peaks lower on every later flash; a growing one (-1) higher.
    float firstPeak = EaseValue(Ease::Flash, 0.25f, 1.0f, 4.0f, 1.0f);
    float secondPeak = EaseValue(Ease::Flash, 0.75f, 1.0f, 4.0f, 1.0f);
    EXPECT_GT(firstPeak, secondPeak);
    EXPECT_LT(EaseValue(Ease::Flash, 0.25f, 1.0f, 4.0f, -1.0f), EaseValue(Ease::Flash, 0.75f, 1.0f, 4.0f, -1.0f));
    // The flash count is truncated: 4.9 flashes are 4.
    EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 0.125f, 1.0f, 4.9f, 0.0f), 0.5f);
}

}  // namespace
