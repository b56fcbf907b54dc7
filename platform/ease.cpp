// Ease curves on normalised time t in [0, 1]; the ends are pinned so rounding never leaves a
// finished tween a hair short of its target.
#include "platform/ease.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// Turns elapsed time into eased progress. The public Evaluate settles the ends and unusable
// durations first, then hands Shape a normalised time between 0 and 1, and Shape picks the
// formula, passing elastic, bounce and flash eases to their helpers. The arithmetic is done in
// double and narrowed to float on return. One table serves both directions of the name conversion.
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = kPi * 2.0;

// Four parabolas of equal steepness, each shifted so that neighbours meet at 1. Because n equals d
// squared, the first reaches exactly 1 at t = 1/d; the second bottoms out at 0.75 at 1.5/d and is
// back at 1 at 2/d.
double OutBounce(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
    if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Elastic on normalised time; period is a fraction of the duration here.
double ElasticShape(double t, double amplitude, double period, bool out) {
    // Phase shift that makes the out form start at 0 and the in form finish at 1: the sine at the
    // shift must equal 1/amplitude. For amplitude 1 that is a quarter period.
    double s;
    // asin has no real result above 1, so a smaller amplitude would turn the whole curve into NaN.
    if (amplitude < 1.0) {
        amplitude = 1.0;
        s = period / 4.0;
    } else {
        s = period / kTwoPi * std::asin(1.0 / amplitude);
    }
    if (out) return amplitude * std::pow(2.0, -10.0 * t) * std::sin((t - s) * kTwoPi / period) + 1.0;
    t -= 1.0;
    return -(amplitude * std::pow(2.0, 10.0 * t) * std::sin((t - s) * kTwoPi / period));
}

// Alternating flashes between 0 and 1: step k runs from knot k to knot k+1, where odd knots are
// peaks (weighted by the decay) and even knots are 0. The last knot is the landing value, exact.
double FlashShape(Ease ease, double t, double flashes, double decay) {
    // The default overshoot 1.70158 rounds to 2 flashes, so a flash ease given no count ends back
    // on 0.
    int n = static_cast<int>(std::lround(flashes));
    if (n < 1) n = 1;
    decay = decay < -1.0 ? -1.0 : (decay > 1.0 ? 1.0 : decay);
    auto knot = [&](int j) -> double {
        // Parity is tested before the landing knot, so an even count lands on 0 and only an odd
        // one reaches the exact 1 below.
        if (j % 2 == 0) return 0.0;
        if (j == n) return 1.0;
        double f = static_cast<double>(j) / n;
        // With n = 5, decay 0.5 gives peaks 0.6, 0.8, 1, and decay -0.5 gives 0.9, 0.7, 1.
        return decay >= 0.0 ? 1.0 - decay * (1.0 - f) : 1.0 + decay * f;
    };
    double scaled = t * n;
    int k = static_cast<int>(std::floor(scaled));
    // At t = 1 the floor gives n, one step too far; stepping back makes u = 1, which yields the
    // last knot itself.
    if (k >= n) k = n - 1;
    double u = scaled - k;
    // The easing shapes each rise and fall separately, not the tween as a whole; plain Flash stays
    // linear.
    switch (ease) {
        case Ease::InFlash: u = u * u; break;
        case Ease::OutFlash: u = 1.0 - (1.0 - u) * (1.0 - u); break;
        case Ease::InOutFlash: u = u < 0.5 ? 2.0 * u * u : 1.0 - 2.0 * (1.0 - u) * (1.0 - u); break;
        default: break;
    }
    double a = knot(k), b = knot(k + 1);
    return a + (b - a) * u;
}

// Expects duration above 0, since the elastic cases divide by it. The meaning of over and period
// depends on the ease.
double Shape(Ease ease, double t, double duration, double over, double period) {
    switch (ease) {
        case Ease::Unset:
        // Unset shares this formula, so a change of kDefaultEase must be made here too.
        case Ease::OutQuad: return -t * (t - 2.0);
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5 * (std::cos(kPi * t) - 1.0);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { double u = t - 1.0; return u * u * u + 1.0; }
        case Ease::InOutCubic: return t < 0.5 ? 4.0 * t * t * t : 1.0 - 4.0 * std::pow(1.0 - t, 3.0);
        case Ease::InQuart: return std::pow(t, 4.0);
        case Ease::OutQuart: return 1.0 - std::pow(1.0 - t, 4.0);
        case Ease::InOutQuart: return t < 0.5 ? 8.0 * std::pow(t, 4.0) : 1.0 - 8.0 * std::pow(1.0 - t, 4.0);
        case Ease::InQuint: return std::pow(t, 5.0);
        case Ease::OutQuint: return 1.0 - std::pow(1.0 - t, 5.0);
        case Ease::InOutQuint: return t < 0.5 ? 16.0 * std::pow(t, 5.0) : 1.0 - 16.0 * std::pow(1.0 - t, 5.0);
        // At t = 0 this is still 2^-10, about 0.001, and OutExpo stops as far short of 1; Evaluate
        // supplies the exact ends.
        case Ease::InExpo: return std::pow(2.0, 10.0 * (t - 1.0));
        case Ease::OutExpo: return 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? 0.5 * std::pow(2.0, 10.0 * (2.0 * t - 1.0))
                           : 0.5 * (2.0 - std::pow(2.0, -10.0 * (2.0 * t - 1.0)));
        case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc: { double u = t - 1.0; return std::sqrt(1.0 - u * u); }
        case Ease::InOutCirc:
            return t < 0.5 ? 0.5 * (1.0 - std::sqrt(1.0 - 4.0 * t * t))
                           : 0.5 * (std::sqrt(1.0 - std::pow(2.0 * t - 2.0, 2.0)) + 1.0);
        case Ease::InElastic:
        case Ease::OutElastic: {
            // Turns a period in the duration's unit into a fraction: 0.5 over a duration of 2
            // becomes 0.25.
            double p = period > 0.0 ? period / duration : 0.3;
            return ElasticShape(t, over, p, ease == Ease::OutElastic);
        }
        case Ease::InOutElastic: {
            // Each half is a full elastic squeezed into half the time; period is per half.
            double p = period > 0.0 ? period / (duration * 0.5) : 0.45;
            return t < 0.5 ? 0.5 * ElasticShape(2.0 * t, over, p, false)
                           : 0.5 + 0.5 * ElasticShape(2.0 * t - 1.0, over, p, true);
        }
        // Negative until t passes over / (over + 1), about 0.63 with the default overshoot.
        case Ease::InBack: return t * t * ((over + 1.0) * t - over);
        case Ease::OutBack: { double u = t - 1.0; return u * u * ((over + 1.0) * u + over) + 1.0; }
        case Ease::InOutBack: {
            double s = over * 1.525;
            double u = 2.0 * t;
            if (u < 1.0) return 0.5 * (u * u * ((s + 1.0) * u - s));
            // Moves the second half onto -1..0; both halves give 0.5 at the midpoint.
            u -= 2.0;
            return 0.5 * (u * u * ((s + 1.0) * u + s) + 2.0);
        }
        case Ease::InBounce: return 1.0 - OutBounce(1.0 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5 ? 0.5 * (1.0 - OutBounce(1.0 - 2.0 * t)) : 0.5 * OutBounce(2.0 * t - 1.0) + 0.5;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return FlashShape(ease, t, over, period);
    }
    // Reached only by a value outside the enumerators, which then runs linearly.
    return t;
}

bool IsFlash(Ease e) { return e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash; }

// A new ease needs a row here and a larger array size. Lookups search by content, so row order
// does not matter.
constexpr std::array<std::pair<Ease, std::string_view>, 36> kNames{{
    {Ease::Unset, "Unset"},           {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},         {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},       {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},       {Ease::OutQuart, "OutQuart"},       {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},       {Ease::OutQuint, "OutQuint"},       {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},         {Ease::OutExpo, "OutExpo"},         {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},         {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InElastic, "InElastic"},   {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},         {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},     {Ease::OutBounce, "OutBounce"},     {Ease::InOutBounce, "InOutBounce"},
    {Ease::Flash, "Flash"},           {Ease::InFlash, "InFlash"},         {Ease::OutFlash, "OutFlash"},
    {Ease::InOutFlash, "InOutFlash"},
}};

}  // namespace

float Evaluate(Ease ease, float elapsed, float duration, float overshootOrAmplitude, float period) {
    // Written as a negation so that a NaN duration also counts as complete, and nothing below
    // divides by zero.
    if (!(duration > 0.0f)) return 1.0f;
    if (!(elapsed > 0.0f)) elapsed = 0.0f;  // also catches NaN
    if (elapsed >= duration) {
        // The end value depends on the flash count, so it is computed instead of assumed to be 1.
        if (IsFlash(ease)) return static_cast<float>(FlashShape(ease, 1.0, overshootOrAmplitude, period));
        return 1.0f;
    }
    double t = static_cast<double>(elapsed) / duration;
    if (t <= 0.0) return 0.0f;
    return static_cast<float>(Shape(ease, t, duration, overshootOrAmplitude, period));
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view EaseName(Ease ease) {
    for (const auto& [e, n] : kNames)
        if (e == ease) return n;
    return "Unset";
}

// The match is exact and case-sensitive: "outQuad" gives nothing, while "Unset" is a successful
// parse.
std::optional<Ease> ParseEase(std::string_view name) {
    for (const auto& [e, n] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

}  // namespace platform
