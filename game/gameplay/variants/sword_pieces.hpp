// What changes the run's sword ring on the track: sword gates side by side, the plain adding
// gate and the sword pickup, and the sword objects themselves.
//
// Each piece reacts only to a collider whose own object carries the run controller, and reaches
// the ring through the scene's `SwordHandler`. A row of sword gates reacts once, through the first
// gate passed: it switches off the triggers of the whole row. A multiplying or adding gate plays
// the gate clip, a subtracting one the pick clip, and the count never drops below 0. The labels
// are set with the scene ("x2", "+3", "-1") and do not change in play.
#pragma once

#include <vector>

#include "game/gameplay/track/gate.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

class SpiderController;

class SwordGates : public platform::Component {
public:
    std::vector<platform::Ref<platform::Collider>> colliders;  // the row's triggers
    Marrowind::GateTypes gateType = Marrowind::GateTypes::Addtion;
    platform::Ref<platform::GameObject> visual;
    platform::Ref<platform::Text3D> gateMultiplierText;
    int _Count = 1;
    bool _alreadyHit = false;
    platform::Ref<SpiderController> spiderController;

    // The ring's size after this gate, from `current` swords.
    int Outcome(int current) const;
    // The label from the kind and the count, as the scene prepares it.
    void SetText();

    void OnTriggerEnter(platform::Collider* other) override;

    // The gate passed, once the ring holds its new count.
    static inline platform::Event<SwordGates*> OnSwordGatePassed{platform::Lifetime::Scene};
};

class SwordGate : public platform::Component {
public:
    platform::Ref<platform::Text3D> gateMultiplierText;
    int gateId = 0;
    int multiplyCount = 1;

    void SetText();

    void OnTriggerEnter(platform::Collider* other) override;
};

class PickUpSowrd : public platform::Component {
public:
    static constexpr float kJumpPower = 3.0f;
    static constexpr float kJumpSeconds = 0.35f;

    // Jumps to `target` in the physics step, whatever the time scale, then hides itself.
    void Action(platform::Transform* target);

    void OnTriggerEnter(platform::Collider* other) override;

    // The pickup taken, once its sword is on the ring.
    static inline platform::Event<PickUpSowrd*> OnSwordPicked{platform::Lifetime::Scene};
};

// A sword of a ring; its kill effect plays where it stands and outlives the sword by 2 s.
class Sword : public platform::Component {
public:
    static constexpr float kParticleSeconds = 2.0f;

    platform::Ref<platform::GameObject> visual;
    platform::Ref<platform::ParticleSystem> killParticle;

    void EatParticle();
};

// The same sword on an enemy's ring.
class EnemySword : public Sword {};
