/*
 * Walks one placed home screen through a whole visit: first launch, an upgrade purchase, a trip to
 * the shop tab and back, and a reward payout. The steps share one wallet and run in order, so each
 * coin check builds on the balance the step before left. Upgrade profiles are replaced by
 * recorders, which show what a purchase applies without needing real upgrades.
 */
#include "content/templates/home_screen.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/gameplay/level/currency_manager.hpp"
#include "game/meta/coins_manager.hpp"
#include "game/meta/reward_payout.hpp"
#include "game/meta/selection_manager.hpp"
#include "game/meta/upgrade_button_profile.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"

using namespace platform;
using Marrowind::CurrencyManager;
using Marrowind::UpgradeButtonProfile;

namespace {

class CountingProfile : public UpgradeProfile {
public:
    // Keeps the level of each call in order, so a test sees both how often an upgrade was applied
    // and with which value.
    std::vector<int> applied;
    void UpgradeThisProfile(int level) override { applied.push_back(level); }
};

// Gives null when the path does not exist, so a renamed template child shows up as a null button.
Button* FindButton(GameObject* root, const std::string& path) {
    Transform* t = root->transform()->Find(path);
    return t ? t->GetComponent<Button>() : nullptr;
}

}  // namespace

TEST(HomeScreenTemplate, PlacedScreenSellsUpgradesSwitchesTabsAndPaysRewards) {
    Host host;
    LogCapture log;
    // The balance is saved before the wallet component exists, so it starts with it. The 10 coins
    // above the price are what must remain after one purchase.
    PlayerPrefs::SetInt(CurrencyManager::kSavedCoinsKey, content::kCharacterUpgradeStartPrice + 10);
    auto* wallet = GameObject::Create("Wallet")->AddComponent<CurrencyManager>();
    content::RegisterHomeScreenTemplates();
    GameObject* screen = Instantiate(Templates::Find(content::kHomeScreenPath));
    ASSERT_NE(screen, nullptr);
    auto* character = GameObject::Create("CharacterProfile")->AddComponent<CountingProfile>();
    auto* speed = GameObject::Create("SpeedProfile")->AddComponent<CountingProfile>();
    content::BindUpgradeProfiles(screen, character, speed);
    host.RunSeconds(0.2f);

    // First launch: the first start button, no level buttons yet.
    EXPECT_TRUE(screen->transform()->Find("HomePanel/StartButtonInit")->gameObject()->activeSelf());
    EXPECT_FALSE(screen->transform()->Find("HomePanel/StartButtonFinal")->gameObject()->activeSelf());
    EXPECT_FALSE(screen->transform()->Find("HomePanel/LevelButtons/LevelButton1")->gameObject()->activeSelf());

    Button* buy = FindButton(screen, "HomePanel/CharacterUpgrade/Body/UpgradeButton");
    ASSERT_NE(buy, nullptr);
    buy->Click();
    EXPECT_EQ(wallet->Coins, 10);
    EXPECT_EQ(character->applied, std::vector<int>{1});
    // Both profiles are bound to the same screen, so this catches a character purchase that also
    // reaches the speed upgrade.
    EXPECT_TRUE(speed->applied.empty());
    host.RunSeconds(0.1f);
    // With 10 coins left after the purchase, the button now offers an ad.
    EXPECT_TRUE(screen->transform()->Find("HomePanel/CharacterUpgrade/Body/AdsButton")->gameObject()->activeSelf());

    auto* tabs = screen->GetComponent<SelectionManager>();
    EXPECT_EQ(tabs->currentPanel, "Home");
    FindButton(screen, "TabBar/ShopButton")->Click();
    EXPECT_EQ(tabs->currentPanel, "Shop");
    // Gives the panel change time to finish before the next click; the shop panel is likewise
    // checked for being inactive only after such a wait.
    host.RunSeconds(0.4f);
    FindButton(screen, "ShopPanel/BackButton")->Click();
    EXPECT_EQ(tabs->currentPanel, "Home");
    host.RunSeconds(0.4f);
    EXPECT_FALSE(screen->transform()->Find("ShopPanel")->gameObject()->activeSelf());

    // Reward panels pay through the screen's coin counter.
    ASSERT_NE(Treasury_Systems::CoinsManager::Instance(), nullptr);
    auto* burst = screen->transform()->Find("CoinsCounter/CoinsContainer/CoinBurst")->GetComponent<ParticleSystem>();
    Reward_Systems::Reward_Helpers::RewardPayout::Pay(100);
    // The 10 coins left from the purchase plus the 100 paid make 110, and the counter's burst
    // plays once for the payout.
    EXPECT_EQ(wallet->Coins, 110);
    EXPECT_EQ(burst->playCount(), 1);
}
