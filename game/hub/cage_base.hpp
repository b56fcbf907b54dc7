// The hub's animal cages and the contact relay beside them.
//
// A `CageBase` is a pay-zone (`LockChecker`) fed by its own trigger: the player creature's
// entry, every physics step it stays and its exit reach the zone. Once unlocked it shows its
// animal kind's name ("Baryonyx") and keeps 1 under that name + "Lock". Its fence follows the
// stand's level from the first frame on: the stage of that level, or the last stage when the
// stand has gone past them. The clamp is only what the cage shows: the stand's level is left as
// it is, so a stand past the last stage never falls back and sells a level twice.
//
// The animals: each stage has a model; the current stage's one shows once the cage's animals
// are out (`SpawnAnimals`: 3 s after the first frame for a cage unlocked earlier, and whatever
// the scene wires to a fresh unlock), and follows the stage from then on.
//
// `CageTrigger` records the last collider tagged "Player" that entered it and raises its entry
// event, and its stay event once every physics step while one stays.
#pragma once

#include <string>
#include <vector>

#include "game/hub/lock_checker.hpp"
#include "platform/event.hpp"
#include "platform/physics.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

class Upgrades;

enum class AnimalType : int { Baryonyx = 0, Kentrosaurus = 1, Bear = 2 };
std::string AnimalTypeName(AnimalType type);

class CageBase : public LockChecker {
public:
    static constexpr float kSpawnDelay = 3.0f;  // real time
    static constexpr float kFullNoticeSeconds = 2.0f;

    bool isCageFull = false;
    AnimalType cageType = AnimalType::Baryonyx;
    platform::Ref<platform::Text> placeText;
    platform::Ref<platform::GameObject> maxText;
    platform::Ref<platform::Text> levelText;
    std::vector<platform::Ref<platform::GameObject>> fenceUpgrades;
    std::vector<platform::Ref<platform::GameObject>> dino;
    platform::Ref<platform::GameObject> currentDino;
    platform::Ref<Upgrades> upgrades;

    // The fence stage the cage shows for the stand's level.
    int ShownStage() const;
    bool animalsOut() const { return animalsOut_; }

    void Awake() override;
    void Unlock() override;
    virtual void OnFirstFrame();
    virtual void OnEveryFrame();
    void Start() final { OnFirstFrame(); }
    void Update() final { OnEveryFrame(); }

    void OnUpgrade();
    void SpawnAnimals();

    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerStay(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

private:
    platform::Routine ShowFullNotice();
    bool animalsOut_ = false;
};

class DinoCage : public CageBase {
public:
    void OnFirstFrame() override { CageBase::OnFirstFrame(); }
    void OnEveryFrame() override { CageBase::OnEveryFrame(); }
    // Shows the cage's own object at once; the delay is not used.
    void ActiveObject(float delay);
};

class RabbitCage : public CageBase {
public:
    void OnFirstFrame() override { CageBase::OnFirstFrame(); }
    void OnEveryFrame() override { CageBase::OnEveryFrame(); }
    void ActiveObject(float delay);
};

class CageTrigger : public platform::Component {
public:
    platform::Ref<platform::Transform> player;
    platform::SceneEvent<> onPlayerEnter;
    platform::SceneEvent<> onPlayerStay;

    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerStay(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;
};
