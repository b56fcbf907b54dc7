/*
 * Drives upgrade panels through coin purchases and ad rewards, with a recording profile in place
 * of a real one. The fixture seeds a wallet from the saved coins and builds panels whose buttons
 * and labels are plain objects; a test then steps the host, presses a button and reads the wallet,
 * the labels and the stored values. Panels, wallet and tests share the preference store, where a
 * panel's keys begin with its header text, so two panels with the same header share one record.
 * The wallet has to exist before a panel buys anything.
 */
#include "game/meta/upgrade_button_profile.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/tween.hpp"

using namespace platform;
using Marrowind::CurrencyManager;
using Marrowind::UpgradeButtonProfile;
using Marrowind::UpgradeType;

namespace {

class FakeProfile : public UpgradeProfile {
public:
    std::vector<int> applied;
    void UpgradeThisProfile(int level) override { applied.push_back(level); }
};

class UpgradePanels : public ::testing::Test {
protected:
    Host host;
    LogCapture log;
    CurrencyManager* wallet = nullptr;

    void MakeWallet(int coins) {
        // The wallet takes its starting coins from the store, so the key must be written before
        // the component is added.
        PlayerPrefs::SetInt(CurrencyManager::kSavedCoinsKey, coins);
        wallet = GameObject::Create("Wallet")->AddComponent<CurrencyManager>();
    }

    struct Panel {
        UpgradeButtonProfile* button;
        FakeProfile* profile;
        Transform* body;
    };

    // The prefix serves as header text and so picks the store keys: "Char" gives CharLevel,
    // CharAmount and CharDataSynced. Level, price and step are the scene's values, which a stored
    // record overrides.
    Panel MakePanel(UpgradeType type, const std::string& prefix, int level, int price, int step) {
        Panel p{};
        // Keeps the build open until the return, so that every field below is set before the panel
        // comes to life with them.
        BuildScope scope;
        GameObject* root = GameObject::Create(prefix + "Panel");
        // Made before the buttons and labels, which makes it the root's first child; the press
        // effect shows in its scale.
        p.body = GameObject::Create("Body", root->transform())->transform();
        p.profile = GameObject::Create(prefix + "Profile")->AddComponent<FakeProfile>();
        p.button = root->AddComponent<UpgradeButtonProfile>();
        p.button->upgradeType = type;
        p.button->upgradeProfile = p.profile;
        p.button->headerTextToSet = prefix;
        p.button->currLevel = level;
        p.button->purchaseAmount = price;
        p.button->amountToMul = step;
        p.button->upGradeButton = GameObject::Create("CoinButton", root->transform());
        p.button->adsButton = GameObject::Create("AdButton", root->transform());
        p.button->leveltext = GameObject::Create("Level", root->transform())->AddComponent<Text>();
        p.button->purchaseBtnText = GameObject::Create("Price", root->transform())->AddComponent<Text>();
        return p;
    }
};

}  // namespace

TEST_F(UpgradePanels, CoinPurchasePaysRaisesThePriceAndSwapsToTheAdButtonWhenShort) {
    MakeWallet(250);
    Panel p = MakePanel(UpgradeType::Character, "Char", 0, 200, 100);
    host.RunSeconds(0.05f);
    EXPECT_TRUE(p.button->upGradeButton->activeSelf());
    EXPECT_FALSE(p.button->adsButton->activeSelf());
    // The label shows currLevel plus one, so level 0 reads "01" and the purchase below turns it
    // into "02".
    EXPECT_EQ(p.button->leveltext->text, "01");
    EXPECT_EQ(p.button->purchaseBtnText->text, "200");

    p.button->PurchaseUpgrade();
    // 250 coins less the price of 200 leave 50, and the step of 100 lifts the next price to 300.
    EXPECT_EQ(wallet->Coins, 50);
    EXPECT_EQ(p.profile->applied, std::vector<int>{1});
    EXPECT_EQ(p.button->leveltext->text, "02");
    EXPECT_EQ(p.button->purchaseBtnText->text, "300");
    EXPECT_EQ(PlayerPrefs::GetInt("CharLevel"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CharAmount"), 300);
    EXPECT_EQ(PlayerPrefs::GetInt("CharDataSynced"), 1);

    // With 50 coins against a price of 300 the panel can no longer be bought, and the next frames
    // swap the coin button for the ad button.
    host.RunSeconds(0.05f);
    EXPECT_FALSE(p.button->upGradeButton->activeSelf());
    EXPECT_TRUE(p.button->adsButton->activeSelf());

    // Short of coins: nothing moves.
    p.button->PurchaseUpgrade();
    EXPECT_EQ(wallet->Coins, 50);
    EXPECT_EQ(p.profile->applied.size(), 1u);
    EXPECT_EQ(p.button->purchaseAmount, 300);
}

TEST_F(UpgradePanels, TwoQuickPressesBuyTwiceWithOnePressEffect) {
    MakeWallet(1000);
    Panel p = MakePanel(UpgradeType::Character, "Char", 0, 100, 50);
    host.Step();
    p.button->PurchaseUpgrade();
    // Stops partway through the press effect, while the body is still shrunk, so the second press
    // lands on a running tween.
    host.RunSeconds(0.1f);
    EXPECT_TRUE(p.button->isTweening);
    EXPECT_LT(p.body->localScale().x, 1.0f);
    p.button->PurchaseUpgrade();
    // The second press must not stack another tween on the body; the purchase itself still goes
    // through.
    EXPECT_EQ(Tween::TotalActive(), 1);
    // The second purchase already pays the raised price: 100 first, then 100 + 50 = 150, leaving
    // 750.
    EXPECT_EQ(wallet->Coins, 1000 - 100 - 150);
    EXPECT_EQ(p.profile->applied, (std::vector<int>{1, 2}));
    host.RunSeconds(0.5f);
    EXPECT_FALSE(p.button->isTweening);
    EXPECT_NEAR(p.body->localScale().x, 1.0f, 1e-4f);
}

TEST_F(UpgradePanels, AdRewardUpgradesOnlyThePanelAskedForAndKeepsThePrice) {
    MakeWallet(0);
    Panel ch = MakePanel(UpgradeType::Character, "Char", 0, 300, 100);
    Panel sp = MakePanel(UpgradeType::Speed, "Speed", 0, 300, 100);
    host.Step();

    sp.button->UpgradeSpeedAd();  // no advertising layer here: only the mark is set
    EXPECT_EQ(RefrenceManager::Instance()->lastUpgradeType, UpgradeType::Speed);
    // Raised by hand in place of an earned reward. Both panels listen to the same hook, and
    // lastUpgradeType decides which one takes the level.
    GameManagers::OnRewardGranted.Invoke();
    EXPECT_TRUE(sp.profile->applied == std::vector<int>{1});
    EXPECT_TRUE(ch.profile->applied.empty());
    EXPECT_EQ(sp.button->purchaseAmount, 300);
    EXPECT_EQ(wallet->Coins, 0);
    EXPECT_TRUE(log.contains(LogLevel::Info, "SpeedIs Upgraded"));

    ch.button->UpgradeChAd();
    GameManagers::OnRewardGranted.Invoke();
    EXPECT_EQ(ch.profile->applied, std::vector<int>{1});
    // The mark now names Character, so the second reward passes the Speed panel by and its count
    // stays at one.
    EXPECT_EQ(sp.profile->applied.size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("CharLevel"), 1);

    // A disabled panel is off the hook.
    ch.button->set_enabled(false);
    GameManagers::OnRewardGranted.Invoke();
    EXPECT_EQ(ch.profile->applied.size(), 1u);
}

// The first panel finds no record and writes its scene values, 3 and 500. The second has the same
// header, so it loads that record and its own 0 and 10 are ignored.
TEST_F(UpgradePanels, StoredValuesWinOverTheSceneAfterTheFirstLaunch) {
    MakeWallet(0);
    MakePanel(UpgradeType::Character, "Char", 3, 500, 100);
    host.Step();
    EXPECT_EQ(PlayerPrefs::GetInt("CharLevel"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("CharAmount"), 500);

    Panel again = MakePanel(UpgradeType::Character, "Char", 0, 10, 100);
    host.Step();
    EXPECT_EQ(again.button->currLevel, 3);
    EXPECT_EQ(again.button->purchaseAmount, 500);
}

TEST_F(UpgradePanels, LevelLabelHasALeadingZeroBelowTen) {
    MakeWallet(0);
    struct Case { int level; const char* text; };
    const Case cases[] = {{0, "01"}, {8, "09"}, {9, "10"}, {41, "42"}};
    for (const Case& c : cases) {
        // Every case uses the header "Speed"; without the wipe, the second panel would load level
        // 0 stored by the first instead of its own 8.
        PlayerPrefs::DeleteAll();
        Panel p = MakePanel(UpgradeType::Speed, "Speed", c.level, 0, 0);
        host.Step();
        EXPECT_EQ(p.button->leveltext->text, c.text) << c.level;
    }
}

TEST_F(UpgradePanels, DamagedStoreOrStepNeverMakesANegativePrice) {
    MakeWallet(100);
    // The flag marks the record as written; without it the panel would take the scene's price and
    // the stored -500 would go unread.
    PlayerPrefs::SetInt("CharDataSynced", 1);
    PlayerPrefs::SetInt("CharAmount", -500);
    Panel p = MakePanel(UpgradeType::Character, "Char", 0, 0, -100);
    host.Step();
    // The stored -500 is raised to 0 on loading. After the purchase, 0 plus the step of -100 is
    // held at 0 as well.
    EXPECT_EQ(p.button->purchaseAmount, 0);
    p.button->PurchaseUpgrade();
    EXPECT_EQ(wallet->Coins, 100);  // never credited by a "negative price"
    EXPECT_EQ(p.button->purchaseAmount, 0);

    // 2147483600 + 1000 would pass the largest int by 953, so the raised price has to stop at
    // 2147483647 instead of wrapping to a negative number.
    PlayerPrefs::SetInt("BigAmount", 2147483600);
    PlayerPrefs::SetInt("BigDataSynced", 1);
    Panel big = MakePanel(UpgradeType::Speed, "Big", 0, 0, 1000);
    host.Step();
    wallet->Coins = 2147483647;
    big.button->PurchaseUpgrade();
    EXPECT_EQ(big.button->purchaseAmount, 2147483647);
}

TEST_F(UpgradePanels, WithoutAProfileNothingIsPaid) {
    MakeWallet(500);
    Panel p = MakePanel(UpgradeType::Character, "Char", 0, 100, 100);
    // Taken away after the build but before the first frame. The 500 coins would cover the price
    // of 100, so only the absent profile can stop the purchase.
    p.button->upgradeProfile = nullptr;
    host.Step();
    p.button->PurchaseUpgrade();
    EXPECT_EQ(wallet->Coins, 500);
    EXPECT_EQ(p.button->currLevel, 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "No upgrade profile"));
}
