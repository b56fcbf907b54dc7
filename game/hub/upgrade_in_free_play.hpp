// The hub's level pickup: the player's first touch asks for a rewarded ad, and the reward
// raises the player's evolution level by one and hides the pickup. It is spent at that first
// touch whatever the ad does: without a reward it stays in sight and never pays.
#pragma once

#include "platform/physics.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class SpiderHandler;

class UpgradeInFreePlay : public platform::Component {
public:
    platform::Ref<SpiderHandler> spiderHandler;
    bool canHit = false;

    void OnTriggerEnter(platform::Collider* other) override;

private:
    void OnReward();
};

}  // namespace Marrowind
