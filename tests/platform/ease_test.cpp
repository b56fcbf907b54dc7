#include "platform/ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::InOutFlash); ++i)
        all.push_back(static_cast<Ease>(i));
    return all;
}

bool IsFlash(Ease e) { return e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash; }

}  // namespace

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (Ease e : AllEases()) {
        SCOPED_TRACE(std::string(EaseName(e)));
        // Flash needs an odd count to land on the end value.
        float over = IsFlash(e) ? 3.0f : kDefaultOvershoot;
        EXPECT_EQ(Evaluate(e, 0.0f, 2.0f, over), 0.0f);
        EXPECT_EQ(Evaluate(e, 2.0f, 2.0f, over), 1.0f);
        // Out of range time clamps instead of running off.
        EXPECT_EQ(Evaluate(e, -1.0f, 2.0f, over), 0.0f);
        EXPECT_EQ(Evaluate(e, 5.0f, 2.0f, over), 1.0f);
        // Close to the ends the value is close to the ends: no jump at the pinned endpoints
        // (circ eases are vertical at one end, hence the loose bound).
        EXPECT_NEAR(Evaluate(e, 1e-4f, 2.0f, over), 0.0f, 0.015f);
        EXPECT_NEAR(Evaluate(e, 2.0f - 1e-4f, 2.0f, over), 1.0f, 0.015f);
        for (int i = 0; i <= 100; ++i) EXPECT_TRUE(std::isfinite(Evaluate(e, i * 0.02f, 2.0f, over)));
    }
}

TEST(Ease, ZeroOrNegativeDurationIsCompleteAtOnce) {
    EXPECT_EQ(Evaluate(Ease::InQuad, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(Evaluate(Ease::OutBack, 0.0f, -1.0f), 1.0f);
}

TEST(Ease, MonotonicEasesNeverStepBack) {
    const Ease monotonic[] = {Ease::Linear,    Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,
                              Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,   Ease::InOutCubic,
                              Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,
                              Ease::InOutQuint, Ease::InExpo,   Ease::OutExpo,    Ease::InOutExpo,  Ease::InCirc,
                              Ease::OutCirc,   Ease::InOutCirc};
    for (Ease e : monotonic) {
        SCOPED_TRACE(std::string(EaseName(e)));
        float prev = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            float v = Evaluate(e, i / 1000.0f, 1.0f);
            EXPECT_GE(v, prev - 1e-6f) << "at " << i;
            EXPECT_LE(v, 1.0f + 1e-6f);
            prev = v;
        }
    }
}

TEST(Ease, KnownMidpoints) {
    struct Case { Ease e; float t; float want; };
    const Case cases[] = {
        {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InQuad, 0.5f, 0.25f},   {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::Linear, 0.3f, 0.3f},    {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f}, {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::Unset, 0.5f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.e)));
        EXPECT_NEAR(Evaluate(c.e, c.t, 1.0f), c.want, 1e-5f);
    }
    // Time is relative to the duration.
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 1.0f, 2.0f), 0.75f, 1e-6f);
}

TEST(Ease, BackOvershootsBothWays) {
    float minIn = 1.0f, maxOut = 0.0f, minInOut = 1.0f, maxInOut = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f;
        minIn = std::min(minIn, Evaluate(Ease::InBack, t, 1.0f));
        maxOut = std::max(maxOut, Evaluate(Ease::OutBack, t, 1.0f));
        minInOut = std::min(minInOut, Evaluate(Ease::InOutBack, t, 1.0f));
        maxInOut = std::max(maxInOut, Evaluate(Ease::InOutBack, t, 1.0f));
    }
    // With the standard overshoot of 1.70158 the dip and the overshoot are about 10 percent.
    EXPECT_NEAR(minIn, -0.1f, 0.005f);
    EXPECT_NEAR(maxOut, 1.1f, 0.005f);
    EXPECT_LT(minInOut, -0.05f);
    EXPECT_GT(maxInOut, 1.05f);
    // No overshoot: plain cubic.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 1.0f, 0.0f), 0.125f, 1e-6f);
    EXPECT_GE(Evaluate(Ease::OutBack, 0.1f, 1.0f, 0.0f), 0.0f);
}

TEST(Ease, ElasticOscillatesAroundTheTarget) {
    bool over = false;
    for (int i = 1; i < 100; ++i) over |= Evaluate(Ease::OutElastic, i / 100.0f, 1.0f) > 1.0f;
    EXPECT_TRUE(over);
    // A longer period means fewer swings; it is given in the duration's units.
    EXPECT_NE(Evaluate(Ease::OutElastic, 0.2f, 2.0f, 1.0f, 0.6f), Evaluate(Ease::OutElastic, 0.2f, 2.0f, 1.0f, 1.5f));
}

TEST(Ease, FlashBlinksAndEvenCountsReturnToStart) {
    // Three flashes: up, down, up.
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, 3.0f, 3.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 2.0f, 3.0f, 3.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.5f, 3.0f, 3.0f), 0.5f, 1e-5f);
    // Two flashes blink and come back; the default overshoot rounds to two.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 1.0f, 2.0f), 1.0f, 1e-5f);
    EXPECT_EQ(Evaluate(Ease::Flash, 1.0f, 1.0f, 2.0f), 0.0f);
    EXPECT_EQ(Evaluate(Ease::InOutFlash, 1.0f, 1.0f), 0.0f);
    // A count below one still flashes once.
    EXPECT_EQ(Evaluate(Ease::Flash, 1.0f, 1.0f, 0.0f), 1.0f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 1.0f, 0.0f), 0.5f, 1e-5f);
    // In and Out shape each blink.
    EXPECT_LT(Evaluate(Ease::InFlash, 0.25f, 1.0f, 2.0f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutFlash, 0.25f, 1.0f, 2.0f), 0.5f);
}

TEST(Ease, FlashDecayWeightsThePeaks) {
    // Five flashes: peaks at 0.2, 0.6; landing at 1.0.
    auto peak = [](float at, float decay) { return Evaluate(Ease::Flash, at, 1.0f, 5.0f, decay); };
    EXPECT_NEAR(peak(0.2f, 0.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(peak(0.6f, 0.0f), 1.0f, 1e-5f);
    // Positive decay: early peaks fainter than later ones.
    EXPECT_LT(peak(0.2f, 1.0f), peak(0.6f, 1.0f));
    EXPECT_LT(peak(0.6f, 1.0f), 1.0f);
    // Negative decay: late peaks fainter.
    EXPECT_GT(peak(0.2f, -1.0f), peak(0.6f, -1.0f));
    // The landing is exact whatever the decay; out of range decays clamp.
    for (float d : {-1.0f, -0.5f, 0.5f, 1.0f, 7.0f, -7.0f}) EXPECT_EQ(peak(1.0f, d), 1.0f);
    EXPECT_EQ(peak(0.2f, 7.0f), peak(0.2f, 1.0f));
}

TEST(Ease, ParseEaseByName) {
    for (Ease e : AllEases()) {
        auto parsed = ParseEase(EaseName(e));
        ASSERT_TRUE(parsed.has_value()) << EaseName(e);
        EXPECT_EQ(*parsed, e);
    }
    EXPECT_EQ(ParseEase("OutBack"), Ease::OutBack);
    EXPECT_EQ(ParseEase("InOutFlash"), Ease::InOutFlash);
    EXPECT_FALSE(ParseEase("").has_value());
    EXPECT_FALSE(ParseEase("outback").has_value());
    EXPECT_FALSE(ParseEase("OutBack ").has_value());
    EXPECT_FALSE(ParseEase("Bounce").has_value());
}

TEST(Ease, DefaultEaseIsOutQuad) {
    static_assert(kDefaultEase == Ease::OutQuad);
    EXPECT_EQ(Evaluate(Ease::Unset, 0.3f, 1.0f), Evaluate(kDefaultEase, 0.3f, 1.0f));
}
