// The easing curves. Every function here takes the normalised time t = time / duration in [0, 1]
// (elastic and flash curves also need the duration in seconds for their period and steps).
#include "platform/tween/Ease.h"

#include <cmath>

namespace Engine {
namespace {

// Maps a time within a duration to an eased share. EaseValue handles empty durations, clamps the
// normalised time, resolves the curve and hands over to Evaluate, which picks the formula. The
// formulas count on that: the circular ones need t in [0, 1] for their square roots, and the
// elastic ones divide by a period that may be taken from the duration. The maths runs in double
// and is narrowed to float on return.
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = kPi * 2.0;

double OutBounce(double t) {
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
double InBounce(double t) { return 1.0 - OutBounce(1.0 - t); }
// Each half runs a whole bounce curve at double speed and half height, so the two meet at 0.5 when
// t = 0.5.
double InOutBounce(double t) { return t < 0.5 ? InBounce(t * 2.0) * 0.5 : OutBounce(t * 2.0 - 1.0) * 0.5 + 0.5; }

// Phase shift of an elastic curve for amplitude a and period p (both already resolved).
double ElasticShift(double& a, double p) {
    // Raises a in place, because below 1 the arcsine of 1 / a does not exist; the callers go on
    // with the raised value. The shift makes a * sin(-s * 2pi / p) equal -1, which lets the out
    // curve begin at 0 and the in curve arrive at 1.
    if (a < 1.0) {
        a = 1.0;
        return p / 4.0;
    }
    return p / kTwoPi * std::asin(1.0 / a);
}

double InElastic(double t, double d, double a, double p) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    // The period is in seconds because t * d is: a 2 second tween gets a default period of 0.6
    // seconds.
    if (p == 0.0) p = d * 0.3;
    double s = ElasticShift(a, p);
    t -= 1.0;
    return -(a * std::pow(2.0, 10.0 * t) * std::sin((t * d - s) * kTwoPi / p));
}

double OutElastic(double t, double d, double a, double p) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    if (p == 0.0) p = d * 0.3;
    double s = ElasticShift(a, p);
    return a * std::pow(2.0, -10.0 * t) * std::sin((t * d - s) * kTwoPi / p) + 1.0;
}

double InOutElastic(double t, double d, double a, double p) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    if (p == 0.0) p = d * 0.45;
    double s = ElasticShift(a, p);
    t = t * 2.0 - 1.0;
    if (t < 0.0) return -0.5 * (a * std::pow(2.0, 10.0 * t) * std::sin((t * d - s) * kTwoPi / p));
    return a * std::pow(2.0, -10.0 * t) * std::sin((t * d - s) * kTwoPi / p) * 0.5 + 1.0;
}

// The second half is the first one turned about (0.5, 0.5): with power 2, t = 0.25 gives 0.125 and
// t = 0.75 gives 0.875.
double InOutPower(double t, int power) {
    if (t < 0.5) return std::pow(2.0 * t, power) * 0.5;
    double u = 2.0 - 2.0 * t;
    return 1.0 - std::pow(u, power) * 0.5;
}

// Flash curves: the duration is cut into N equal steps; odd steps ramp 0 -> 1, even steps 1 -> 0,
// each ramp shaped by `shape` (linear or quad in/out/in-out). `period` scales the ramps' heights
// by their step: towards (N - k) / N when positive (fading out), towards k / N when negative.
template <typename Shape>
double FlashCurve(double t, double overshoot, double period, Shape shape) {
    int flashes = static_cast<int>(std::trunc(overshoot));
    if (flashes < 1) flashes = 1;
    const double steps = flashes;
    // Steps count from 1 and include their right end, so t = 0 has to be lifted from step 0. With
    // 4 flashes, t = 0.3 gives t * steps = 1.2, step 2 and local 0.2; the falling linear ramp then
    // yields 0.8.
    int step = static_cast<int>(std::ceil(t * steps));
    if (step < 1) step = 1;
    if (step > flashes) step = flashes;
    double local = t * steps - (step - 1);  // progress within the step, 0..1
    bool rising = step % 2 != 0;
    double value = shape(rising ? local : 1.0 - local);

    // The weight index: the step a ramp belongs to, counting a falling ramp with its peak.
    int k = step;
    // With an even count, rising step 1 and falling step 2 share index 2, so the height does not
    // jump at the peak. With 4 flashes and period 1, that pair is scaled by (4 - 2) / 4 = 0.5 and
    // the last pair by 0.
    if (rising && flashes % 2 == 0) ++k;
    else if (!rising && flashes % 2 != 0) ++k;
    double weighted = value;
    if (period > 0.0) weighted = value * (steps - k) / steps;
    else if (period < 0.0) weighted = value * k / steps;
    // The size of period blends between full and weighted height; above 1 it acts as 1.
    double strength = std::fabs(period) > 1.0 ? 1.0 : std::fabs(period);
    value += (weighted - value) * strength;
    return value > 1.0 ? 1.0 : value;
}

double LinearShape(double x) { return x; }
double InQuadShape(double x) { return x * x; }
double OutQuadShape(double x) { return -x * (x - 2.0); }
double InOutQuadShape(double x) { return InOutPower(x, 2); }

double Evaluate(Ease ease, double t, double d, double s, double p) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0) * 0.5;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0);
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0 - std::pow(1.0 - t, 3);
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return std::pow(t, 4);
        case Ease::OutQuart: return 1.0 - std::pow(1.0 - t, 4);
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return std::pow(t, 5);
        case Ease::OutQuint: return 1.0 - std::pow(1.0 - t, 5);
        case Ease::InOutQuint: return InOutPower(t, 5);
        // Without the test, t = 0 would give 2^-10, about 0.001, instead of 0.
        case Ease::InExpo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Ease::OutExpo: return t >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            return t < 0.5 ? 0.5 * std::pow(2.0, 20.0 * t - 10.0) : 0.5 * (2.0 - std::pow(2.0, -20.0 * t + 10.0));
        case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case Ease::InOutCirc:
            if (t < 0.5) return 0.5 * (1.0 - std::sqrt(1.0 - 4.0 * t * t));
            return 0.5 * (std::sqrt(1.0 - (2.0 * t - 2.0) * (2.0 * t - 2.0)) + 1.0);
        case Ease::InElastic: return InElastic(t, d, s, p);
        case Ease::OutElastic: return OutElastic(t, d, s, p);
        case Ease::InOutElastic: return InOutElastic(t, d, s, p);
        // With the default s of 1.70158 this dips to about -0.1 near t = 0.42 before it rises.
        case Ease::InBack: return t * t * ((s + 1.0) * t - s);
        case Ease::OutBack: {
            double u = t - 1.0;
            return u * u * ((s + 1.0) * u + s) + 1.0;
        }
        case Ease::InOutBack: {
            double k = s * 1.525;
            double u = t * 2.0;
            if (u < 1.0) return 0.5 * (u * u * ((k + 1.0) * u - k));
            u -= 2.0;
            return 0.5 * (u * u * ((k + 1.0) * u + k) + 2.0);
        }
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOutBounce(t);
        case Ease::Flash: return FlashCurve(t, s, p, LinearShape);
        case Ease::InFlash: return FlashCurve(t, s, p, InQuadShape);
        case Ease::OutFlash: return FlashCurve(t, s, p, OutQuadShape);
        case Ease::InOutFlash: return FlashCurve(t, s, p, InOutQuadShape);
        default: return -t * (t - 2.0);
    }
}

}  // namespace

// The range test takes InOutFlash as the last enumerator; a curve added after it would resolve to
// OutQuad until this bound moves.
Ease ResolveEase(Ease ease) {
    int v = static_cast<int>(ease);
    if (v <= 0 || v > static_cast<int>(Ease::InOutFlash)) return Ease::OutQuad;
    return ease;
}

float EaseValue(Ease ease, float time, float duration, float overshootOrAmplitude, float period) {
    // Comes before the division, and gives 1 even for flash curves that would otherwise end on 0.
    if (duration <= 0.0f) return 1.0f;
    double t = static_cast<double>(time) / duration;
    if (t <= 0.0) t = 0.0;
    if (t >= 1.0) t = 1.0;
    return static_cast<float>(Evaluate(ResolveEase(ease), t, duration, overshootOrAmplitude, period));
}

const char* EaseName(Ease ease) {
    // Indexed by the enumerator's value, so the table must keep the order and length of the
    // enumeration. The strings have static lifetime.
    static const char* const names[] = {
        "Unset",     "Linear",     "InSine",     "OutSine",     "InOutSine",    "InQuad",     "OutQuad",
        "InOutQuad", "InCubic",    "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",   "InOutQuart",
        "InQuint",   "OutQuint",   "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo",  "InCirc",
        "OutCirc",   "InOutCirc",  "InElastic",  "OutElastic",  "InOutElastic", "InBack",     "OutBack",
        "InOutBack", "InBounce",   "OutBounce",  "InOutBounce", "Flash",        "InFlash",    "OutFlash",
        "InOutFlash"};
    int v = static_cast<int>(ease);
    if (v < 0 || v > static_cast<int>(Ease::InOutFlash)) return "Unset";
    return names[v];
}

}  // namespace Engine
