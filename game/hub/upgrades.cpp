/*
 * Sells a stand's levels and keeps the stored level, the label and the button in step with them.
 * Awake restores the level, and Refresh then writes that level's price to the store and the label.
 * A click pays through the currency manager, while the free step looks at the stored price
 * instead; both then run LevelUp, Refresh and the events in that order, so listeners find the new
 * level and price already in place. The free step also starts Rearm, which opens the gate for the
 * next one.
 */
#include "game/hub/upgrades.hpp"

#include <algorithm>

#include "game/gameplay/level/currency_manager.hpp"
#include "game/hub/hub_feedback.hpp"
#include "platform/format.hpp"
#include "platform/input.hpp"
#include "platform/prefs.hpp"
#include "platform/tween_animation.hpp"

using namespace platform;

std::string Upgrades::PriceLabel(int value) {
    if (value < 1000) return "$" + std::to_string(value);
    return "$" + FormatFixed(static_cast<double>(value) / 1000.0, 1) + "K";
}

// With prices {100, 250}, level 1 costs 250 and level 2 is maxed and costs 0. An empty list counts
// as maxed, so the index stays in range.
int Upgrades::TotalPrice() const { return Maxed() || level < 0 ? 0 : price[static_cast<std::size_t>(level)]; }
int Upgrades::RemainingPrice() const { return PlayerPrefs::GetInt(itemName + kRemainingPriceKey, 0); }

void Upgrades::Awake() {
    if (Button* b = upgradeButton.alive()) {
        Ref<Upgrades> self = this;
        b->onClick.AddListener(this, [self] {
            if (Upgrades* u = self.alive()) u->OnClickUpgrade();
        });
    }
    // A stored level below 0 can only come from a damaged file: it reads as no purchase yet.
    level = std::max(0, PlayerPrefs::GetInt(itemName + kLevelKey, 0));
    Refresh();
}

void Upgrades::SetButtonOn(bool on) {
    if (Button* b = upgradeButton.alive()) b->interactable = on;
}

void Upgrades::Refresh() {
    if (Maxed()) {
        if (Text* label = priceText.alive()) label->text = "Maxed";
        SetButtonOn(false);
        return;
    }
    // OnPlayerEnter reads this stored price through RemainingPrice, so it has to follow every
    // change of level.
    PlayerPrefs::SetInt(itemName + kRemainingPriceKey, TotalPrice());
    if (Text* label = priceText.alive()) label->text = PriceLabel(TotalPrice());
}

void Upgrades::LevelUp() {
    level += 1;
    PlayerPrefs::SetInt(itemName + kLevelKey, level);
    if (ParticleSystem* p = upgradeParticle.alive()) p->Play();
}

void Upgrades::OnClickUpgrade() {
    if (Maxed()) {
        SetButtonOn(false);
        return;
    }
    Marrowind::CurrencyManager* wallet = Marrowind::CurrencyManager::Instance();
    // Read before LevelUp, since afterwards TotalPrice gives the next level's price.
    const int cost = TotalPrice();
    if (!wallet || !wallet->CanDoTransaction(cost)) return;
    wallet->DeductCoins(cost);
    LevelUp();
    Refresh();
    OnUpgrade.Invoke();
    OnStandUpgraded.Invoke(this);
}

void Upgrades::OnPlayerEnter() {
    const Vector3 scale = transform()->localScale();
    if (Maxed() || scale.sqrMagnitude() < 1e-10f) {
        gameObject()->SetActive(false);
        return;
    }
    // The last Refresh stored the price; anything above 0 has to be bought with the button.
    if (!canUpgrade || Input::GetMouseButton(0) || RemainingPrice() > 0) return;
    canUpgrade = false;
    LevelUp();
    // The level is already raised here, so this fires on the step from 0 to 1.
    if (level == 1) OnFirstUpgradeComplete.Invoke();
    Refresh();
    OnUpgrade.Invoke();
    OnStandUpgraded.Invoke(this);
    StartCoroutine(Rearm(), "Rearm");
}

Routine Upgrades::Rearm() {
    if (Maxed()) {
        canUpgrade = false;
        set_enabled(false);
        if (GameObject* display = canvas.alive()) display->SetActive(false);
        co_return;
    }
    co_await WaitForSeconds{kRearmSeconds};
    canUpgrade = true;
    if (GameObject* display = canvas.alive()) display->SetActive(true);
    Refresh();
}

void Upgrades::OnTriggerEnter(Collider* other) {
    if (!hub_feedback::Carried<Marrowind::SpiderHandler>(other)) return;
    if (GameObject* display = canvas.alive())
        if (auto* tween = display->GetComponent<TweenAnimation>()) tween->DORestartById("Open");
}

void Upgrades::OnTriggerExit(Collider* other) {
    if (!hub_feedback::Carried<Marrowind::SpiderHandler>(other)) return;
    if (GameObject* display = canvas.alive())
        if (auto* tween = display->GetComponent<TweenAnimation>()) tween->DORestartById("Close");
}
