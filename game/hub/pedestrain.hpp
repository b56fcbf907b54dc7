// The hub's pedestrians and their spawner.
//
// A `Pedestrain` wanders back and forth along its own z axis (never changing its x) once the
// player has entered the hub, picking a new spot within [`minZ`, `maxZ`] of where it stands
// whenever it has (nearly) arrived. The player eats it on contact for its coins; with the
// player's magnet on it first jumps onto the player. It is eaten once: a second contact during
// the jump, or any later one, does nothing.
//
// `PedestrainManager` fills its spawn points at the hub entry, each with a copy of a template
// drawn at random from its list; an empty list (or a missing template) is reported and spawns
// nothing there.
#pragma once

#include <vector>

#include "platform/animator.hpp"
#include "platform/event.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class Pedestrain : public platform::Component {
public:
    static constexpr float kArrived = 0.5f;
    static constexpr float kJumpPower = 3.0f;
    static constexpr float kJumpSeconds = 0.3f;
    static constexpr float kBurstSeconds = 1.0f;

    // Raised once when a pedestrian is eaten, after its coins are paid.
    static inline platform::Event<Pedestrain*> OnPedestrainEaten{platform::Lifetime::Scene};

    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::ParticleSystem> hit;  // optional
    int coinAmount = 0;
    float minZ = -10;
    float maxZ = 10;
    platform::Ref<platform::NavMeshAgent> agent;
    bool CanMove = false;

    void SetRandomDestination();
    // True from the first contact that eats it (the magnet's jump included).
    bool eaten() const { return eaten_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    void Eaten();
    bool eaten_ = false;
};

class PedestrainManager : public platform::Component {
public:
    // Raised for each pedestrian made at a spawn point.
    static inline platform::Event<Pedestrain*> OnPedestrainSpawned{platform::Lifetime::Scene};

    std::vector<platform::TemplateRef> pedestrain;
    platform::TemplateRef pedestrainPrefeb = nullptr;
    std::vector<platform::Ref<platform::Transform>> pedestrainsPoint;

    void GenratePedestrains();

    void Awake() override;
};

}  // namespace Marrowind
