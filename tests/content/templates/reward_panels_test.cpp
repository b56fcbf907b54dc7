/*
 * Taps through the daily reward calendar and the lucky wheel as instantiated from their templates,
 * from the first press to the paid coins. Taps go to the screen position of a button, so layout,
 * canvas and event system must all work for a test to pass. The calendar is put under a canvas
 * made by the test, while the wheel is instantiated without a parent. PaidCoins records the
 * amounts paid out, which shows both the size of a reward and that it was paid once.
 */
#include "content/templates/reward_panels.hpp"

#include <gtest/gtest.h>

#include "game/meta/daily_reward_system.hpp"
#include "game/meta/spinner.hpp"
#include "game/meta/reward_test_support.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/ui_events.hpp"

using namespace platform;

namespace {

// RectTransform's position is its pivot, so this is the middle of the button only while the pivot
// is centred.
Vector2 Centre(GameObject* go) {
    Vector3 p = go->GetComponent<RectTransform>()->position();
    return {p.x, p.y};
}

void Tap(Host& host, Vector2 at) {
    host.PointerDown(at);
    host.PointerUp(at);
    host.Step();
}

}  // namespace

TEST(RewardPanelTemplatesTest, TheCalendarsButtonsAnswerTaps) {
    Host host;
    LogCapture log;
    reward_test::PaidCoins paid;
    // A fixed clock keeps both claims on the same day, which is why the second one brings up the
    // warning and pays nothing.
    Clock::SetNow(DateTime(2026, 6, 1, 9, 0, 0));
    content::RegisterRewardPanelTemplates();
    auto* screen = GameObject::Create("Screen");
    screen->AddComponent<RectTransform>();
    screen->AddComponent<Canvas>();
    EnsureEventSystem();
    GameObject* root = Instantiate(Templates::Find(content::kDailyRewardPanelPath), screen->transform());
    auto* panel = root->GetComponent<Reward_Systems::Daily_Rewards::DailyRewardSystem>();
    host.Step();

    Tap(host, Centre(root->transform()->Find("ClaimButton")->gameObject()));
    EXPECT_EQ(paid.amounts, std::vector<int>{content::kDailyRewardCounts[0]});
    EXPECT_FALSE(root->activeSelf());

    // The first claim closed the panel, so it must be shown again before it can be tapped.
    root->SetActive(true);
    Tap(host, Centre(root->transform()->Find("ClaimButton")->gameObject()));
    EXPECT_TRUE(panel->warningPanel->activeSelf());
    Tap(host, Centre(root->transform()->Find("WarningPanel/OkButton")->gameObject()));
    EXPECT_FALSE(panel->warningPanel->activeSelf());
    Tap(host, Centre(root->transform()->Find("CloseButton")->gameObject()));
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(paid.amounts.size(), 1u);
}

TEST(RewardPanelTemplatesTest, TheWheelWorksOnItsOwnCanvasFromTapToPrize) {
    Host host;
    LogCapture log;
    reward_test::PaidCoins paid;
    content::RegisterRewardPanelTemplates();
    GameObject* root = Instantiate(Templates::Find(content::kLuckySpinnerPanelPath));
    auto* spinner = root->GetComponent<Reward_Systems::Spinner_System::Spinner>();
    host.Step();
    ASSERT_NE(EventSystem::current(), nullptr) << "the wheel makes an event system when the scene has none";

    Tap(host, Centre(spinner->spinButton->gameObject()));
    EXPECT_TRUE(spinner->isSpinning());
    ASSERT_TRUE(host.RunUntil([&] { return spinner->resultHolderPanel->activeSelf(); }, 600));
    // The prize is not fixed in advance, so the expected amount is read from the winning item
    // before the tap that pays it and closes the panel.
    const int count = spinner->winningItem->count;
    Tap(host, Centre(root->transform()->Find("ResultPanel/TakeButton")->gameObject()));
    EXPECT_EQ(paid.amounts, std::vector<int>{count});
    EXPECT_FALSE(root->activeSelf());
}
