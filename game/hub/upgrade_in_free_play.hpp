// The hub's level pickup: the player's first touch asks for a rewarded ad, and the reward
// raises the player's evolution level by one and hides the pickup. It is spent at that first
// touch whatever the ad does: without a reward it stays in sight and never pays.
#pragma once

#include "platform/event.hpp"
#include "platform/physics.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class SpiderHandler;

class UpgradeInFreePlay : public platform::Component {
public:
    // Raised at the touch that spends the pickup, and when its reward has raised the level.
    static inline platform::Event<UpgradeInFreePlay*> OnPickupTouched{platform::Lifetime::Scene};
    static inline platform::Event<UpgradeInFreePlay*> OnPickupRewarded{platform::Lifetime::Scene};

    platform::Ref<SpiderHandler> spiderHandler;
    bool canHit = false;

    void OnTriggerEnter(platform::Collider* other) override;

private:
    void OnReward();
};

}  // namespace Marrowind
