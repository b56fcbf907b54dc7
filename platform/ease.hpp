// Tween eases: eased progress over a tween's duration.
//
// Evaluate() maps elapsed time to progress: exactly 0 at the start and 1 at the end for every
// ease except the flash eases with an even flash count, which end back on 0. Elapsed time is
// clamped to [0, duration]; a duration of zero or less is complete at once (1). Back and elastic
// eases leave 0..1 in between. Unset evaluates as kDefaultEase. Pure functions, no state.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class Ease {
    Unset,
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

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

inline constexpr float kDefaultOvershoot = 1.70158f;

// overshootOrAmplitude: Back = overshoot; Elastic = amplitude (below 1 counts as 1);
// Flash = number of flashes (rounded, at least 1; odd ends on 1, even ends on 0).
// period: Elastic = oscillation period in the same unit as duration (0 = the usual 0.3 of the
// duration; InOut: 0.45 of each half); Flash = decay in -1..1 (0 = every flash full height, towards 1 the
// early flashes are fainter, towards -1 the late ones; the landing value is always exact).
float Evaluate(Ease ease, float elapsed, float duration, float overshootOrAmplitude = kDefaultOvershoot,
               float period = 0.0f);

// Name as written in data files: the enumerator's name, e.g. "OutQuad".
std::string_view EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace platform
