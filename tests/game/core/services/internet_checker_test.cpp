/*
 * Switches the simulated network on and off and checks that InternetChecker shows its panel and
 * sets the time scale to 0 while offline, then undoes both when the network returns. The checker
 * looks at the network once per frame, so a change needs a Step before it shows, whereas a click
 * on the retry button acts at once. Reachability and time scale are global, which is why a freeze
 * can outlive the scene that caused it.
 */
#include <gtest/gtest.h>

#include "game/core/services/internet_checker.hpp"
#include "platform/application.hpp"
#include "platform/host.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

using namespace platform;

namespace {

// Refs are used because a scene load can destroy these objects while a test still holds them.
struct Watchdog {
    Ref<InternetChecker> checker;
    Ref<GameObject> panel;
    Ref<Button> retry;
};

Watchdog MakeWatchdog() {
    auto* panel = GameObject::Create("NoInternetPanel");
    auto* retry = GameObject::Create("RetryButton", panel->transform())->AddComponent<Button>();
    // The panel starts hidden, so a visible panel later is the checker's doing.
    panel->SetActive(false);
    auto* checker = GameObject::Create("InternetChecker")->AddComponent<InternetChecker>();
    checker->noInternetPanel = panel;
    checker->retryButton = retry;
    return {checker, panel, retry};
}

void SetOnline(bool online) {
    // Online here means carrier data. The retry test sets the local network by hand, so both kinds
    // are shown to count as online.
    Application::internetReachability =
        online ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

class InternetCheckerTest : public ::testing::Test {
protected:
    Host host;
    // Reachability is static and would otherwise leave the next test offline.
    void TearDown() override { ResetApplicationSettings(); }
};

}  // namespace

TEST_F(InternetCheckerTest, FreezesOnTheFrameTheNetworkGoesAndReleasesWhenItReturns) {
    Watchdog w = MakeWatchdog();
    host.RunFrames(3);
    EXPECT_FALSE(w.panel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);

    SetOnline(false);
    host.Step();
    EXPECT_TRUE(w.panel->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    const double frozenAt = Time::time;
    host.RunSeconds(2.0f);
    // Exact equality is right here: with a time scale of 0 each frame adds nothing to game time,
    // however many frames run.
    EXPECT_EQ(Time::time, frozenAt);

    SetOnline(true);
    host.Step();
    EXPECT_FALSE(w.panel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(InternetCheckerTest, RetryDoesNothingOfflineAndReleasesOnceTheNetworkIsBack) {
    Watchdog w = MakeWatchdog();
    SetOnline(false);
    host.RunFrames(2);
    ASSERT_TRUE(w.panel->activeSelf());
    // The click checks the network again and leaves the freeze alone, because it is still down.
    w.retry->Click();
    EXPECT_TRUE(w.panel->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);

    Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    w.retry->Click();  // before the watchdog's next look
    EXPECT_FALSE(w.panel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
}

// A scene loaded while frozen: the new scene's watchdog takes the freeze over.
class SceneLoadedWhileFrozen : public InternetCheckerTest, public ::testing::WithParamInterface<bool> {};

// Runs once offline and once online. Both cases freeze the game in the first scene and differ only
// in the network state that the second scene's watchdog meets on its first frame.
TEST_P(SceneLoadedWhileFrozen, NewWatchdogShowsItsPanelOrReleasesTheGame) {
    Ref<GameObject> secondPanel;
    SceneManager::Register("First", 0, [] { MakeWatchdog(); });
    SceneManager::Register("Second", 1, [&] { secondPanel = MakeWatchdog().panel; });
    SceneManager::LoadScene(0);
    host.RunFrames(2);
    SetOnline(false);
    host.Step();
    ASSERT_EQ(Time::timeScale, 0);

    const bool onlineAtLoad = GetParam();
    SceneManager::LoadScene(1);
    host.Step();  // the load happens at the end of this frame, still offline
    // Neither the load nor the end of the old watchdog may lift the freeze; that is left to the
    // new one.
    ASSERT_EQ(Time::timeScale, 0);
    SetOnline(onlineAtLoad);
    host.Step();  // the new watchdog's first frame
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Second");
    if (onlineAtLoad) {
        // The new watchdog has to release a freeze it did not start, although its own panel was
        // never shown.
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(secondPanel->activeSelf());
    } else {
        EXPECT_EQ(Time::timeScale, 0);
        EXPECT_TRUE(secondPanel->activeSelf());
        SetOnline(true);
        host.Step();
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(secondPanel->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(NetworkAtLoad, SceneLoadedWhileFrozen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Online" : "Offline"; });
