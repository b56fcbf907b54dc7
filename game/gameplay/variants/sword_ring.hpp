// Rings of swords turning around a centre: the run's ring around the player, the hub's ring that
// is built when the player walks into the hub, and a ring built once when its scene starts.
//
// A ring is always evenly spread: every change rebuilds or re-spreads it, sword i standing at
// 360 / n * i degrees on a circle of `radius` round the centre's world position at that moment,
// each sword facing the centre. Swords come from and go back to the object-pool service. A ring
// never holds more than `kMaxSwords` swords, so a run of multiplying gates cannot build without
// end. A ring without its sword template logs an error and stays as it was; removing from an
// empty ring does nothing.
#pragma once

#include <vector>

#include "game/core/framework/singleton.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/resources.hpp"
#include "platform/scene_object.hpp"

class SwordGenerator : public platform::Component {
public:
    static constexpr int kMaxSwords = 100;

    std::vector<platform::Ref<platform::GameObject>> swords;  // in ring order
    platform::TemplateRef swordPrefab = nullptr;
    int numSwords = 8;
    float radius = 2;
    platform::Ref<platform::Transform> container;
    platform::Ref<platform::Transform> player;  // the centre
    int currentSword = 0;                        // the count after the last change

    // Builds a ring of `numSwords` and records the count.
    void SpwanSwords();
    // Rebuilds the ring with `n` swords (0 to kMaxSwords); the caller records the count.
    void GenerateSwords(int n);
    void AddSword();
    void RemoveSword();
    void ClearSwords();
    void AdjustSwordPositions();

    // Where sword `i` of `n` stands and which way it faces, round the centre as it stands now.
    void PlaceOnRing(platform::Transform* sword, int i, int n) const;
};

// What the run's ring and the hub's ring share: the ring's size changes and its turn.
class SwordRing {
public:
    // Adds or removes until the ring holds `count` swords (at least 0); nothing without a generator.
    static void Resize(SwordGenerator* generator, int count);
    // The container's rotation after `last` turned by `degrees` about its own up axis.
    static platform::Quaternion Turned(platform::Quaternion last, float degrees);
};

// A ring's holder on top of `Base`: the container it turns, the generator it resizes.
template <class Base>
class SwordRingHolder : public Base {
public:
    platform::Ref<platform::Transform> swordContainer;
    platform::Ref<SwordGenerator> swordGenerator;
    float rotationSpeed = 90;  // degrees per second
    bool canRotate = false;
    platform::Quaternion initialLocalRotation;  // the container's last rotation

    int totalSword() const {
        const SwordGenerator* g = swordGenerator.alive();
        return g ? g->currentSword : 0;
    }
    void AddSwords(int n) { SwordRing::Resize(swordGenerator.alive(), totalSword() + (n > 0 ? n : 0)); }
    // Stops having effect at 0.
    void RemoveSwords(int n) { SwordRing::Resize(swordGenerator.alive(), totalSword() - (n > 0 ? n : 0)); }

protected:
    // Takes the container's rotation (world or local) on the first frame, then turns it each frame.
    void TakeRotation(bool world) {
        if (platform::Transform* c = swordContainer.alive()) initialLocalRotation = world ? c->rotation() : c->localRotation();
    }
    void Turn(bool world, float dt) {
        platform::Transform* c = swordContainer.alive();
        if (!canRotate || !c) return;
        initialLocalRotation = SwordRing::Turned(initialLocalRotation, rotationSpeed * dt);
        if (world) c->SetRotation(initialLocalRotation);
        else c->SetLocalRotation(initialLocalRotation);
    }
};

// The run's ring. The scene's copy is found by the first `Instance` read; at `Home` the ring
// starts turning, and a defeat in the hub (`FreePlay`) hides it. The container turns in world
// space, so the runner's bends do not swing it.
class SwordHandler : public SwordRingHolder<Singleton<SwordHandler>> {
public:
    // Its own creation step: no duplicate test, the slot is taken by the first `Instance` read.
    void Awake() override;
    void Start() override { TakeRotation(true); }
    void Update() override;

private:
    void OnHome() { canRotate = true; }
    void OnFreePlay();
    void OnPlayerInFreePlay() {}
};

// The hub's ring: built and set turning (in its parent's space) when the player enters the hub.
class BossSwordHandler : public SwordRingHolder<platform::Component> {
public:
    void Awake() override;
    void Start() override { TakeRotation(false); }
    void Update() override;

private:
    void OnPlayerInFreePlay();
};

// Builds its generator's ring once, on its first frame.
class ShootingSwordManager : public platform::Component {
public:
    platform::Ref<SwordGenerator> swordGenerator;

    void Start() override;
};
