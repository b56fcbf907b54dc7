/*
 * Checks where reward coins go when they are paid out: to the scene's CurrencyManager, or to a
 * sink while one is installed. Coins are paid directly through RewardPayout or by claiming on the
 * daily panel, and the result is read from the wallet's fields.
 */
#include "game/meta/reward_payout.hpp"

#include <gtest/gtest.h>

#include "game/gameplay/level/currency_manager.hpp"
#include "game/meta/daily_reward_system.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "reward_test_support.hpp"

using namespace platform;
using Marrowind::CurrencyManager;
using Reward_Systems::Reward_Helpers::RewardPayout;

TEST(RewardPayoutTest, RewardCoinsReachTheScenesWalletAsRunCoins) {
    Host host;
    LogCapture log;
    // Must come before the wallet is added, which takes its starting balance from this preference.
    PlayerPrefs::SetInt(CurrencyManager::kSavedCoinsKey, 500);
    auto* wallet = GameObject::Create("Wallet")->AddComponent<CurrencyManager>();
    ASSERT_EQ(wallet->Coins, 500);

    RewardPayout::Pay(150);
    EXPECT_EQ(wallet->Coins, 650);
    EXPECT_EQ(wallet->CollectedCoins, 150);
    RewardPayout::Pay(0);
    EXPECT_EQ(wallet->Coins, 650);
}

TEST(RewardPayoutTest, ADailyClaimCreditsTheWalletOnce) {
    Host host;
    LogCapture log;
    Clock::SetNow(DateTime(2026, 6, 1, 9, 0, 0));
    content::RegisterRewardPanelTemplates();
    PlayerPrefs::SetInt(CurrencyManager::kSavedCoinsKey, 40);
    auto* wallet = GameObject::Create("Wallet")->AddComponent<CurrencyManager>();
    GameObject* root = Instantiate(Templates::Find(content::kDailyRewardPanelPath));
    auto* panel = root->GetComponent<Reward_Systems::Daily_Rewards::DailyRewardSystem>();
    host.Step();
    // The clock is fixed, so both claims fall on the same day and the second must add nothing to
    // 40 plus the first reward.
    panel->AttemptToClaimReward();
    panel->AttemptToClaimReward();
    EXPECT_EQ(wallet->Coins, 40 + content::kDailyRewardCounts[0]);
}

TEST(RewardPayoutTest, ACaughtSinkIsReplacedByTheWalletAgain) {
    Host host;
    LogCapture log;
    auto* wallet = GameObject::Create("Wallet")->AddComponent<CurrencyManager>();
    const int before = wallet->Coins;
    {
        reward_test::PaidCoins paid;
        RewardPayout::Pay(30);
        EXPECT_EQ(paid.amounts, std::vector<int>{30});
        EXPECT_EQ(wallet->Coins, before);
    }
    // An empty sink means paying the wallet again; the second 30 reaches it, while the first went
    // to `paid` alone.
    RewardPayout::SetSink({});
    RewardPayout::Pay(30);
    EXPECT_EQ(wallet->Coins, before + 30);
}
