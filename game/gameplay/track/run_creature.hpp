// What the run's level-bearing creatures share: the track creatures and the end-point creatures.
//
// The first collider that enters latches the creature, whatever it is; only a contact that
// carries the player's creature then meets it, once. The badge shows the creature's level from
// the first frame and turns green or red with every upgrade event of the player. Taking one
// (`Interact`) hides it, shuts its trigger and pays coins of the run.
#pragma once

#include "game/gameplay/player/interactable.hpp"
#include "game/gameplay/player/spider_base.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"

namespace Marrowind {
class SpiderHandler;
}

class RunCreatureBase : public SpiderBase, public IInteractable {
public:
    // The creature's once-latch closed: the first collider entered it, whatever it carries.
    static inline platform::Event<RunCreatureBase*> OnCreatureLatched{platform::Lifetime::Scene};

    static constexpr int kInteractCoins = 5;

    platform::Ref<Marrowind::SpiderHandler> spiderHandler;
    bool canHit = false;
    int aiLevel = 0;

    SpiderLevel LevelAI() const { return _level; }
    void SetLevelAI(SpiderLevel level) { _level = level; }

    bool CanInteract(SpiderLevel level) override { return level >= _level; }
    void Interact() override;
    void UpdateText(SpiderLevel level);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;

protected:
    // The one meeting with the player's creature.
    virtual void Meet(Marrowind::SpiderHandler* player) = 0;
};
