// Evolution gates across the track, the moving gate row and the fence.
//
// A gate reacts to the player's run controller only, once: the other gates of its row have
// their triggers switched off and the gate hides itself. Anything else that touches a gate
// leaves it live. The row's follower starts only when the run starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui.hpp"
#include "platform/statics.hpp"

class SpiderController;

namespace TARNWICK::HealthSystem {
class IDamageable;
}

namespace Marrowind {

enum class GateTypes : std::int32_t {
    Multipler = 0,
    Addtion = 1,
    Subtraction = 2,
};

// "x", "+" or "-"; empty for a kind outside the table.
const char* GatePrefix(GateTypes type);

class Gate : public platform::Component {
public:
    // The player went through this gate; raised once its effect on the creature is done.
    static inline platform::Event<Gate*> OnGatePassed{platform::Lifetime::Scene};

    std::vector<platform::Ref<platform::Collider>> colliders;  // the row's triggers
    GateTypes gateType = GateTypes::Addtion;
    platform::Ref<platform::Text3D> gateMultiplierText;
    int _Count = 1;
    bool _alreadyHit = false;
    platform::Ref<SpiderController> spiderController;

    // The label from the kind and the count ("x2", "+3", "-1"); an unknown kind keeps it.
    void SetText();
    void Action();
    void Add(int level);
    void Sub(int level);
    void DisableAllGate();

    void OnTriggerEnter(platform::Collider* other) override;
};

// Lets walking enemies through to their removal. The enemy kind registers how to find itself
// on a collider; until then a fence lets everything pass.
class Fence : public platform::Component {
public:
    using EnemyFinder = TARNWICK::HealthSystem::IDamageable* (*)(platform::Collider* other);
    static inline EnemyFinder findWalkingEnemy = nullptr;
    static inline const platform::StaticReset findWalkingEnemyReset{platform::Lifetime::Host, [] { findWalkingEnemy = nullptr; }};

    void OnTriggerEnter(platform::Collider* other) override;
};

}  // namespace Marrowind

class GateFollwer : public platform::Component {
public:
    platform::Ref<platform::GameObject> gates;
    platform::Ref<platform::SplineFollower> splineFollower;
    float speed = 0;

    void OnGameStart();

    void Awake() override;
};
