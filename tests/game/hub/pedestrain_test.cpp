/*
 * Checks the hub's wandering pedestrians, their spawner, and a pickup that raises the player's
 * level after a rewarded ad. Walkers stand still until the hub is entered, then stroll along z,
 * and pay coins when the player touches them. Contacts are made by moving the player and then
 * calling Touch, so the order of those two calls matters. Objects that may be destroyed are held
 * through Ref, which lets a test ask afterwards whether they are still alive.
 */
#include "game/hub/pedestrain.hpp"

#include <gtest/gtest.h>

#include "game/hub/upgrade_in_free_play.hpp"
#include "hub_fixture.hpp"
#include "platform/log.hpp"
#include "support/rewarded_scene.hpp"

namespace {

using namespace platform;
using hub_test::HubScene;
using Marrowind::Pedestrain;
using Marrowind::PedestrainManager;

constexpr const char* kWalkerTemplate = "Test/Walker";

// The agent is added disabled, so nothing here makes the walker move by itself. The 5 coins set
// here are the amount the eating tests expect in the wallet.
GameObject* BuildWalker(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    auto* trigger = go->AddComponent<CapsuleCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.4f;
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 2;
    agent->set_enabled(false);
    auto* walker = go->AddComponent<Pedestrain>();
    walker->coinAmount = 5;
    walker->animator = go->AddComponent<Animator>(AnimatorController::TriggerPerState("Walker", {"Idle", "Walk"}));
    auto* burst = GameObject::Create("Hit", go->transform())->AddComponent<ParticleSystem>();
    burst->playOnAwake = false;
    walker->hit = burst;
    return go;
}

class HubWalkers : public HubScene {
protected:
    void SetUp() override {
        HubScene::SetUp();
        // Registered as a factory, so each lookup by the spawner test refers to the template and
        // not to a walker already standing in the scene.
        Templates::Register(kWalkerTemplate, [] { return BuildWalker("Walker"); });
    }
    Pedestrain* Place(Vector3 at) {
        // Holds back start-up until the position is set, so the walker begins at its given spot
        // and not at the origin.
        BuildScope scope;
        GameObject* go = BuildWalker("Placed");
        go->transform()->SetPosition(at);
        return go->GetComponent<Pedestrain>();
    }
};

TEST_F(HubWalkers, APedestrianWandersAlongItsOwnZAndNeverSideways) {
    Pedestrain* walker = Place({7, 0, 30});
    host.Step();
    EXPECT_FALSE(walker->CanMove);
    RunGameSeconds(1);
    EXPECT_NEAR(walker->transform()->position().z, 30, 1e-4f);  // it stands until the hub entry
    EnterHub();
    float lowest = 30, highest = 30;
    // The walker's position and its destination are both checked on each frame: a sideways goal
    // would fail even before the walker had followed it.
    for (int frame = 0; frame < 1200; ++frame) {
        host.Step();
        const Vector3 at = walker->transform()->position();
        ASSERT_NEAR(at.x, 7, 1e-3f);
        const Vector3 goal = walker->agent->destination();
        ASSERT_NEAR(goal.x, 7, 1e-3f);
        lowest = std::min(lowest, at.z);
        highest = std::max(highest, at.z);
    }
    EXPECT_GT(highest - lowest, 2.0f);  // it went somewhere
    EXPECT_TRUE(walker->animator->IsInState("Walk"));
}

// The hub is not entered, so the walker stays at z = 40 and all fifty picks are measured from the
// same place: 40 - 10 = 30 up to 40 + 10 = 50.
TEST_F(HubWalkers, APedestrianPicksItsSpotWithinTenUnitsOfWhereItStands) {
    Pedestrain* walker = Place({0, 0, 40});
    host.Step();
    for (int i = 0; i < 50; ++i) {
        walker->SetRandomDestination();
        const float z = walker->agent->destination().z;
        ASSERT_GE(z, 30.0f);
        ASSERT_LE(z, 50.0f);
    }
}

TEST_F(HubWalkers, ThePlayerEatsAPedestrianForItsCoins) {
    // A Ref instead of a plain pointer, because the touch destroys the walker and the test still
    // has to ask about it.
    Ref<Pedestrain> walker = Place({0, 0, 10});
    host.Step();
    MovePlayer({0, 0, 10});
    Touch();
    EXPECT_EQ(walker.alive(), nullptr);
    EXPECT_EQ(wallet->Coins, 5);
    EXPECT_EQ(wallet->CollectedCoins, 5);
    EXPECT_EQ(Sounds("humainEat"), 1);
    EXPECT_EQ(Vibrations(), 1);
}

// With the magnet on, the walker outlives the touch for the length of its jump. The eaten flag is
// set at once and has to block the second contact, otherwise the coins and the sound would come
// twice.
TEST_F(HubWalkers, APedestrianIsEatenOnceDuringTheMagnetsJump) {
    Ref<Pedestrain> walker = Place({0, 0, 10});
    host.Step();
    creature->ismagnet = true;
    MovePlayer({0, 0, 10});
    Touch();
    ASSERT_NE(walker.alive(), nullptr);  // in the air
    EXPECT_TRUE(walker->eaten());
    // Stepping away first makes the next contact a new entry instead of a continued stay.
    MovePlayer({0, 0, -10});
    Touch();
    MovePlayer({0, 0, 10});  // touched again while it jumps
    Touch();
    RunGameSeconds(0.5);
    EXPECT_EQ(walker.alive(), nullptr);
    EXPECT_EQ(wallet->Coins, 5);
    EXPECT_EQ(Sounds("humainEat"), 1);
}

TEST_F(HubWalkers, TheSpawnerFillsEveryPointWithAWanderingPedestrian) {
    PedestrainManager* spawner = nullptr;
    {
        BuildScope scope;
        spawner = GameObject::Create("Pedestrians")->AddComponent<PedestrainManager>();
        spawner->pedestrain = {Templates::Find(kWalkerTemplate)};
        for (int i = 0; i < 3; ++i) {
            Transform* point = GameObject::Create("Point" + std::to_string(i))->transform();
            point->SetPosition({static_cast<float>(i) * 5, 0, 20});
            spawner->pedestrainsPoint.push_back(point);
        }
    }
    host.Step();
    // Spawning waits for the hub entry; a plain frame creates nothing.
    EXPECT_EQ(spawner->transform()->childCount(), 0);
    EnterHub();
    ASSERT_EQ(spawner->transform()->childCount(), 3);
    // Only one template is listed, so the spawner's choice is certain here.
    EXPECT_EQ(spawner->pedestrainPrefeb, Templates::Find(kWalkerTemplate));
    std::vector<Ref<Pedestrain>> made;
    for (Transform* child : spawner->transform()->children()) made.push_back(child->GetComponent<Pedestrain>());
    EXPECT_NEAR(made[1]->transform()->position().x, 5, 1e-4f);
    RunGameSeconds(2);
    for (auto& w : made) {
        ASSERT_NE(w.get(), nullptr);
        EXPECT_TRUE(w->CanMove);
        EXPECT_TRUE(w->agent->hasPath());  // no destination yet counted as arrived
    }
}

// One point but no template: the spawner has to give up with a warning, leaving no children and no
// error in the log.
TEST_F(HubWalkers, ASpawnerWithoutTemplatesSaysSoAndSpawnsNothing) {
    LogCapture log;
    PedestrainManager* spawner = nullptr;
    {
        BuildScope scope;
        spawner = GameObject::Create("Pedestrians")->AddComponent<PedestrainManager>();
        spawner->pedestrainsPoint.push_back(GameObject::Create("Point")->transform());
    }
    host.Step();
    EnterHub();
    host.Step();
    EXPECT_EQ(spawner->transform()->childCount(), 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no pedestrian templates"));
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

// --- the level pickup ---------------------------------------------------------------------------

class LevelPickup : public testing_support::RewardedScene<HubScene> {
protected:
    Marrowind::UpgradeInFreePlay* pickup = nullptr;
    void SetUp() override {
        RewardedScene::SetUp();
        BuildScope scope;
        GameObject* go = GameObject::Create("LevelPickup");
        go->transform()->SetPosition({0, 0, 10});
        auto* trigger = go->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        pickup = go->AddComponent<Marrowind::UpgradeInFreePlay>();
    }
    // Walks in and out again, so that a later call counts as a fresh touch.
    void TouchPickup() {
        MovePlayer({0, 0, 10});
        Touch();
        MovePlayer({0, 0, 0});
        Touch();
    }
};

// A granted reward lifts the level from 4 to 5 and hides the pickup. A refused one leaves it
// visible but used up: the second touch comes with another ad ready and still changes nothing.
TEST_P(LevelPickup, OnlyAGrantedRewardRaisesTheLevelAndTheTouchIsSpentEitherWay) {
    ASSERT_TRUE(WaitForRewardedAd());
    SetPlayerLevel(4);
    TouchPickup();
    EXPECT_TRUE(pickup->canHit);
    // Long enough for the ad to play and its answer to come back; checking sooner would see the
    // old level in both cases.
    host.RunSeconds(5);
    EXPECT_EQ(creature->currentLevelCount, Granted() ? 5 : 4);
    EXPECT_EQ(pickup->gameObject()->activeSelf(), !Granted());
    if (!Granted()) {
        ASSERT_TRUE(WaitForRewardedAd());
        TouchPickup();  // spent: no second ad, no level
        host.RunSeconds(5);
        EXPECT_EQ(creature->currentLevelCount, 4);
    }
}

TEST_P(LevelPickup, APickupTouchedWithNoAdReadyNeverRaisesTheLevel) {
    SetPlayerLevel(4);
    TouchPickup();  // before the first rewarded ad has loaded
    ASSERT_TRUE(WaitForRewardedAd());
    // The first touch was spent although no ad could be shown, so this one is ignored even with an
    // ad now loaded.
    TouchPickup();
    host.RunSeconds(5);
    EXPECT_EQ(creature->currentLevelCount, 4);
    EXPECT_TRUE(pickup->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Answers, LevelPickup,
                         ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose, ads::FullScreenAnswer::CloseEarly));

}  // namespace
