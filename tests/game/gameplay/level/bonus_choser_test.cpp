/*
 * Drives the bonus bar of a complete panel through the platform host and checks what the needle
 * shows and what the claim pays. The fixture first builds the wallet and the claim routing, then
 * credits the run's coins, then builds the bar, because the pointer already holds the run's amount
 * when the build ends. Tests place the needle, let physics report the segment, and either stop the
 * bar directly or go through a rewarded ad. The wallet, the panel and the claim button are where
 * the results are read.
 */
#include "game/gameplay/level/bonus_choser.hpp"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/framework/saturating.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/complete_panel.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/resources.hpp"
#include "platform/tween_animation.hpp"
#include "support/rewarded_scene.hpp"

namespace {

using namespace platform;
using Marrowind::BarMultipliers;
using Marrowind::BonusChoser;
using Marrowind::BonusMultiplier;

// A complete panel's bar (x2, x3, x4 side by side) after a run that gained `runCoins`, with the
// wallet and the claim routing behind it.
class BarScene : public ::testing::Test {
protected:
    Host host;
    int runCoins = 125;
    Marrowind::CurrencyManager* wallet = nullptr;
    BonusChoser* pointer = nullptr;
    Button* claim = nullptr;
    GameObject* panel = nullptr;
    TweenAnimation* sweep = nullptr;

    // Tests that need another take must set runCoins before calling this, since it is credited
    // here and nowhere else in the fixture.
    void Build() {
        {
            // This inner scope closes before the credit below, so the wallet has gone through its
            // creation step when CollectCoin reaches it.
            BuildScope scope;
            auto* counter = GameObject::Create("CoinCounter")->AddComponent<Text>();
            counter->text = "0";
            wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
            wallet->coinText = counter;
            panel = GameObject::Create("CompletePanel");
            auto* handle = panel->AddComponent<Marrowind::CompletePanel>();
            handle->completePanel = panel;
            auto* claims = GameObject::Create("ClaimHandler")->AddComponent<ClaimHandler>();
            claims->completePanel = handle;
            auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
            refs->claimHandler = claims;
            refs->sceneHandler = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
        }
        wallet->CollectCoin(runCoins, true);  // the run's take
        BuildScope scope;
        const BonusMultiplier kinds[] = {BonusMultiplier::Two, BonusMultiplier::Tree, BonusMultiplier::Four};
        for (int i = 0; i < 3; ++i) {
            GameObject* go = GameObject::Create("Segment", panel->transform());
            // Centres lie at -100, 0 and 100 and each box is 100 wide, so neighbours meet at -50
            // and 50 without a gap.
            go->transform()->SetLocalPosition({(i - 1) * 100.0f, 0, 0});
            auto* box = go->AddComponent<BoxCollider2D>();
            box->isTrigger = true;
            box->size = {100, 50};
            go->AddComponent<BarMultipliers>()->bonusMultiplier = kinds[i];
        }
        GameObject* needle = GameObject::Create("Pointer", panel->transform());
        needle->transform()->SetLocalPosition({0, 500, 0});  // off the bar until placed
        needle->AddComponent<Rigidbody>()->isKinematic = true;
        needle->AddComponent<BoxCollider2D>()->isTrigger = true;
        sweep = needle->AddComponent<TweenAnimation>();
        sweep->animationType = TweenAnimationType::LocalMove;
        // The sweep runs from y 500 to 600 while the segments reach only to y 25, so an unplaced
        // needle never touches the bar.
        sweep->endValueV3 = {0, 600, 0};
        sweep->duration = 100;
        pointer = needle->AddComponent<BonusChoser>();
        pointer->multiplierText = GameObject::Create("Amount", panel->transform())->AddComponent<Text>();
        pointer->claimText = GameObject::Create("ClaimLabel", panel->transform())->AddComponent<Text>();
        claim = GameObject::Create("Claim", panel->transform())->AddComponent<Button>();
        pointer->claim = claim;
    }
    // Puts the needle over segment `i` (0: x2, 1: x3, 2: x4) and lets the physics see it.
    void NeedleAt(int i) {
        // The sweep moves the same local position, so it has to be paused or it would carry the
        // needle away from the segment.
        sweep->DOPause();
        pointer->transform()->SetLocalPosition({(i - 1) * 100.0f, 0, 0});
        host.RunFrames(4);
    }
    std::string Amount() const { return pointer->multiplierText->text; }
    std::string ClaimLabel() const { return pointer->claimText->text; }
};

TEST_F(BarScene, TheNeedleShowsTheRunsCoinsTimesItsSegment) {
    Build();
    EXPECT_EQ(pointer->collectedAmount, 125);
    // With 125 coins, x3 gives 375 and 20 icons. The first segment comes round again at the end to
    // show that each amount is worked out from the run's coins: multiplying the 500 before it
    // would give 1000.
    struct Case {
        int segment;
        const char* amount;
        const char* label;
        int icons;
    } cases[] = {{0, "+250", "Claim:2x", 10}, {1, "+375", "Claim:3x", 20}, {2, "+500", "Claim:4x", 30}, {0, "+250", "Claim:2x", 10}};
    for (const auto& c : cases) {
        NeedleAt(c.segment);
        EXPECT_EQ(Amount(), c.amount);
        EXPECT_EQ(ClaimLabel(), c.label);
        EXPECT_EQ(pointer->cashSpawnCount, c.icons);
    }
}

TEST_F(BarScene, AValueOutsideTheTableChangesNothing) {
    Build();
    NeedleAt(1);
    // The cast makes an enum value that no segment carries; the 375 from segment 1 has to stay.
    pointer->SwitchMultiplier(static_cast<BonusMultiplier>(7));
    EXPECT_EQ(pointer->value, 375);
    EXPECT_EQ(Amount(), "+375");
}

TEST_F(BarScene, ARunWithoutCoinsPaysNothingButStillHandsOver) {
    runCoins = 0;
    Build();
    NeedleAt(2);
    EXPECT_EQ(Amount(), "+0");
    const int before = wallet->Coins;
    pointer->StopAnimation(false);
    // Even 30 icons at 0.02 s each plus the 3 s wait end after 3.6 s, so 4 s covers the hand-over.
    host.RunSeconds(4);
    EXPECT_EQ(wallet->Coins, before);
    EXPECT_FALSE(panel->activeSelf());  // the claim routing closed the panel
}

TEST_F(BarScene, TheBonusPaysOnceAndThenTheBarIsStill) {
    Build();
    NeedleAt(1);
    const int before = wallet->Coins;
    LogCapture log;
    std::vector<std::pair<int, int>> paid;
    // The listener writes into a local vector by reference, so no payment may be announced after
    // this test body ends.
    BonusChoser::OnBonusPaid.Subscribe(panel, [&](int factor, int amount) { paid.emplace_back(factor, amount); });
    pointer->StopAnimation(false);
    pointer->StopAnimation(false);  // a second reward
    EXPECT_EQ(wallet->Coins, before + 375);
    EXPECT_EQ(paid, (std::vector<std::pair<int, int>>{{3, 375}}));
    EXPECT_FALSE(claim->interactable);
    EXPECT_TRUE(log.contains("already paid"));
    // The needle no longer reads the bar.
    NeedleAt(2);
    // Segment 2 would read "+500" if the needle were still live; its collider is off once the
    // bonus is paid.
    EXPECT_EQ(Amount(), "+375");
    EXPECT_FALSE(pointer->GetComponent<BoxCollider2D>()->enabled());
}

TEST_F(BarScene, BonusAmountsStopAtTheTopOfInt) {
    // Four times this take is 4,000,000,000, past the 2,147,483,647 a 32-bit int can hold, so the
    // product has to clamp and not wrap.
    runCoins = 1'000'000'000;
    Build();
    NeedleAt(2);
    EXPECT_EQ(pointer->value, saturating::kMax);
}

// The claim through the advertising layer.
class BarClaim : public testing_support::RewardedScene<BarScene> {
protected:
    void SetUp() override {
        RewardedScene::SetUp();
        // A fatal failure in SetUp skips the test body, so no claim is tried without a loaded ad.
        ASSERT_TRUE(WaitForRewardedAd());
    }
};

TEST_P(BarClaim, TheAmountPaidIsTheOneUnderTheNeedleWhenTheRewardArrives) {
    Build();
    NeedleAt(0);
    const int before = wallet->Coins;
    // The request is made over x2, worth 250, but a granted reward must pay the 500 of the x4
    // segment reached meanwhile.
    pointer->GiveBonusCashAD(false);
    NeedleAt(2);  // the needle sweeps on while the ad plays
    host.RunSeconds(2);
    EXPECT_EQ(wallet->Coins, before + (Granted() ? 500 : 0));
    EXPECT_EQ(pointer->paidOut(), Granted());
    // Without a reward nothing is paid and the button stays usable, so the player can try again.
    EXPECT_EQ(claim->interactable, !Granted());
    host.RunSeconds(4);
    EXPECT_EQ(panel->activeSelf(), !Granted());
}

TEST_P(BarClaim, TwoRequestsBeforeTheRewardPayOnce) {
    Build();
    NeedleAt(1);
    const int before = wallet->Coins;
    pointer->GiveBonusCashAD(false);
    // No frame runs between the two requests, so the second arrives before the first can have been
    // answered.
    pointer->GiveBonusCashAD(false);
    host.RunSeconds(6);
    EXPECT_EQ(wallet->Coins, before + (Granted() ? 375 : 0));
}

// Each test above runs once per answer; Granted() then selects the expected balance, so the early
// close and the failed opening share the unpaid branch.
INSTANTIATE_TEST_SUITE_P(Answers, BarClaim,
                         ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose, ads::FullScreenAnswer::CloseEarly,
                                           ads::FullScreenAnswer::FailToOpen));

}  // namespace
