/*
 * Steps a host frame by frame and checks when a timer's action runs, how often, and what cancels
 * it. A created timer joins a shared list and has a scene object; each frame takes game time off
 * its remainder, and the action runs once that drops below zero. After that both the list entry
 * and the object are gone. The fixture loads a scene first, so that a later load can show pending
 * timers being dropped.
 */
#include "game/core/framework/function_timer.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

using namespace platform;
using Vostrel::Timers::FunctionTimer;

namespace {

class Timers : public ::testing::Test {
protected:
    Host host{Host::Options{0.1f, {}}};
    void SetUp() override {
        SceneManager::Register("Shoot", 0, [] {});
        SceneManager::Register("Next", 1, [] {});
        SceneManager::LoadScene(0);
        // Runs a frame so that the scene switch is over before a test creates its timers, since a
        // switch drops pending ones.
        host.Step();
    }
};

TEST_F(Timers, FiresOnceOnlyWhenStrictlyPastItsTime) {
    int fired = 0;
    FunctionTimer::Create([&] { ++fired; }, 0.5f);
    host.Step(0.1f);  // the timer object's first frame already counts
    float counted = 0.1f;
    // The check comes before each step, so nothing is asserted right after the fifth step, at
    // about 0.5, where rounding may leave the remainder on either side of zero. The sixth step
    // settles it.
    while (counted < 0.5f - 1e-4f) {
        EXPECT_EQ(fired, 0) << counted;
        host.Step(0.1f);
        counted += 0.1f;
    }
    // Float steps of 0.1 sum to just about 0.5: fire only once the remainder is below zero.
    host.Step(0.1f);
    EXPECT_EQ(fired, 1);
    host.RunFrames(5);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(FunctionTimer::activeTimerList.empty());
    EXPECT_EQ(FindGameObject("TimerObject"), nullptr);
}

TEST_F(Timers, ExactlyZeroLeftDoesNotFire) {
    int fired = 0;
    auto t = FunctionTimer::Create([&] { ++fired; }, 0.25f);
    host.Step(0.125f);
    host.Step(0.125f);  // 0.25 - 0.125 - 0.125 == 0 exactly in binary
    EXPECT_FLOAT_EQ(t->timer, 0.0f);
    EXPECT_EQ(fired, 0);
    host.Step(0.125f);
    EXPECT_EQ(fired, 1);
}

TEST_F(Timers, ZeroAndNegativeDelays) {
    int zero = 0, negative = 0;
    FunctionTimer::Create([&] { ++zero; }, 0);
    FunctionTimer::Create([&] { ++negative; }, -1);
    // With a time scale of 0 the frame takes nothing off, so the remainders stay 0 and -1. The
    // next frame at normal speed brings the first to -0.1.
    Time::timeScale = 0;
    host.Step(0.1f);  // first update with no game time: only the negative one fires
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(negative, 1);
    Time::timeScale = 1;
    host.Step(0.1f);
    EXPECT_EQ(zero, 1);
}

TEST_F(Timers, NeverFiresWhileTimeIsStopped) {
    int fired = 0;
    FunctionTimer::Create([&] { ++fired; }, 0.5f);
    Time::timeScale = 0;
    host.RunSeconds(10);
    EXPECT_EQ(fired, 0);
    Time::timeScale = 1;
    // The full 0.5 is still left here; 0.7 also covers the extra frame that the strict test can
    // need.
    host.RunSeconds(0.7f);
    EXPECT_EQ(fired, 1);
}

TEST_F(Timers, StopByNameRemovesEveryMatchAndRunsNone) {
    std::vector<std::string> fired;
    FunctionTimer::Create([&] { fired.push_back("a1"); }, 0.2f, "reload");
    FunctionTimer::Create([&] { fired.push_back("a2"); }, 0.2f, "reload");
    FunctionTimer::Create([&] { fired.push_back("b"); }, 0.2f, "other");
    FunctionTimer::Create([&] { fired.push_back("a3"); }, 0.2f, "reload");
    FunctionTimer::Create([&] { fired.push_back("unnamed"); }, 0.2f);
    FunctionTimer::StopeTimer("reload");
    EXPECT_EQ(FunctionTimer::activeTimerList.size(), 2u);
    // A null name matches timers created without one, so the unnamed timer goes and "other" is
    // left.
    FunctionTimer::StopeTimer(std::nullopt);
    EXPECT_EQ(FunctionTimer::activeTimerList.size(), 1u);
    host.RunSeconds(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
}

TEST_F(Timers, SceneLoadCancelsWhatIsPending) {
    int fired = 0;
    FunctionTimer::Create([&] { ++fired; }, 0.5f);
    SceneManager::LoadScene(1);
    host.Step();
    host.RunSeconds(2);
    EXPECT_EQ(fired, 0);
    // The next scene starts with a fresh holder and list.
    FunctionTimer::Create([&] { ++fired; }, 0.1f);
    EXPECT_EQ(FunctionTimer::activeTimerList.size(), 1u);
    host.RunSeconds(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(Timers, ImageVariantFillsOverItsDelayAtTheTopLevel) {
    auto* image = GameObject::Create("cooldown")->AddComponent<Image>();
    int fired = 0;
    FunctionTimer::Create([&] { ++fired; }, image, 0.4f, "cool");
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    GameObject* obj = FindGameObject("TimerObject");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->transform()->parent(), nullptr);
    host.Step(0.1f);
    // The fill is elapsed time over the delay: 0.1 / 0.4 = 0.25, then 0.2 / 0.4 = 0.5.
    EXPECT_NEAR(image->fillAmount(), 0.25f, 1e-4f);
    host.Step(0.1f);
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4f);
    host.RunSeconds(0.3f);
    EXPECT_EQ(fired, 1);
    // The timer runs past its 0.4 seconds before it fires, yet the fill ends at exactly 1.
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
}

TEST_F(Timers, ThrowingActionStillRunsOnlyOnce) {
    LogCapture capture;
    int calls = 0;
    FunctionTimer::Create([&] {
        ++calls;
        throw std::runtime_error("reload failed");
    }, 0.1f);
    // Leaves many frames after the throw; a timer that stayed in the list would call the action
    // again in each.
    host.RunSeconds(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "reload failed"));
}

}  // namespace
