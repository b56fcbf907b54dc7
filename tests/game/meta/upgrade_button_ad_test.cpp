// The ad upgrade through the real advertising layer: the earned reward raises the reward hook,
// and only the panel asked for takes the level.
#include <gtest/gtest.h>

#include <vector>

#include "../core/services/ad_layer_fixture.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/meta/upgrade_button_profile.hpp"
#include "platform/prefs.hpp"

using namespace platform;
using Marrowind::UpgradeButtonProfile;
using Marrowind::UpgradeType;

namespace {

// Records each level it is handed and changes nothing else, so a test sees both how many upgrades
// arrived and in what order.
class Counting : public UpgradeProfile {
public:
    std::vector<int> applied;
    void UpgradeThisProfile(int level) override { applied.push_back(level); }
};

class AdUpgrade : public ad_test::AdLayerTest {
protected:
    struct Panel {
        UpgradeButtonProfile* button;
        Counting* profile;
    };
    Panel Make(UpgradeType type, const char* prefix) {
        auto* profile = GameObject::Create(std::string(prefix) + "Profile")->AddComponent<Counting>();
        // The scope stays open until the return, so the panel already has its type, profile and
        // prices when it closes.
        BuildScope scope;
        auto* button = GameObject::Create(std::string(prefix) + "Panel")->AddComponent<UpgradeButtonProfile>();
        button->upgradeType = type;
        button->upgradeProfile = profile;
        button->headerTextToSet = prefix;
        button->purchaseAmount = 300;
        button->amountToMul = 100;
        return {button, profile};
    }
};

}  // namespace

TEST_F(AdUpgrade, EarnedRewardUpgradesOnlyTheAskingPanelAndTakesNoCoins) {
    Settle();
    ASSERT_NE(layer->rewardedAd(), nullptr);
    // Clearing has to come after Settle and before the panels are made: earlier handlers are
    // dropped, while a later call would also drop those of the panels.
    GameManagers::OnRewardGranted.Clear();
    auto* wallet = Marrowind::CurrencyManager::Instance();
    const int coins = wallet->Coins;
    Panel ch = Make(UpgradeType::Character, "Char");
    Panel sp = Make(UpgradeType::Speed, "Speed");
    host->Step();

    ch.button->UpgradeChAd();
    ASSERT_TRUE(host->RunUntil([&] { return Index("Rewarded ad full screen content closed.") >= 0; }, 200));
    EXPECT_EQ(ch.profile->applied, std::vector<int>{1});
    EXPECT_TRUE(sp.profile->applied.empty());
    // An upgrade paid by an ad leaves the coin price at 300; amountToMul is added only when coins
    // are spent.
    EXPECT_EQ(ch.button->purchaseAmount, 300);
    EXPECT_EQ(wallet->Coins, coins);
    // The message is built from the type's name, Character, and not from the panel's header, Char.
    EXPECT_EQ(Count("CharacterIs Upgraded"), 1);
}

TEST_F(AdUpgrade, NoAdReadyGrantsNothingButMarksTheType) {
    ads::AdServiceSettings s;
    s.fillRewarded = false;
    Settle(s);
    GameManagers::OnRewardGranted.Clear();
    Panel sp = Make(UpgradeType::Speed, "Speed");
    host->Step();
    sp.button->UpgradeSpeedAd();
    host->RunSeconds(2.0f);
    EXPECT_TRUE(sp.profile->applied.empty());
    // The type is marked when the ad is asked for, not when the reward comes, so the mark stays
    // even though no ad was shown.
    EXPECT_EQ(RefrenceManager::Instance()->lastUpgradeType, UpgradeType::Speed);
}
