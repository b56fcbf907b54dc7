/*
 * Keeps a panel's level and price in step between its fields, the preference store and its labels.
 * Awake fills the fields before Start draws them, and FixedUpdate chooses which of the two buttons
 * shows. The coin and ad paths both raise the level, pass it to the profile, save and redraw, but
 * only the coin path changes the price. An ad grant is broadcast, and the shared lastUpgradeType
 * decides which panel type acts on it.
 */
#include "game/meta/upgrade_button_profile.hpp"

#include <algorithm>

#include "game/core/services/admob_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/core/state/stored_count.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

using namespace platform;

namespace Marrowind {

const char* UpgradeTypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::Character: return "Character";
        case UpgradeType::Speed: return "Speed";
        case UpgradeType::None: break;
    }
    return "None";
}

int UpgradeButtonProfile::DataSynced() const { return PlayerPrefs::GetInt(SyncedKey(), 0); }
void UpgradeButtonProfile::set_DataSynced(int value) { PlayerPrefs::SetInt(SyncedKey(), value); }
int UpgradeButtonProfile::CurrentLevel() const { return stored_count::Read(LevelKey(), 1); }
void UpgradeButtonProfile::set_CurrentLevel(int value) { PlayerPrefs::SetInt(LevelKey(), value); }
int UpgradeButtonProfile::PurchaseAmount() const { return stored_count::Read(AmountKey(), 0); }
void UpgradeButtonProfile::set_PurchaseAmount(int value) { PlayerPrefs::SetInt(AmountKey(), value); }

void UpgradeButtonProfile::InitData() {
    // A missing flag reads as 0, so a panel that has never saved stores its scene values here.
    if (DataSynced() == 0) {
        SaveDataToPrefs();
    } else {
        LoadDataFromPrefs();
    }
}

void UpgradeButtonProfile::SaveDataToPrefs() {
    set_CurrentLevel(currLevel);
    set_PurchaseAmount(purchaseAmount);
    // Once this flag is set, InitData reads the store and the scene's level and price no longer
    // count.
    set_DataSynced(1);
}

void UpgradeButtonProfile::LoadDataFromPrefs() {
    currLevel = CurrentLevel();
    purchaseAmount = PurchaseAmount();
}

void UpgradeButtonProfile::SetTextAndData() {
    if (Text* price = purchaseBtnText.alive()) price->text = std::to_string(purchaseAmount);
    if (Text* level = leveltext.alive()) {
        // The label shows the level after the current one, padded to two digits: level 3 gives
        // "04", level 9 gives "10".
        const int n = saturating::Add(currLevel, 1);
        level->text = (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
    }
}

void UpgradeButtonProfile::Awake() {
    // Clamped before InitData, because a first start writes this value to the store.
    purchaseAmount = std::max(0, purchaseAmount);
    InitData();
    GameManagers::onGameplay.Subscribe(this, &UpgradeButtonProfile::SetTextAndData);
}

void UpgradeButtonProfile::Start() { SetTextAndData(); }

void UpgradeButtonProfile::OnEnable() {
    GameManagers::OnRewardGranted.Subscribe(this, &UpgradeButtonProfile::PurchaseUpgradeOnAd);
}

void UpgradeButtonProfile::OnDisable() {
    GameManagers::OnRewardGranted.Unsubscribe(this, &UpgradeButtonProfile::PurchaseUpgradeOnAd);
}

// Checked on every fixed step, so a balance changed elsewhere switches the buttons without any
// event from the wallet.
void UpgradeButtonProfile::FixedUpdate() {
    const bool affordable = CurrencyManager::Instance()->CanDoTransaction(purchaseAmount);
    if (GameObject* coin = upGradeButton.alive()) coin->SetActive(affordable);
    if (GameObject* ad = adsButton.alive()) ad->SetActive(!affordable);
}

void UpgradeButtonProfile::PurchaseUpgrade() {
    CurrencyManager* wallet = CurrencyManager::Instance();
    if (!wallet->CanDoTransaction(purchaseAmount)) return;
    UpgradeProfile* profile = upgradeProfile.alive();
    if (!profile) {
        Debug::LogWarning("No upgrade profile on " + gameObject()->name() + ": the upgrade is not sold.");
        return;
    }
    PressEffect();
    // Charges the old price, so this must come before the rise below: at price 100 with step 50,
    // this purchase costs 100 and the next 150.
    wallet->DeductCoins(purchaseAmount);
    currLevel = saturating::Add(currLevel, 1);
    profile->UpgradeThisProfile(currLevel);
    // The step is added, not multiplied. A negative step stops at zero: price 30 with step -50
    // gives 0.
    purchaseAmount = std::max(0, saturating::Add(purchaseAmount, amountToMul));
    SaveDataToPrefs();
    SetTextAndData();
}

void UpgradeButtonProfile::PressEffect() {
    // A press during the pulse skips both effects, while the purchase that called this still goes
    // through.
    if (isTweening) return;
    Transform* child = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    if (child) {
        isTweening = true;
        Ref<UpgradeButtonProfile> self(this);
        // Relative to the current scale and played there and back: a child at scale 1 shrinks to
        // 0.8 and returns, 0.4 seconds in all.
        DOScale(child, Vector3(-0.2f, -0.2f, -0.2f), 0.2f)
            .SetRelative()
            .SetLoops(2, LoopType::Yoyo)
            .SetEase(Ease::Linear)
            .OnComplete([self] {
                if (UpgradeButtonProfile* p = self.get()) p->isTweening = false;
            });
    }
    if (TweenAnimation* anim = animation.alive()) anim->DORestart();
}

// Both handlers make the same request; the panel's upgradeType, not the handler used, decides what
// is upgraded.
void UpgradeButtonProfile::UpgradeChAd() { RequestAdUpgrade(); }
void UpgradeButtonProfile::UpgradeSpeedAd() { RequestAdUpgrade(); }

void UpgradeButtonProfile::RequestAdUpgrade() {
    // Marked before the request so the grant can never reach a panel asked for earlier.
    RefrenceManager::Instance()->lastUpgradeType = upgradeType;
    if (!upgradeProfile.alive()) {
        Debug::LogWarning("No upgrade profile on " + gameObject()->name() + ": the upgrade is not offered.");
        return;
    }
    AdmobManager* ads = AdmobManager::Instance();
    if (!ads) {
        Debug::LogWarning("No advertising layer: the ad upgrade is not offered.");
        return;
    }
    // The callback captures no panel, so it does not depend on this one still existing when the ad
    // ends.
    ads->ShowAdmobRewardedAd([] { GameManagers::OnRewardGranted.RaiseIfAny(); });
}

void UpgradeButtonProfile::PurchaseUpgradeOnAd() {
    // Each subscribed panel hears every grant, so those of another type drop out here.
    if (RefrenceManager::Instance()->lastUpgradeType != upgradeType) return;
    UpgradeProfile* profile = upgradeProfile.alive();
    if (!profile) {
        Debug::LogWarning("No upgrade profile on " + gameObject()->name() + ": the upgrade is not applied.");
        return;
    }
    // The price stays as it was, so the save below writes the same amount back with the new level.
    currLevel = saturating::Add(currLevel, 1);
    profile->UpgradeThisProfile(currLevel);
    SaveDataToPrefs();
    SetTextAndData();
    Debug::Log(std::string(UpgradeTypeName(upgradeType)) + "Is Upgraded");
}

}  // namespace Marrowind
