#pragma once
// Easing curves: how a tween's progress (elapsed / duration) maps to the share of the way from
// its start value to its end value. The curves are the standard Penner equations; `Unset` (the
// zero value, as fields read from content start) resolves to OutQuad, and so does any value
// outside the enumeration.
//
// Elastic and Back curves may leave [0, 1] in between (overshoot); every curve returns exactly 0
// at the start and 1 at the end, except the flash curves with an even flash count, which end on 0.
namespace Engine {

enum class Ease : int {
    Unset = 0,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

namespace EaseDefaults {
// Overshoot of Back curves, amplitude of Elastic curves, flash count of Flash curves.
inline constexpr float Overshoot = 1.70158f;
// Period of Elastic curves in seconds (0 = a share of the duration); flash strength evolution.
inline constexpr float Period = 0.0f;
}  // namespace EaseDefaults

// The curve that actually runs for `ease`: OutQuad for Unset and unknown values.
Ease ResolveEase(Ease ease);

// The eased share at `time` seconds of `duration` seconds. A duration of zero (or less) gives the
// end share at once. `overshootOrAmplitude` and `period` tune Back, Elastic and Flash curves:
//   Back     overshoot s: in = t^2 ((s + 1) t - s); in-out scales s by 1.525
//   Elastic  amplitude (values below 1 act as 1) and period in seconds (0: 0.3 x duration, in-out
//            0.45 x duration)
//   Flash    overshoot = number of flashes N (truncated, at least 1); period in [-1, 1] shapes the
//            flash strength (0 constant, 1 fades out towards the end, -1 starts weak and grows)
float EaseValue(Ease ease, float time, float duration, float overshootOrAmplitude = EaseDefaults::Overshoot,
                float period = EaseDefaults::Period);

// The curve's name as content writes it ("InOutQuad"); "Unset" for the zero value.
const char* EaseName(Ease ease);

}  // namespace Engine
