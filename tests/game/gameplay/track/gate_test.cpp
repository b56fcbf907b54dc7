/*
 * Drives gates, a moving gate row and a fence against the player of the shared track scene, and
 * reads the results from the creature's level count, the fail counter and the static game state.
 * Most tests set a level, start the run, build a gate and then call OnTriggerEnter by hand with
 * the player's collider, so no physics step is involved. The row test instead moves its gates onto
 * the player and lets physics report the overlap, because a disabled trigger matters only there.
 */
#include <gtest/gtest.h>

#include "game/core/framework/saturating.hpp"
#include "game/gameplay/track/gate.hpp"
#include "track_fixture.hpp"

using namespace platform;
using Marrowind::Gate;
using Marrowind::GateTypes;

namespace {

class Gates : public track_test::TrackScene {
protected:
    // A test that has to wire or inspect the gate's own collider passes trigger and gets it back
    // through the pointer; the others leave it out.
    Gate* MakeGate(GateTypes type, int count, Collider** trigger = nullptr) {
        return NumberedGate<Gate>("Gate", type, count, trigger);
    }
};

}  // namespace

TEST_F(Gates, LevelFourThroughEachKindOfGate) {
    // Every case starts from level 4. 4 - 3 = 1 survives, while 4 - 4 = 0, 4 - 6 = -2 and 4 * 0 =
    // 0 fail the run, so a result must be at least 1. The level in a failing row is not compared.
    struct Case { GateTypes type; int count; int level; bool fails; const char* label; } cases[] = {
        {GateTypes::Addtion, 3, 7, false, "+3"},
        {GateTypes::Subtraction, 3, 1, false, "-3"},
        {GateTypes::Subtraction, 4, 4, true, "-4"},
        {GateTypes::Subtraction, 6, 4, true, "-6"},
        {GateTypes::Multipler, 2, 8, false, "x2"},
        {GateTypes::Multipler, 0, 4, true, "x0"},
    };
    for (const Case& c : cases) {
        // The scene is shared by all rounds, and a failing case leaves the state at Fail, so
        // level, run and counter are set afresh before the next gate.
        SetLevelNumber(4);
        Play();
        levelFails = 0;
        Gate* gate = MakeGate(c.type, c.count);
        EXPECT_EQ(gate->gateMultiplierText->text, c.label);
        gate->OnTriggerEnter(collider);
        EXPECT_EQ(levelFails, c.fails ? 1 : 0) << c.label;
        EXPECT_EQ(GameManagers::gameState, c.fails ? GameState::Fail : GameState::Gameplay) << c.label;
        if (!c.fails) {
            EXPECT_EQ(creature->currentLevelCount, c.level) << c.label;
        }
        // The gate is used up whether or not it failed the run.
        EXPECT_TRUE(gate->_alreadyHit);
        EXPECT_EQ(gate->spiderController.get(), controller);
        EXPECT_FALSE(gate->gameObject()->activeSelf());
    }
}

// Level times count once passed the top of int and wrapped negative, failing the run.
TEST_F(Gates, AGateResultPastTheTopOfIntStopsAtTheTop) {
    // 50000 * 50000 is 2,500,000,000, above the 2,147,483,647 of a 32-bit int. Subtracting -100
    // adds 100, so subtraction needs the upper limit too.
    struct Case { GateTypes type; int count; int level; } cases[] = {
        {GateTypes::Multipler, 50000, 50000},
        {GateTypes::Addtion, 100, saturating::kMax - 10},
        {GateTypes::Subtraction, -100, saturating::kMax - 10},
    };
    for (const Case& c : cases) {
        SetLevelNumber(c.level);
        Play();
        levelFails = 0;
        MakeGate(c.type, c.count)->OnTriggerEnter(collider);
        EXPECT_EQ(levelFails, 0) << c.count;
        EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
        EXPECT_EQ(creature->currentLevelCount, saturating::kMax);
    }
}

TEST_F(Gates, UnknownKindKeepsTheLabel) {
    Gate* gate = MakeGate(GateTypes::Addtion, 2);
    // None of the kinds handled by SetText, so the text written when the gate was built has to
    // stay.
    gate->gateType = static_cast<GateTypes>(7);
    gate->SetText();
    EXPECT_EQ(gate->gateMultiplierText->text, "+2");
}

TEST_F(Gates, ARowReactsOnceThroughTheFirstGatePassed) {
    SetLevelNumber(4);
    Play();
    Collider* leftTrigger = nullptr;
    Collider* rightTrigger = nullptr;
    Gate* left = MakeGate(GateTypes::Addtion, 2, &leftTrigger);
    Gate* right = MakeGate(GateTypes::Multipler, 3, &rightTrigger);
    // Both gates hold both triggers, so whichever is passed first can switch off its neighbour's.
    left->colliders = {leftTrigger, rightTrigger};
    right->colliders = {leftTrigger, rightTrigger};

    left->transform()->SetPosition(controller->transform()->position());
    right->transform()->SetPosition(controller->transform()->position() + Vector3(3, 0, 0));
    host.RunFrames(3);  // through the physics step: the left gate overlaps the player
    // 4 + 2 = 6; had the right gate acted as well, the count would be 18.
    EXPECT_EQ(creature->currentLevelCount, 6);
    EXPECT_FALSE(rightTrigger->enabled());
    EXPECT_TRUE(right->gameObject()->activeSelf());  // still seen, no longer reacting
    EXPECT_FALSE(left->gameObject()->activeSelf());

    // The right gate now sits on the player, but its trigger is off, so physics reports no contact
    // to it.
    right->transform()->SetPosition(controller->transform()->position());
    host.RunFrames(3);
    EXPECT_EQ(creature->currentLevelCount, 6);
    EXPECT_FALSE(right->_alreadyHit);
}

TEST_F(Gates, AnythingButThePlayerLeavesTheGateLive) {
    SetLevelNumber(4);
    Play();
    Gate* gate = MakeGate(GateTypes::Addtion, 3);
    auto* stranger = GameObject::Create("Enemy");
    Collider* other = stranger->AddComponent<BoxCollider>();
    gate->OnTriggerEnter(other);
    EXPECT_FALSE(gate->_alreadyHit);
    EXPECT_TRUE(gate->gameObject()->activeSelf());
    EXPECT_EQ(creature->currentLevelCount, 4);
    // The stranger did not use the gate up: 4 + 3 = 7.
    gate->OnTriggerEnter(collider);
    EXPECT_EQ(creature->currentLevelCount, 7);
}

TEST_F(Gates, MovingRowWaitsForTheRun) {
    auto* holder = GameObject::Create("GateFollwer");
    auto* row = GameObject::Create("Row", holder->transform());
    row->SetActive(false);
    auto* follower = holder->AddComponent<SplineFollower>();
    auto* gf = holder->AddComponent<GateFollwer>();
    gf->gates = row;
    gf->splineFollower = follower;
    gf->speed = 4;
    // A frame before the run starts must neither show the row nor pass the speed on to the
    // follower.
    host.Step();
    EXPECT_FALSE(row->activeSelf());
    EXPECT_EQ(follower->followSpeed, 0);
    Play();
    EXPECT_TRUE(row->activeSelf());
    EXPECT_EQ(follower->followSpeed, 4);
}

namespace {
// Counts removals instead of destroying itself, so the test can still read it afterwards and a
// second removal would show.
struct Walker : Component, TARNWICK::HealthSystem::IDamageable {
    int removed = 0;
    bool IsDestroyed() const override { return removed > 0; }
    void SetIsDestroyed(bool) override {}
    void Damage(float, Vector3) override {}
    void DestroyObject() override { ++removed; }
};
}  // namespace

TEST_F(Gates, FenceRemovesWalkingEnemiesOnly) {
    // The walker sits on a child of the object that owns the collider, hence the search through
    // children.
    Marrowind::Fence::findWalkingEnemy = [](Collider* c) -> TARNWICK::HealthSystem::IDamageable* {
        return c->gameObject()->GetComponentInChildren<Walker>();
    };
    auto* fence = Piece<Marrowind::Fence>("Fence");
    auto* enemy = GameObject::Create("Enemy");
    Collider* enemyCollider = enemy->AddComponent<BoxCollider>();
    auto* walker = GameObject::Create("Walker", enemy->transform())->AddComponent<Walker>();
    fence->OnTriggerEnter(enemyCollider);
    EXPECT_EQ(walker->removed, 1);
    // The lookup finds no Walker under the player, so the fence leaves it alone. The state is
    // still Home because this test starts no run.
    fence->OnTriggerEnter(collider);
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
    EXPECT_FALSE(controller->IsDestroyed());
    // The hook is static and would otherwise stay in place for later tests.
    Marrowind::Fence::findWalkingEnemy = nullptr;
}
