/*
 * Offers an upgrade for watching a rewarded ad when the player creature touches the pickup.
 * Contact leads to the ad request, and the ad's callback to `OnReward`, which upgrades the
 * creature, hides the pickup and raises the reward event.
 */
#include "game/hub/upgrade_in_free_play.hpp"

#include "game/core/services/admob_manager.hpp"
#include "game/hub/hub_feedback.hpp"
#include "platform/log.hpp"

using namespace platform;

namespace Marrowind {

void UpgradeInFreePlay::OnTriggerEnter(Collider* other) {
    SpiderHandler* creature = hub_feedback::Carried<SpiderHandler>(other);
    // `canHit` being true means already touched; nothing below clears it, so one contact makes one
    // request.
    if (!creature || canHit) return;
    canHit = true;
    spiderHandler = creature;
    OnPickupTouched.Invoke(this);
    AdmobManager* ads = AdmobManager::Instance();
    if (!ads) {
        Debug::LogWarning("UpgradeInFreePlay: no advertising layer; the pickup is spent without a reward");
        return;
    }
    Ref<UpgradeInFreePlay> self = this;
    ads->ShowAdmobRewardedAd([self] {
        if (UpgradeInFreePlay* pickup = self.alive()) pickup->OnReward();
    });
}

void UpgradeInFreePlay::OnReward() {
    if (SpiderHandler* player = hub_feedback::PlayerCreature()) player->UpGradeInFreePlay();
    gameObject()->SetActive(false);
    OnPickupRewarded.Invoke(this);
}

}  // namespace Marrowind
