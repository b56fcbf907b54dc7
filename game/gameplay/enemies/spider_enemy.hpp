// Run creatures: level-bearing creatures standing on the track.
//
// The first collider that enters latches a creature, whatever it is; only the player's creature
// then meets it: a player of the creature's level or higher eats it (the run's bar +0.25, the
// creature gone), a weaker one is hurt (bar -0.25) and the creature stays, spent. A boost that
// makes the creatures edible parks the level in `aiLevel` and drops it to the lowest; the special
// boost's end gives it back, the shield's end does not. The badge keeps its number; its colour
// follows every upgrade event of the player.
#pragma once

#include "game/gameplay/track/run_creature.hpp"
#include "platform/event.hpp"

class SpiderEnemy : public RunCreatureBase {
public:
    // The player met this creature: it is eaten (true), or it hurts the player (false).
    static inline platform::Event<SpiderEnemy*, bool> OnCreatureMet{platform::Lifetime::Scene};

    static constexpr float kBarStep = 0.25f;
    static constexpr float kDeathJumpSide = 20.0f;
    static constexpr float kDeathJumpPower = 6.0f;
    static constexpr float kDeathJumpSeconds = 2.5f;
    static constexpr float kDeathTurn = 45.0f;
    static constexpr float kDeathTurnSeconds = 0.35f;

    void GroundAction(Marrowind::SpiderHandler* player);
    void SetEatAble();
    void Reset();
    void MakeDinoDieWithJump();

    void Awake() override;
    void Start() override;

protected:
    void Meet(Marrowind::SpiderHandler* player) override { GroundAction(player); }
};
