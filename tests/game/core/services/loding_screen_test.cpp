/*
 * Steps a LodingScreen with fixed frame lengths and compares the image's fill with game time
 * divided by minTimeToComplete. The fill rises until it first reaches 0.85, holds that value until
 * the minimum time has passed, then jumps to 1 on the following frame. DoneLoading follows one
 * second of game time later.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/services/loding_screen.hpp"
#include "platform/host.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

using namespace platform;

namespace {

struct Bar {
    Ref<LodingScreen> screen;
    Ref<Image> image;
};

Bar MakeBar(float minTime) {
    auto* go = GameObject::Create("LoadingCanvas");
    auto* image = GameObject::Create("LoadingBar", go->transform())->AddComponent<Image>();
    // Half full at first, so the small fill after frame one shows that the bar restarts from 0.
    image->set_fillAmount(0.5f);
    auto* screen = go->AddComponent<LodingScreen>();
    screen->LoadingScreen = image;
    screen->minTimeToComplete = minTime;
    return {screen, image};
}

}  // namespace

TEST(LodingScreen, FillsWithGameTimeHoldsFromPointEightFiveAndIsFullAtTheMinimumTime) {
    // A step of 0.125 s is exact in binary, so the time sums carry no rounding error. Over 4 s
    // each frame adds 0.125 / 4 = 0.03125.
    Host host(Host::Options{0.125f, {}});
    Bar bar = MakeBar(4.0f);
    std::vector<float> fills;
    for (int frame = 0; frame < 33; ++frame) {
        host.Step();
        fills.push_back(bar.image->fillAmount());
    }
    // Frame 1 is the bar's first: fill 0, then t = 0.125.
    EXPECT_FLOAT_EQ(fills[0], 0.03125f);
    EXPECT_FLOAT_EQ(fills[1], 0.0625f);
    EXPECT_FLOAT_EQ(fills[26], 0.84375f);  // t = 3.375
    EXPECT_FLOAT_EQ(fills[27], 0.875f);    // t = 3.5: the first value at or past 0.85
    for (int i = 28; i < 32; ++i) EXPECT_FLOAT_EQ(fills[i], 0.875f) << "frame " << i + 1;  // t runs to 4.0
    EXPECT_FLOAT_EQ(fills[32], 1.0f);
    EXPECT_FALSE(bar.screen->DoneLoading);
    // Seven frames, one short of the full second.
    host.RunSeconds(0.875f);
    EXPECT_FALSE(bar.screen->DoneLoading);
    host.Step();  // one second of game time after the bar was full
    EXPECT_TRUE(bar.screen->DoneLoading);
    EXPECT_EQ(bar.screen->operation, nullptr);
}

TEST(LodingScreen, OneLongFrameHoldsThatFramesValueAboveNinety) {
    Host host(Host::Options{0.1f, {}});
    Bar bar = MakeBar(1.0f);
    host.RunFrames(8);  // t = 0.8
    EXPECT_NEAR(bar.image->fillAmount(), 0.8f, 1e-5);
    host.Step(0.15f);  // t = 0.95
    EXPECT_NEAR(bar.image->fillAmount(), 0.95f, 1e-5);
    // Game time is now 0.97, but the bar keeps the 0.95 it had when it passed 0.85.
    host.Step(0.02f);
    EXPECT_NEAR(bar.image->fillAmount(), 0.95f, 1e-5);
    host.Step(0.1f);  // t passes 1 on this step; the bar is set full on the next
    EXPECT_NEAR(bar.image->fillAmount(), 0.95f, 1e-5);
    host.Step(0.1f);
    EXPECT_FLOAT_EQ(bar.image->fillAmount(), 1.0f);
}

TEST(LodingScreen, NoMinimumTimeFillsAtOnce) {
    // Zero and negative minimum times must both skip the division by the minimum time and fill on
    // the first frame.
    for (float minTime : {0.0f, -2.0f}) {
        Host host;
        Bar bar = MakeBar(minTime);
        host.Step();
        EXPECT_FLOAT_EQ(bar.image->fillAmount(), 1.0f) << minTime;
    }
}

TEST(LodingScreen, StopsWhileTheGameIsFrozen) {
    Host host(Host::Options{0.125f, {}});
    Bar bar = MakeBar(4.0f);
    host.RunFrames(8);
    // Eight frames make 1 s of the 4 s, so the bar is held at 0.25.
    const float held = bar.image->fillAmount();
    Time::timeScale = 0;
    host.RunSeconds(10.0f);
    EXPECT_FLOAT_EQ(bar.image->fillAmount(), held);
    Time::timeScale = 1;
    // Game time goes on from 1 s to 5 s, past the minimum of 4 s.
    host.RunSeconds(4.0f);
    EXPECT_FLOAT_EQ(bar.image->fillAmount(), 1.0f);
}
