// The hub's area bosses and their contact zones.
//
// `AreaBoss` stands until the player first enters its detection zone (its own trigger), then
// chases that player for good with its navigation agent. Its badge is green while the player
// may eat it (the player's level at least the boss's) and red otherwise, recoloured at every
// change of the player's creature. Eaten, it pays its coins once, clears its house for good and
// leaves the house manager's list; nothing it does runs twice (`isDead`).
//
// `PlayerDetaction` is the separate zone that travels with the boss and decides a contact: a
// player of at least the boss's level eats it; a weaker one takes a hit on the hub's health bar,
// with feedback at most once every 2 s (contact in the cool-down still counts a hit), and the hit
// that fills the bar's count kills it: the boss jumps onto the player and, 1 s later, the game
// state becomes `FreePlay`. A zone whose boss is dead never acts again, however often the
// player touches it.
#pragma once

#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_level.hpp"
#include "platform/animator.hpp"
#include "platform/event.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"

class SpiderController;

namespace Marrowind {

class BossHouse;

class AreaBoss : public platform::Component {
public:
    static constexpr float kStartUpSeconds = 2.0f;
    static constexpr float kRestSeconds = 1.0f;

    // Raised once when a boss is eaten, after its house is cleared and its coins paid.
    static inline platform::Event<AreaBoss*> OnBossEaten{platform::Lifetime::Scene};

    platform::Ref<platform::Transform> target;
    platform::Ref<HealthUIHandler> healthUIHandler;
    platform::Ref<platform::GameObject> visual;
    SpiderLevel bossLevel = SpiderLevel1;
    bool canCatch = false;
    float speed = 3.5f;
    platform::Ref<platform::Animator> bossAnimator;
    platform::Ref<BossHouse> bossHouse;
    int coinAmount = 0;
    platform::Ref<platform::NavMeshAgent> agent;
    bool isDead = false;
    platform::Vector3 inintialPos;

    // The one level test of the hub: a player of the boss's own level eats it.
    bool EdibleBy(SpiderLevel playerLevel) const { return playerLevel >= bossLevel; }

    void OnFreePlay();
    void OnFreePlayCharacterUpGrade(SpiderLevel level);
    void Hit();
    void Rest();
    // The boss is eaten.
    void DestroyObject();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    platform::Routine StartUp();
};

class PlayerDetaction : public platform::Component {
public:
    static constexpr float kCoolDownSeconds = 2.0f;  // real time
    static constexpr float kJumpPower = 4.0f;
    static constexpr float kJumpSeconds = 0.3f;
    static constexpr float kDefeatSeconds = 1.0f;

    // Raised at each hit the hub's health bar counts from this boss, with whether it killed.
    static inline platform::Event<AreaBoss*, bool> OnPlayerHit{platform::Lifetime::Scene};

    platform::Ref<platform::Collider> collider;
    platform::Ref<AreaBoss> areaBoss;
    bool canHit = false;

    void OnTriggerEnter(platform::Collider* other) override;

private:
    void Eat(AreaBoss* boss);
    void Kill(AreaBoss* boss, SpiderController* player, platform::Collider* playerCollider);
    void HitFeedback(SpiderController* player);
    platform::Routine Attack(platform::Ref<platform::Transform> player, platform::Ref<SpiderController> controller);
};

}  // namespace Marrowind
