/*
 * Keeps which hub houses are cleared and chooses the boss the arrow points at. A house loads its
 * saved status in Awake and mirrors it in isClear, which the manager tests. A check picks the
 * first qualifying boss, waits, and tests it again before setting the arrow's target; eating a
 * boss takes it off the list and resets the arrow, which starts the next check.
 */
#include "game/hub/boss_house.hpp"

#include <algorithm>

#include "game/gameplay/level/player_shifting.hpp"
#include "game/hub/area_boss.hpp"
#include "game/hub/arrow_indicator_3d.hpp"
#include "game/hub/hub_feedback.hpp"
#include "platform/prefs.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace Marrowind {

// --- BossHouse ---------------------------------------------------------------------------------

int BossHouse::HouseStatus() const { return PlayerPrefs::GetInt(kStatusKey + gameObject()->name(), 0); }
// The object's name is part of the key, so a house named Mill is saved as HouseStatusMill;
// renaming it loses the saved state, and two houses of one name share it.
void BossHouse::SetHouseStatus(int value) { PlayerPrefs::SetInt(kStatusKey + gameObject()->name(), value); }

void BossHouse::Awake() {
    const int status = HouseStatus();
    SetHouseProgress(status == 0);
    flagToggel(status != 0);
    isClear = status != 0;
}

void BossHouse::flagToggel(bool cleared) {
    if (GameObject* flag = playerFlag.alive()) flag->SetActive(cleared);
    if (GameObject* c = conffeti.alive()) c->SetActive(cleared);
    if (GameObject* flag = enemyFlag.alive()) flag->SetActive(!cleared);
    Ref<GameObject> confetti = conffeti;
    Tween::DelayedCall(this, kConfettiSeconds, [confetti] {
        if (GameObject* c = confetti.alive()) c->SetActive(false);
    });
}

void BossHouse::UpdateStatus() {
    SetHouseStatus(1);
    flagToggel(true);
    isClear = true;
}

void BossHouse::SetHouseProgress(bool shown) {
    if (GameObject* content = houseData.alive()) content->SetActive(shown);
}

// --- HouseManager ------------------------------------------------------------------------------

void HouseManager::Awake() {
    if (!instance.alive()) instance = this;
    PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &HouseManager::CheckBossLevel);
    ArrowIndicator3D::OnArrowStateCheck.Subscribe(this, &HouseManager::CheckBossLevel);
}

bool HouseManager::Qualifies(const AreaBoss* boss) const {
    if (!boss || boss->isDead) return false;
    const SpiderHandler* player = hub_feedback::PlayerCreature();
    if (!player || !boss->EdibleBy(player->currentSpiderLevel)) return false;
    const BossHouse* house = boss->bossHouse.alive();
    // A boss without a house still qualifies as long as it lives.
    return !house || !house->isClear;
}

AreaBoss* HouseManager::FirstEdibleBoss() const {
    for (const Ref<AreaBoss>& entry : areaBosses) {
        AreaBoss* boss = entry.alive();
        if (Qualifies(boss)) return boss;
    }
    return nullptr;
}

void HouseManager::CheckBossLevel() {
    AreaBoss* chosen = FirstEdibleBoss();
    // With no boss to offer the arrow stays as it is, which after a reset means hidden.
    if (!chosen) return;
    StartCoroutine(PointArrow(chosen), "PointArrow");
}

Routine HouseManager::PointArrow(Ref<AreaBoss> chosen) {
    co_await WaitForSeconds{kPointDelay};
    AreaBoss* boss = chosen.alive();
    // A destroyed boss gives null and counts as not listed. If the first boss was chosen and then
    // eaten 1 s into the wait, the new search yields the next one that qualifies.
    const bool listed = std::any_of(areaBosses.begin(), areaBosses.end(),
                                    [boss](const Ref<AreaBoss>& r) { return boss && r.alive() == boss; });
    // What the wait may have changed: the boss eaten, its house cleared, the player's level.
    if (!listed || !Qualifies(boss)) boss = FirstEdibleBoss();
    if (!boss) co_return;
    ArrowIndicator3D* arrow = arrowIndicator.alive();
    if (!arrow) co_return;
    // Update runs only on an active object, so the arrow is switched on before it gets its target.
    arrow->gameObject()->SetActive(true);
    arrow->SetIndicatorTarget(boss->transform());
}

void HouseManager::RemoveArea(AreaBoss* boss) {
    // Erasing keeps the order of the others, which is the order in which FirstEdibleBoss prefers
    // them.
    auto it = std::find_if(areaBosses.begin(), areaBosses.end(), [boss](const Ref<AreaBoss>& r) { return r.get() == boss; });
    if (it != areaBosses.end()) areaBosses.erase(it);
}

}  // namespace Marrowind
