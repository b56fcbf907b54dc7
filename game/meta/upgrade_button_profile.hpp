// A home-screen upgrade panel: sells the next level of one upgrade profile for coins at a price
// that rises by a fixed step, or for a rewarded ad at the same price when coins are short.
//
// Level and price live in the preference store under the panel's key prefix (stored-once: the
// first start stores the scene's values, later starts read them back). A stored price is never
// used below 0 and a rise saturates instead of wrapping, so a damaged entry can neither pay the
// player for a purchase nor make the price negative. A purchase is either refused before any coin
// moves (short of coins, no profile to apply it to) or paid and applied in full.
#pragma once

#include <string>

#include "game/gameplay/player/upgrade_profile.hpp"
#include "game/gameplay/player/upgrade_type.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

class UpgradeButtonProfile : public platform::Component {
public:
    UpgradeType upgradeType = UpgradeType::Character;
    platform::Ref<UpgradeProfile> upgradeProfile;
    platform::Ref<platform::GameObject> upGradeButton;
    platform::Ref<platform::GameObject> adsButton;
    platform::Ref<platform::Text> leveltext;
    platform::Ref<platform::Text> purchaseBtnText;
    platform::Ref<platform::TweenAnimation> animation;
    std::string headerTextToSet;
    int purchaseAmount = 0;
    int amountToMul = 0;
    int currLevel = 0;
    bool isTweening = false;

    std::string SyncedKey() const { return headerTextToSet + "DataSynced"; }
    std::string LevelKey() const { return headerTextToSet + "Level"; }
    std::string AmountKey() const { return headerTextToSet + "Amount"; }
    int DataSynced() const;
    void set_DataSynced(int value);
    int CurrentLevel() const;
    void set_CurrentLevel(int value);
    int PurchaseAmount() const;
    void set_PurchaseAmount(int value);

    void InitData();
    void SaveDataToPrefs();
    void LoadDataFromPrefs();
    void SetTextAndData();

    // Button handlers.
    void PurchaseUpgrade();
    void UpgradeChAd();
    void UpgradeSpeedAd();
    void FailedToUpgradeCh() {}
    void FailedToUpgradeSpeed() {}
    // Joined to the reward hook while enabled.
    void PurchaseUpgradeOnAd();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void RequestAdUpgrade();
    void PressEffect();
};

const char* UpgradeTypeName(UpgradeType type);

}  // namespace Marrowind
