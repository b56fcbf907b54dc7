/*
 * Keeps two separate records of damage: `HitCount` decides death, while `barValue_` only drives
 * the picture. `Start` must run before the first hit, as it derives the share of the bar that one
 * hit takes. Entering the hub shows the bar, and each `CheckPlayerAlive` call then counts a hit
 * and lowers it.
 */
#include "game/hub/free_play_health_system.hpp"

#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/player/spider_level.hpp"
#include "game/hub/hub_feedback.hpp"
#include "platform/format.hpp"
#include "platform/log.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

namespace Marrowind {

void FreePlayHealthSystem::Awake() {
    if (!Instance.alive()) Instance = this;
    PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &FreePlayHealthSystem::EnableHealthBar);
}

void FreePlayHealthSystem::Start() {
    if (TotaiHitRequired <= 0) {
        Debug::LogWarning("FreePlayHealthSystem: a hit count of " + FormatShortest(TotaiHitRequired) +
                          " is taken as 1: the first hit kills");
        TotaiHitRequired = 1;
    }
    fillAmount = 1.0f / TotaiHitRequired;
}

void FreePlayHealthSystem::EnableHealthBar() {
    // The bar is shown before the player is looked up, so it appears even when no creature is
    // found.
    if (GameObject* bar = healthobject.alive()) bar->SetActive(true);
    SpiderHandler* player = hub_feedback::PlayerCreature();
    if (!player) return;
    if (GameObject* badge = player->levelCanvus.alive())
        if (!badge->transform()->children().empty()) badge->transform()->GetChild(0)->gameObject()->SetActive(false);
    if (Text* label = levelText.alive()) label->text = LevelNumberText(player->currentLevelCount);
}

bool FreePlayHealthSystem::CheckPlayerAlive() {
    HitCount += 1;
    TakeDame();
    Debug::Log("Hit");
    // With 3 hits required, the first two calls return false and the third hides the bar and
    // returns true.
    if (HitCount < TotaiHitRequired) return false;
    if (GameObject* bar = healthobject.alive()) bar->SetActive(false);
    return true;
}

void FreePlayHealthSystem::TakeDame() {
    if (TweenAnimation* a = animation.alive()) a->DORestart();
    Image* bar = filler.alive();
    if (!bar) return;
    // Each hit lowers the bar's own figure, so a hit during the last one's ease is not lost.
    if (!barRead_) {
        barValue_ = bar->fillAmount();
        barRead_ = true;
    }
    // From a full bar and 3 hits the targets are about 0.67, 0.33 and 0, even if a hit lands while
    // the bar is still easing.
    barValue_ -= fillAmount;
    fill_.Kill();
    fill_ = DOFillAmount(bar, barValue_, kFillSeconds);
}

}  // namespace Marrowind
