/*
 * Charges the standing player step by step and unlocks the zone when nothing remains. The
 * remaining price lives in the preferences, not in a field, so each step reads it from there and
 * `Pay` writes it back. A paid or manual unlock goes through `UnlockLater` and `UnlockSteps`; a
 * restored one calls only the virtual `Unlock`, without the particle or the events.
 */
#include "game/hub/lock_checker.hpp"

#include <algorithm>

#include "game/gameplay/level/currency_manager.hpp"
#include "game/hub/hub_feedback.hpp"
#include "platform/input.hpp"
#include "platform/prefs.hpp"

using namespace platform;

int LockChecker::RemainingPrice() const { return PlayerPrefs::GetInt(RemainingPriceKey(), 0); }
void LockChecker::SetRemainingPrice(int value) { PlayerPrefs::SetInt(RemainingPriceKey(), value); }

void LockChecker::Awake() { CheckLock(); }

void LockChecker::CheckLock() {
    // The full price is stored on the first visit only; later visits keep what is left, so
    // changing `price` does not alter a stored remainder.
    if (PlayerPrefs::GetInt(SetPriceKey(), 0) == 0) {
        PlayerPrefs::SetInt(SetPriceKey(), 1);
        SetRemainingPrice(price);
    }
    UpdateUI();
    isUnlocked = PlayerPrefs::GetInt(LockKey(), 0) != 0;
    if (isUnlocked)
        Unlock();
    else
        Lock();
}

void LockChecker::UpdateUI() {
    const int remaining = RemainingPrice();
    if (Text* label = priceText.alive()) label->text = "$" + std::to_string(remaining);
    if (Text* label = reuiredLevelText.alive())
        label->text = (requiredLevel < 10 ? "0" : "") + std::to_string(requiredLevel) + "LVL";
    // With a price of 100 and 25 remaining the fill is 0.75.
    if (Image* fill = fillImage.alive())
        fill->set_fillAmount(price > 0 ? 1.0f - static_cast<float>(remaining) / static_cast<float>(price) : 1.0f);
}

void LockChecker::OnPlayerEnter() {
    if (Transform* b = border.alive()) {
        borderTween_.Kill();
        borderTween_ = DOScale(b, kBorderScale, kBorderSeconds).SetEase(Ease::Linear);
    }
}

void LockChecker::OnPlayerExit() {
    if (Transform* b = border.alive()) {
        borderTween_.Kill();
        borderTween_ = DOScale(b, 1.0f, kBorderSeconds).SetEase(Ease::Linear);
    }
}

void LockChecker::OnPlayerStay() {
    if (isUnlocked || Input::GetMouseButton(0)) return;  // the zone charges only while the player does not steer
    const Marrowind::SpiderHandler* player = hub_feedback::PlayerCreature();
    // The level must be above the required one; an equal level is still refused.
    if (!player || player->currentLevelCount <= requiredLevel) return;
    if (RemainingPrice() > 0) {
        DeductPrice(1);
        return;
    }
    // Set before the delay, so the physics steps during those 0.3 s return early and do not
    // schedule a second unlock.
    isUnlocked = true;
    UnlockLater();
}

void LockChecker::DeductPrice(int amount) {
    // Four calls out of five stop here for a cheap zone, before the wallet is looked at.
    if (price <= kCheapPrice) {
        if (++deductionDelay < kCheapSteps) return;
        deductionDelay = 0;
    }
    Marrowind::CurrencyManager* wallet = Marrowind::CurrencyManager::Instance();
    const int coins = wallet ? wallet->Coins : 0;
    // With an amount of 1 and a deductor of 10, a wallet of 10 or more pays 10, one of 1 to 9 pays
    // 1, and an empty one pays nothing. The min keeps the last payment to what is left: with 5
    // remaining, 5 is taken.
    if (coins >= amount * priceDeductor) {
        Pay(std::min(amount * priceDeductor, RemainingPrice()));
    } else if (coins < amount) {
        // The reset runs once when the coins run out; further steps with an empty wallet leave
        // without redrawing the display.
        if (!cashCollecting) return;
        cashCollecting = false;
        deductedAmount = 0;
    } else {
        Pay(amount);
    }
    UpdateUI();
}

void LockChecker::Pay(int payment) {
    SetRemainingPrice(RemainingPrice() - payment);
    deductedAmount += payment;
    cashCollecting = true;
    if (Marrowind::CurrencyManager* wallet = Marrowind::CurrencyManager::Instance()) wallet->DeductCoins(payment);
    OnPricePaid.Invoke(this, payment);
}

void LockChecker::UnlockLater() {
    Ref<LockChecker> self = this;
    Tween::DelayedCall(this, kUnlockDelay, [self] {
        if (LockChecker* zone = self.alive()) zone->UnlockSteps();
    });
}

void LockChecker::UnlockSteps() {
    Unlock();
    if (ParticleSystem* p = unlockParticle.alive()) p->Play();
    PlayerPrefs::SetInt(LockKey(), 1);
    if (GameObject* display = canvas.alive()) display->SetActive(false);
    OnUnlock.Invoke();
    deductedAmount = 0;
    OnZoneUnlocked.Invoke(this);
}

void LockChecker::ManuallyUnlock() {
    isUnlocked = true;
    UnlockLater();
}

void LockChecker::Unlock() {
    if (GameObject* go = objectToUnlock.alive()) go->SetActive(true);
    if (GameObject* display = canvas.alive()) display->SetActive(false);
}

void LockChecker::Lock() {
    if (GameObject* go = objectToUnlock.alive()) go->SetActive(false);
}
