/*
 * Drives a ten-second countdown through simulated time and checks its label, its two buttons and
 * its fill image. Countdown wires up the panel; each test creates a Host first, then the panel,
 * and moves time only through RunSeconds. The second test also changes the global Time::timeScale,
 * which separates the count, held while frozen, from the button swap, which runs on real seconds.
 */
#include "game/gameplay/level/fight_timer.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/resources.hpp"
#include "platform/time.hpp"

namespace {

using namespace platform;

struct Countdown {
    FightTimer* timer = nullptr;
    GameObject* claim = nullptr;
    GameObject* noThanks = nullptr;
    Text* label = nullptr;
    Image* fill = nullptr;

    Countdown() {
        // The scope lasts until the constructor returns, so the timer's four references are set
        // before the batch closes. The label must read "10" right after that, with no frame run.
        BuildScope scope;
        GameObject* panel = GameObject::Create("Panel");
        claim = GameObject::Create("Claim", panel->transform());
        noThanks = GameObject::Create("NoThanks", panel->transform());
        label = GameObject::Create("Seconds", panel->transform())->AddComponent<Text>();
        fill = GameObject::Create("Fill", panel->transform())->AddComponent<Image>();
        timer = panel->AddComponent<FightTimer>();
        timer->claim = claim;
        timer->noThanks = noThanks;
        timer->timerText = label;
        timer->filler = fill;
    }
};

TEST(FightTimer, TenSecondsCountDownToZeroThenTheButtonsSwapASecondLater) {
    Host host;
    Countdown c;
    EXPECT_EQ(c.label->text, "10");
    EXPECT_FALSE(c.noThanks->activeSelf());
    // The spare 0.05 s keeps the checks off a tick boundary: 1.05, 3.05 and 10.05 s in all, then
    // 10.95 s, just before the swap at 11, and 11.15 s, just after it.
    host.RunSeconds(1.05f);
    EXPECT_EQ(c.label->text, "9");
    host.RunSeconds(2.0f);
    EXPECT_EQ(c.label->text, "7");
    host.RunSeconds(7.0f);
    EXPECT_EQ(c.label->text, "0");
    EXPECT_FALSE(c.label->gameObject()->activeSelf());
    EXPECT_TRUE(c.claim->activeSelf());
    host.RunSeconds(0.9f);
    EXPECT_FALSE(c.noThanks->activeSelf());
    host.RunSeconds(0.2f);
    EXPECT_TRUE(c.noThanks->activeSelf());
    EXPECT_FALSE(c.claim->activeSelf());
    host.RunSeconds(0.2f);
    EXPECT_NEAR(c.fill->fillAmount(), 0.0f, 1e-4f);
}

TEST(FightTimer, AFrozenGameHoldsTheCountButNotAScheduledSwap) {
    Host host;
    Countdown c;
    host.RunSeconds(3.05f);
    ASSERT_EQ(c.label->text, "7");
    Time::timeScale = 0;
    // Five real seconds pass but no game time, so 3.05 + 7 still puts the count at 10.05 s.
    host.RunSeconds(5);
    EXPECT_EQ(c.label->text, "7");
    Time::timeScale = 1;
    host.RunSeconds(7.0f);
    ASSERT_EQ(c.label->text, "0");
    Time::timeScale = 0;  // frozen right after zero: the swap still comes a real second later
    host.RunSeconds(1.1f);
    EXPECT_TRUE(c.noThanks->activeSelf());
    EXPECT_FALSE(c.claim->activeSelf());
    Time::timeScale = 1;

    // Started again, it counts from the top.
    c.timer->InitializeTimer();
    EXPECT_EQ(c.label->text, "10");
    EXPECT_FALSE(c.noThanks->activeSelf());
}

}  // namespace
