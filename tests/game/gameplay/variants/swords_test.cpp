/*
 * Checks the ring of swords that turns round the player: how gates, pickups and enemy hits change
 * its count, how the swords are spread, pooled and capped, and when a ring is built, turned or
 * hidden. The handler takes the requests to add or remove, and its generator creates and places
 * the swords, so the tests compare the handler's total with the generator's list. The fixture's
 * ring starts empty and follows the player; the hub and start rings are built separately with
 * generators of their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../track/track_fixture.hpp"
#include "support/expect_near.hpp"
#include "game/gameplay/enemies/walking_enemy.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/variants/sword_pieces.hpp"
#include "game/gameplay/variants/sword_ring.hpp"
#include "platform/log.hpp"
#include "platform/pool.hpp"
#include "platform/resources.hpp"
#include "platform/tween.hpp"

using namespace platform;
using Marrowind::GateTypes;

namespace {

// Handler and generator share one holder object, while the swords go into a container below the
// run controller and so move with the player.
class Swords : public track_test::TrackScene {
protected:
    TemplateRef swordTemplate = nullptr;
    SwordHandler* ring = nullptr;
    SwordGenerator* generator = nullptr;
    Transform* container = nullptr;

    void SetUp() override {
        TrackScene::SetUp();
        sound->swordGate = AudioClip::Create("swordGate", 0.3f);
        sound->swordPick = AudioClip::Create("swordPick", 0.3f);
        swordTemplate = Templates::Register("Test/Sword", [] {
            GameObject* go = GameObject::Create("Sword");
            go->AddComponent<Sword>();
            return go;
        });
        {
            // The handler is wired to the generator and container before the scope closes, so
            // neither component wakes half set up.
            BuildScope scope;
            GameObject* holder = GameObject::Create("SwordHandler");
            container = GameObject::Create("SwordContainer", controller->transform())->transform();
            generator = holder->AddComponent<SwordGenerator>();
            generator->swordPrefab = swordTemplate;
            generator->container = container;
            generator->player = controller->transform();
            generator->radius = 2;
            ring = holder->AddComponent<SwordHandler>();
            ring->swordContainer = container;
            ring->swordGenerator = generator;
        }
        // One frame lets the components start before a test changes the ring.
        host.Step();
    }

    // Expects an empty ring, since the total is compared with n itself. A failure here leaves only
    // this helper, not the test that called it.
    void Fill(int n) {
        ring->AddSwords(n);
        ASSERT_EQ(ring->totalSword(), n);
    }
    // The sword's angle round the player, in whole degrees from 0 to 359.
    int AngleOf(const Ref<GameObject>& sword) const {
        const Vector3 d = sword->transform()->position() - controller->transform()->position();
        // The arctangent gives -180 to 180, so -90 becomes 270. Values just below zero are
        // rounding noise and are left alone: -0.2 rounds to 0 instead of turning into 359.
        const float deg = std::atan2(d.z, d.x) * Mathf::Rad2Deg;
        return static_cast<int>(std::lround(deg < -0.5f ? deg + 360 : deg)) % 360;
    }
    // The optional trigger receives the gate's collider, for tests that link two gates.
    SwordGates* GateOf(GateTypes type, int count, Collider** trigger = nullptr) {
        return NumberedGate<SwordGates>("SwordGate", type, count, trigger);
    }
};

}  // namespace

TEST_F(Swords, FiveSwordsThroughEachKindOfSwordGate) {
    // From five swords: 5 x 2 = 10, 5 + 2 = 7, 5 - 2 = 3, and 5 - 7 is held at 0 instead of going
    // negative. Gates that take swords away play the pick sound, the others the gate sound.
    struct Case { GateTypes type; int count; int swords; const char* label; const char* clip; } cases[] = {
        {GateTypes::Multipler, 2, 10, "x2", "swordGate"},
        {GateTypes::Addtion, 2, 7, "+2", "swordGate"},
        {GateTypes::Subtraction, 2, 3, "-2", "swordPick"},
        {GateTypes::Subtraction, 7, 0, "-7", "swordPick"},
    };
    for (const Case& c : cases) {
        // Asking for the maximum empties the ring whatever the last case left in it, as removal
        // stops at zero.
        ring->RemoveSwords(SwordGenerator::kMaxSwords);
        Fill(5);
        // Filling the ring and earlier cases may have left sounds behind, and the check below
        // expects exactly one.
        ClearFeedback();
        SwordGates* gate = GateOf(c.type, c.count);
        EXPECT_EQ(gate->gateMultiplierText->text, c.label);
        gate->OnTriggerEnter(collider);
        EXPECT_EQ(ring->totalSword(), c.swords) << c.label;
        EXPECT_EQ(static_cast<int>(generator->swords.size()), c.swords) << c.label;
        EXPECT_EQ(Sounds(c.clip), 1) << c.label;
        EXPECT_EQ(gate->spiderController.get(), controller);
        EXPECT_FALSE(gate->gameObject()->activeSelf());
    }
}

TEST_F(Swords, PassingOneOfTwoGatesSideBySideSwitchesTheOtherOff) {
    Fill(3);
    Collider* left = nullptr;
    Collider* right = nullptr;
    SwordGates* a = GateOf(GateTypes::Addtion, 2, &left);
    SwordGates* b = GateOf(GateTypes::Multipler, 3, &right);
    // Both gates must know both colliders, so that the one passed first can switch off its
    // neighbour. Three swords plus 2 make 5; with the second gate counted as well it would be 15.
    a->colliders = b->colliders = {left, right};
    a->OnTriggerEnter(collider);
    EXPECT_FALSE(right->enabled());
    EXPECT_EQ(ring->totalSword(), 5);
    a->OnTriggerEnter(collider);  // a second contact counts nothing
    EXPECT_EQ(ring->totalSword(), 5);
}

// The creature belongs to the player too, but its collider must not spend the gate, and neither
// must an empty contact. The flag is checked because a spent gate would ignore the real contact
// later.
TEST_F(Swords, OnlyTheRunControllersOwnObjectSetsAGateOff) {
    SwordGates* gate = GateOf(GateTypes::Addtion, 2);
    auto* creatureCollider = creature->gameObject()->AddComponent<BoxCollider>();
    gate->OnTriggerEnter(creatureCollider);
    gate->OnTriggerEnter(nullptr);
    EXPECT_FALSE(gate->_alreadyHit);
    EXPECT_EQ(ring->totalSword(), 0);
}

TEST_F(Swords, APickupOnAnEmptyRingPutsOneSwordAtAngleZeroFacingTheCentre) {
    // Moves the player off the origin, so a sword placed in world coordinates and not relative to
    // the player would miss the expected spot. Angle 0 is along x at the radius of 2, and facing
    // the centre from there means looking along -x.
    controller->transform()->SetLocalPosition({0.5f, 0, 0});
    auto* pickup = Piece<PickUpSowrd>("SwordPickup");
    pickup->OnTriggerEnter(collider);
    ASSERT_EQ(ring->totalSword(), 1);
    Transform* sword = generator->swords[0]->transform();
    testing_support::ExpectNear(sword->position(), controller->transform()->position() + Vector3(2, 0, 0));
    testing_support::ExpectNear(sword->forward(), Vector3(-1, 0, 0));
    EXPECT_EQ(sword->parent(), container);
    EXPECT_FALSE(pickup->gameObject()->activeSelf());
    EXPECT_EQ(Vibrations(), 1);
}

// Four swords stand 360 / 4 = 90 degrees apart and three stand 120 apart, so the remaining ones
// have to move after a removal.
TEST_F(Swords, RemovingOneOfFourDropsTheLastAndRespreadsTheRest) {
    Fill(4);
    std::vector<int> angles;
    for (const auto& s : generator->swords) angles.push_back(AngleOf(s));
    EXPECT_EQ(angles, (std::vector<int>{0, 90, 180, 270}));
    // Kept before the removal, because the list no longer holds this sword afterwards.
    const Ref<GameObject> last = generator->swords.back();
    ring->RemoveSwords(1);
    angles.clear();
    for (const auto& s : generator->swords) angles.push_back(AngleOf(s));
    EXPECT_EQ(angles, (std::vector<int>{0, 120, 240}));
    EXPECT_FALSE(last->activeSelf()) << "the dropped sword is back in the pool";
    EXPECT_EQ(PoolManager::FreeCount(swordTemplate), 1);
}

// Removing 10 from 6 returns all six to the pool, and the next six come from there, so the number
// created stays at 6. The x100 gate asks for 600 swords and stops at the limit.
TEST_F(Swords, SwordsComeBackFromThePoolAndTheRingNeverRunsAway) {
    Fill(6);
    ring->RemoveSwords(10);
    EXPECT_EQ(ring->totalSword(), 0);
    ring->RemoveSwords(1);  // an empty ring stays empty
    EXPECT_EQ(ring->totalSword(), 0);
    Fill(6);
    EXPECT_EQ(PoolManager::CreatedCount(swordTemplate), 6) << "no new sword while the pool holds one";
    GateOf(GateTypes::Multipler, 100)->OnTriggerEnter(collider);
    EXPECT_EQ(ring->totalSword(), SwordGenerator::kMaxSwords);
}

// The total may rise only with swords that were really made; otherwise the handler would count
// swords the generator does not have.
TEST_F(Swords, AMissingSwordTemplateLeavesTheRingAsItWas) {
    Fill(2);
    generator->swordPrefab = nullptr;
    LogCapture log;
    ring->AddSwords(3);
    EXPECT_EQ(ring->totalSword(), 2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Sword prefab is not assigned!"));
}

TEST_F(Swords, TheRunRingTurnsFromHomeAndHidesAtADefeatInTheHub) {
    Fill(2);
    // At 90 degrees a second, one second after Home gives a quarter turn, so the old and new
    // forward directions are perpendicular and their dot product is near 0. The tolerance covers a
    // frame more or less.
    ring->rotationSpeed = 90;
    const Vector3 before = container->forward();
    host.RunSeconds(0.5);
    testing_support::ExpectNear(container->forward(), before);  // not turning before Home
    GameManagers::changeGameState.Invoke(GameState::Home);
    host.RunSeconds(1.0);
    EXPECT_NEAR(Vector3::Dot(container->forward(), before), 0.0f, 0.1f) << "a quarter turn a second";
    GameManagers::changeGameState.Invoke(GameState::FreePlay);
    EXPECT_FALSE(container->gameObject()->activeSelf());
}

// The hub ring has three swords configured but stays at 0 after the first frame. Only the free
// play event builds it and lets it turn.
TEST_F(Swords, TheHubRingIsBuiltWhenThePlayerWalksIntoTheHub) {
    auto* hubGo = GameObject::Create("HubSwords");
    Transform* hubContainer = GameObject::Create("Container", hubGo->transform())->transform();
    auto* hubGenerator = hubGo->AddComponent<SwordGenerator>();
    hubGenerator->swordPrefab = swordTemplate;
    hubGenerator->container = hubContainer;
    hubGenerator->player = hubGo->transform();
    hubGenerator->numSwords = 3;
    auto* hub = hubGo->AddComponent<BossSwordHandler>();
    hub->swordContainer = hubContainer;
    hub->swordGenerator = hubGenerator;
    host.Step();
    EXPECT_EQ(hub->totalSword(), 0);
    Marrowind::PlayerShifting::OnPlayerInFreePlay.Invoke();
    EXPECT_EQ(hub->totalSword(), 3);
    EXPECT_TRUE(hub->canRotate);
    host.RunSeconds(1.0);
    EXPECT_GT(Quaternion::Angle(hubContainer->localRotation(), Quaternion::identity()), 45.0f);
}

// The fields are filled in after the component is added, which works because the ring is built
// during the following step.
TEST_F(Swords, ARingBuiltAtTheScenesStartHoldsItsOwnCount) {
    auto* go = GameObject::Create("StartRing");
    auto* g = go->AddComponent<SwordGenerator>();
    g->swordPrefab = swordTemplate;
    g->player = go->transform();
    g->numSwords = 5;
    go->AddComponent<ShootingSwordManager>()->swordGenerator = g;
    host.Step();
    EXPECT_EQ(g->currentSword, 5);
}

TEST_F(Swords, ASwordHitCostsOneSwordAndKillsTheEnemyOnce) {
    Fill(3);
    auto* enemy = GameObject::Create("Enemy")->AddComponent<AI>();
    host.Step();
    ClearFeedback();
    enemy->OnSwordHit(creature, nullptr);
    EXPECT_TRUE(enemy->IsDestroyed());
    EXPECT_EQ(ring->totalSword(), 2);
    EXPECT_EQ(Sounds("swordPick"), 1);
    EXPECT_GE(Vibrations(), 1);
    // The enemy is already destroyed, but a second sword can still touch it. That contact must not
    // take another sword from the ring.
    enemy->OnSwordHit(creature, nullptr);
    EXPECT_EQ(ring->totalSword(), 2) << "a dead enemy costs no sword";
}

// The effect is detached from the sword before it plays, or it would vanish together with its
// parent. It then cleans itself up: still there after 1 s, gone by 2.2 s.
TEST_F(Swords, ASwordsKillEffectOutlivesItsSword) {
    auto* sword = GameObject::Create("Sword")->AddComponent<Sword>();
    auto* particle = GameObject::Create("Kill", sword->transform())->AddComponent<ParticleSystem>();
    particle->playOnAwake = false;
    sword->killParticle = particle;
    sword->EatParticle();
    EXPECT_EQ(particle->transform()->parent(), nullptr);
    EXPECT_TRUE(particle->isPlaying());
    // A reference that can report whether its object is alive; the plain pointer must not be used
    // once the effect is gone.
    Ref<ParticleSystem> kept = particle;
    Destroy(sword->gameObject());
    RunGameSeconds(1.0);
    EXPECT_TRUE(kept.alive());
    RunGameSeconds(1.2);
    EXPECT_FALSE(kept.alive());
}

TEST_F(Swords, APickupsJumpRunsWhateverTheTimeScale) {
    auto* pickup = Piece<PickUpSowrd>("SwordPickup");
    Transform* target = GameObject::Create("Target")->transform();
    target->SetPosition({100, 0, 5});
    // At half speed, 0.2 s of game time are 0.4 s of real time. A jump tied to the time scale
    // would have had only half as long and could still be on its way.
    Time::timeScale = 0.5f;
    pickup->Action(target);
    RunGameSeconds(0.2);  // 0.4 s of real time
    // The scale is global, so it is put back before the checks and does not slow later tests.
    Time::timeScale = 1;
    testing_support::ExpectNear(pickup->transform()->position(), target->position(), 0.05f);
    EXPECT_FALSE(pickup->gameObject()->activeSelf());
}
