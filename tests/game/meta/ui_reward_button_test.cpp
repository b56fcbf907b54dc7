/*
 * Checks that a press dips a reward button and runs its action only once it is back in place, that
 * presses during the dip are ignored, and that disabling cancels the action.
 */
#include "game/meta/ui_reward_button.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"

using namespace platform;
using Reward_Systems::Reward_Helpers::UIRewardButton;

namespace {

struct BouncyButton {
    Button* button;
    RectTransform* rect;
    UIRewardButton* bounce;
    int actions = 0;
};

void Make(BouncyButton& b) {
    GameObject* go = GameObject::Create("RewardButton");
    b.rect = go->AddComponent<RectTransform>();
    b.rect->anchoredPosition = {40, 100};
    b.button = go->AddComponent<Button>();
    b.bounce = go->AddComponent<UIRewardButton>();
    // The listener keeps a reference to b, so the struct must not be moved or copied elsewhere
    // while the button can still fire.
    b.bounce->onClick.AddListener([&b] { ++b.actions; });
}

// A reward button on a live host, one frame in.
class UIRewardButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Make(b);
        host.Step();
    }
    Host host;
    LogCapture log;
    BouncyButton b;
};

}  // namespace

TEST_F(UIRewardButtonTest, QuickPressesGiveOneDipAndOneAction) {

    b.button->Click();
    host.RunSeconds(0.05f);
    b.button->Click();
    b.button->Click();
    EXPECT_LT(b.rect->anchoredPosition.y, 100.0f);
    // The dip reaches at most 25 units below the resting height of 100; the small margin is for
    // rounding.
    EXPECT_GT(b.rect->anchoredPosition.y, 75.0f - 1e-3f);
    EXPECT_EQ(b.actions, 0);
    host.RunSeconds(0.12f);
    EXPECT_EQ(b.actions, 0);  // the action waits for the return
    // The first press is now 0.27 s old, and the two extra presses have added no second action.
    host.RunSeconds(0.1f);
    EXPECT_EQ(b.actions, 1);
    EXPECT_NEAR(b.rect->anchoredPosition.y, 100.0f, 1e-4f);
    EXPECT_NEAR(b.rect->anchoredPosition.x, 40.0f, 1e-4f);

    b.button->Click();  // idle again: accepted
    host.RunSeconds(0.3f);
    EXPECT_EQ(b.actions, 2);
}

TEST_F(UIRewardButtonTest, DisablingMidDipDropsTheActionAndTheListener) {
    b.button->Click();
    host.RunSeconds(0.05f);
    b.bounce->set_enabled(false);
    host.RunSeconds(0.5f);
    EXPECT_EQ(b.actions, 0);
    EXPECT_FALSE(Tween::IsTweening(b.rect));
    // Pressed while disabled, which shows that the listener is gone and not just the running dip.
    b.button->Click();
    host.RunSeconds(0.5f);
    EXPECT_EQ(b.actions, 0);

    b.bounce->set_enabled(true);
    b.button->Click();
    host.RunSeconds(0.5f);
    // Exactly one action: enabling connects the button once and does not bring back the dropped
    // press.
    EXPECT_EQ(b.actions, 1);
}
