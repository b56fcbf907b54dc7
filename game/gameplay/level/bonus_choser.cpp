/*
 * Follows the pointer over the bar's segments and pays the bonus once. Entering a segment works
 * out a new offer from the coins read in Awake; the reward callback then pays the offer standing
 * at that moment, freezes the pointer and reports the payout. The segments themselves only play or
 * rewind their bounce.
 */
#include "game/gameplay/level/bonus_choser.hpp"

#include "game/core/framework/saturating.hpp"
#include "game/core/services/admob_manager.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "platform/log.hpp"

namespace Marrowind {

void BarMultipliers::StartAnimation() {
    if (platform::TweenAnimation* a = bounceAnim.alive()) a->DORestart();
}

void BarMultipliers::StopAnim() {
    if (platform::TweenAnimation* a = bounceAnim.alive()) a->DORewind();
}

// For a value outside the table the outputs are left untouched, and SwitchMultiplier then keeps
// the previous offer.
bool BonusChoser::Lookup(BonusMultiplier m, int& factor, int& icons, const char*& label) {
    switch (m) {
        case BonusMultiplier::Two: factor = 2; icons = 10; label = "2x"; return true;
        case BonusMultiplier::Tree: factor = 3; icons = 20; label = "3x"; return true;
        case BonusMultiplier::Four: factor = 4; icons = 30; label = "4x"; return true;
    }
    return false;
}

void BonusChoser::Awake() {
    // A live pointer already in the slot keeps it; the slot is taken only when it is empty or its
    // holder is gone.
    if (!Instance.alive()) Instance = this;
    CurrencyManager* wallet = CurrencyManager::Instance();
    // Without a wallet the run counts as 0 coins, so each segment offers 0.
    collectedAmount = wallet ? wallet->CollectedCoins : 0;
    platform::Debug::Log("CollectedCoin" + std::to_string(collectedAmount));
}

void BonusChoser::OnTriggerEnter2D(platform::Collider2D* other) {
    BarMultipliers* segment = other ? other->GetComponent<BarMultipliers>() : nullptr;
    if (!segment) return;
    segment->StartAnimation();
    SwitchMultiplier(segment->GetMultiplier());
}

void BonusChoser::OnTriggerExit2D(platform::Collider2D* other) {
    // Leaving a segment only rewinds its bounce; the offer stands until another segment is
    // entered.
    if (BarMultipliers* segment = other ? other->GetComponent<BarMultipliers>() : nullptr) segment->StopAnim();
}

void BonusChoser::SwitchMultiplier(BonusMultiplier multiplier) {
    int factor = 0;
    int icons = 0;
    const char* label = "";
    if (!Lookup(multiplier, factor, icons, label)) return;
    factor_ = factor;
    // With 120 coins, the Four segment gives a value of 480, 30 icons and the label 4x.
    value = saturating::Mul(collectedAmount, factor);
    cashSpawnCount = icons;
    SetText(value, label);
    if (SoundHandler* sound = SoundHandler::Instance()) sound->PlayOneShot(sound->ButtonClick(), kClickVolume);
}

void BonusChoser::SetText(int amount, const std::string& claimLabel) {
    if (platform::Text* t = multiplierText.alive()) t->text = "+" + std::to_string(amount);
    if (platform::Text* t = claimText.alive()) t->text = "Claim:" + claimLabel;
}

void BonusChoser::GiveBonusCashAD(bool isRaceLevel) {
    AdmobManager* ads = AdmobManager::Instance();
    if (!ads) return;
    // The reward can arrive after the panel is gone, so the callback holds a Ref and checks it
    // instead of keeping a bare pointer.
    platform::Ref<BonusChoser> self = this;
    ads->ShowAdmobRewardedAd([self, isRaceLevel] {
        if (BonusChoser* b = self.alive()) b->StopAnimation(isRaceLevel);
    });
}

void BonusChoser::StopAnimation(bool isRaceLevel) {
    if (paid_) {
        platform::Debug::Log("The bonus was already paid; a second reward pays nothing");
        return;
    }
    // Latched before the wallet is called, so a further reward arriving during the payout is
    // turned away above.
    paid_ = true;
    if (platform::Button* b = claim.alive()) b->interactable = false;
    if (CurrencyManager* wallet = CurrencyManager::Instance()) wallet->AddBonusCoins(cashSpawnCount, value, isRaceLevel);
    // With the trigger off and the sweep paused, no further segment replaces the offer, and the
    // value on show stays the one that was paid.
    if (auto* box = GetComponent<platform::BoxCollider2D>()) box->set_enabled(false);
    if (auto* sweep = GetComponent<platform::TweenAnimation>()) sweep->DOPause();
    OnBonusPaid.RaiseIfAny(factor_, value);
}

}  // namespace Marrowind
