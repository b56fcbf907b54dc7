// The play feed's share of the free-play hub: its pieces in the cast and one line for each thing
// that happens there, as the hub's own events raise it.
//
// - A pay-zone is named when it takes its first payment of a stay and when it unlocks, not at
//   every step: the wallet's own lines count the coins.
// - A boss eaten and a cage unlocked by paying are counted for the summary; a zone that starts
//   unlocked from an earlier visit raises nothing and is not counted again.
#include <string>

#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/player/spider_level.hpp"
#include "game/hub/area_boss.hpp"
#include "game/hub/arrow_indicator_3d.hpp"
#include "game/hub/cage_base.hpp"
#include "game/hub/helicopter_system.hpp"
#include "game/hub/pedestrain.hpp"
#include "game/hub/upgrade_in_free_play.hpp"
#include "game/hub/upgrades.hpp"
#include "play_feed.hpp"
#include "platform/scene_object.hpp"

using namespace platform;

namespace {

std::string BossName(const Marrowind::AreaBoss* boss) {
    return boss->gameObject()->name() + " (level " + LevelNumberText(static_cast<int>(boss->bossLevel) + 1) + ")";
}

}  // namespace

void PlayFeed::TakeTheHub() {
    HubCast& hub = cast_.hub;
    auto take = []<class T>(HubCast::Pieces<T>& into) {
        for (T* piece : FindObjectsOfType<T>(true)) into.emplace_back(piece);
    };
    take(hub.bosses);
    take(hub.pedestrians);
    take(hub.cages);
    take(hub.stands);
    hub.arrow = FindObjectOfType<Marrowind::ArrowIndicator3D>(true);
    hub.levelPickup = FindObjectOfType<Marrowind::UpgradeInFreePlay>(true);
}

void PlayFeed::ListenToTheHub() {
    using Marrowind::AreaBoss;
    Listen(Marrowind::PedestrainManager::OnPedestrainSpawned,
           [this](Marrowind::Pedestrain* p) { Keep(cast_.hub.pedestrians, p); });
    Listen(Marrowind::Pedestrain::OnPedestrainEaten, [this](Marrowind::Pedestrain* p) {
        MarkMet(p);
        Say("hub: pedestrian eaten (+" + std::to_string(p->coinAmount) + " coins)");
    });
    Listen(Marrowind::ArrowIndicator3D::OnIndicatorTargetSet, [this](Transform* target) {
        const AreaBoss* boss = target ? target->GetComponent<AreaBoss>() : nullptr;
        Say("hub: the boss arrow points at " + (boss ? BossName(boss) : target ? target->gameObject()->name() : "nothing"));
    });
    Listen(AreaBoss::OnBossEaten, [this](AreaBoss* boss) {
        MarkMet(boss);
        ++bossesBeaten_;
        Say("hub: boss " + BossName(boss) + " eaten at creature level " + std::to_string(CreatureLevel()) +
            ", its house cleared (+" + std::to_string(boss->coinAmount) + " coins)");
    });
    Listen(Marrowind::PlayerDetaction::OnPlayerHit, [this](AreaBoss* boss, bool killed) {
        Say(std::string(killed ? "hub: killed by boss " : "hub: hit by boss ") + BossName(boss) + " at creature level " +
            std::to_string(CreatureLevel()));
    });
    Listen(LockChecker::OnPricePaid, [this](LockChecker* zone, int) {
        if (payingZone_ == zone->id()) return;
        payingZone_ = zone->id();
        Say("hub: pay-zone " + zone->name + " takes payment ($" + std::to_string(zone->RemainingPrice()) + " left)");
    });
    Listen(LockChecker::OnZoneUnlocked, [this](LockChecker* zone) {
        payingZone_ = {};
        if (dynamic_cast<CageBase*>(zone)) ++cagesUnlocked_;
        Say("hub: pay-zone " + zone->name + " unlocked");
    });
    Listen(Upgrades::OnStandUpgraded, [this](Upgrades* stand) {
        Text* price = stand->priceText.alive();
        Say("hub: stand " + stand->itemName + " upgraded to level " + std::to_string(stand->level) + " (next: " +
            (price ? price->text : std::string("?")) + ")");
    });
    Listen(Marrowind::UpgradeInFreePlay::OnPickupTouched, [this](Marrowind::UpgradeInFreePlay* pickup) {
        MarkMet(pickup);
        Say("hub: level pickup touched: it asks for a rewarded ad");
    });
    Listen(Marrowind::UpgradeInFreePlay::OnPickupRewarded, [this](Marrowind::UpgradeInFreePlay*) {
        Say("hub: level pickup rewarded: creature level " + std::to_string(CreatureLevel()));
    });
    Listen(HelicopterSystem::OnDinoUnlocked, [this] { Say("hub: the helicopter has delivered the dinosaurs"); });
}
