/*
 * Turns level designs written as JSON into track objects and checks where they stand and which
 * settings they carry. Each test reads a design, builds the scene-wide parts it needs, creates the
 * level's objects under one root and takes a step before looking. The track is a straight line of
 * 100 units along z, so a position given as "at" is that fraction of 100: 0.2 lies at z 20. Shared
 * parts such as the end point, the boost button or the sword ring are created before the level's
 * objects, whose settings then show up in them.
 */
#include <gtest/gtest.h>

#include "game/gameplay/player/spider_controller.hpp"

#include <algorithm>

#include "content/templates/level_end.hpp"
#include "content/templates/track_objects.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "game/gameplay/track/shield.hpp"
#include "game/gameplay/variants/firing_system.hpp"
#include "game/gameplay/variants/sword_pieces.hpp"
#include "game/core/state/game_managers.hpp"
#include "platform/host.hpp"

using namespace platform;
using nlohmann::json;

TEST(TrackObjects, BuildsEveryObjectOfTheDesignAlongTheTrack) {
    Host host;
    // A brace list made up wholly of pairs that begin with a string becomes a JSON object; another
    // list becomes an array. That is why a list of one pad needs an extra pair of braces around
    // its object, while {2, 3} is a plain array of levels.
    json doc = {
        {"track", {{"points", {{0, 0, 0}, {0, 0, 100}}}, {"shape", "straight"}}},
        {"endPoint", {{"at", 0.6}}},
        {"gateRows", {{{"at", 0.2}, {"gates", {{{"kind", "+"}, {"count", 2}, {"x", -1.5}}, {{"kind", "x"}, {"count", 3}, {"x", 1.5}}}}},
                      {{"at", 0.4}, {"gates", {{{"kind", "-"}, {"count", 1}}}}, {"moving", {{"speed", 2}}}}}},
        {"speedPads", {{{"at", 0.1}, {"speed", 5}, {"time", 2}}}},
        {"shields", {{{"at", 0.3}}}},
        {"magnets", {{{"at", 0.35}}}},
        {"food", {{{"at", 0.15}, {"x", -1}, {"coins", 7}}}},
        {"diamonds", {{{"at", 0.25}}}},
        {"hurdles", {{{"at", 0.45}, {"x", 3}, {"jump", true}}}},
        {"superBooster", {{"speed", 5}}},
        {"endCreatures", {2, 3}},
    };
    auto r = Marrowind::ReadLevelDesign(doc, "level_x.json");
    // The design is dereferenced further down, so a failed read must stop the test here, with the
    // reader's own message.
    ASSERT_TRUE(r) << r.error;

    GameObject* endPoint = GameObject::Create("EndPoint");
    // Created before the level's objects; the end point in it is later seen to hold the two end
    // creatures.
    content::TrackSceneParts parts = content::BuildTrackSceneParts(endPoint, nullptr);
    ASSERT_NE(parts.shield, nullptr);
    GameObject* root = GameObject::Create("Level");
    content::BuildTrackObjects(*r.design, root->transform());
    host.Step();

    // Passing true also finds inactive objects. The moving row is still hidden, so without it two
    // gates would be found in place of three.
    auto gates = root->GetComponentsInChildren<Marrowind::Gate>(true);
    ASSERT_EQ(gates.size(), 3u);
    EXPECT_EQ(gates[0]->gateMultiplierText->text, "+2");
    EXPECT_EQ(gates[1]->gateMultiplierText->text, "x3");
    // Two colliders, as many as the row has gates.
    EXPECT_EQ(gates[0]->colliders.size(), 2u);
    // 0.2 of 100 units gives z 20, and the gate's own x is kept as the sideways offset.
    EXPECT_NEAR(gates[0]->transform()->position().z, 20, 1e-3);
    EXPECT_NEAR(gates[1]->transform()->position().x, 1.5f, 1e-3);
    EXPECT_FALSE(gates[2]->gameObject()->activeInHierarchy());  // the moving row waits for the run
    EXPECT_EQ(root->GetComponentsInChildren<GateFollwer>(true).size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<SpeedBooster>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<ApplyShield>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<MagnetBooster>().size(), 1u);
    auto* food = root->GetComponentInChildren<Marrowind::Food>();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->cashAmount, 7);
    EXPECT_NEAR(food->transform()->position().z, 15, 1e-3);
    EXPECT_NEAR(food->transform()->position().x, -1, 1e-3);
    EXPECT_NE(food->GetComponent<BoxCollider>(), nullptr);
    auto* diamond = root->GetComponentInChildren<Marrowind::Diamond>();
    ASSERT_NE(diamond, nullptr);
    EXPECT_NE(diamond->visual.get(), nullptr);
    auto* hurdle = root->GetComponentInChildren<Marrowind::SpiderHurdle>();
    ASSERT_NE(hurdle, nullptr);
    EXPECT_TRUE(hurdle->haveJumpHurdle);
    EXPECT_NEAR(hurdle->transform()->position().x, 3, 1e-3);
    auto* all = root->GetComponentInChildren<AllBosster>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->allBosster.size(), 1u);

    auto creatures = root->GetComponentsInChildren<EndPointCollectable>();
    ASSERT_EQ(creatures.size(), 2u);
    // The numbers 2 and 3 under endCreatures are creature levels, kept in the order of the design
    // and shown on the badge with two digits.
    EXPECT_EQ(creatures[0]->Level(), SpiderLevel2);
    // The row lies beyond the end point at z 60: its second creature stands 13 units on, and the
    // final trigger another 5 units after that, at z 78.
    EXPECT_NEAR(creatures[1]->transform()->position().z, 73, 1e-3);
    EXPECT_EQ(creatures[0]->_levelCanvas->levelTextCount->text, "02");
    EXPECT_EQ(parts.endPoint->character.size(), 2u);
    auto* final = root->GetComponentInChildren<GameEnd>();
    ASSERT_NE(final, nullptr);
    EXPECT_NEAR(final->transform()->position().z, 78, 1e-3);
    EXPECT_TRUE(parts.endPoint->TrackVisual[0]->activeSelf());  // no boss fight met yet
    EXPECT_NE(endPoint->GetComponentInChildren<EndPointDetaction>(), nullptr);
}

TEST(TrackObjects, MovingRowSlidesAcrossWithoutTurning) {
    Host host;
    // The row waits for the run to begin, so this test adds the game managers and announces the
    // Gameplay state itself.
    GameObject::Create("GameManagers")->AddComponent<GameManagers>();
    json doc = {
        {"track", {{"points", {{0, 0, 0}, {0, 0, 100}}}, {"shape", "straight"}}},
        {"gateRows", {{{"at", 0.4}, {"gates", {{{"kind", "+"}, {"count", 2}, {"x", -1.5}}, {{"kind", "-"}, {"count", 1}, {"x", 1.5}}}},
                       {"moving", {{"speed", 2}, {"sweep", 1}}}}}},
    };
    auto r = Marrowind::ReadLevelDesign(doc, "level_x.json");
    ASSERT_TRUE(r) << r.error;
    GameObject* root = GameObject::Create("Level");
    content::BuildTrackObjects(*r.design, root->transform());
    host.Step();
    // Taken before play starts, when the row is still inactive, hence the true.
    auto gates = root->GetComponentsInChildren<Marrowind::Gate>(true);
    ASSERT_EQ(gates.size(), 2u);
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    // Starting values far outside the track, so the first position seen replaces both.
    float minX = 1e9f, maxX = -1e9f;
    // The steps must be enough for the row to reach both ends of its sweep, as both are checked
    // afterwards.
    for (int i = 0; i < 120; ++i) {
        host.Step();
        const Vector3 left = gates[0]->transform()->position();
        const Vector3 right = gates[1]->transform()->position();
        ASSERT_NEAR(left.z, 40, 1e-3);  // across the track, never along it
        ASSERT_NEAR(right.z, 40, 1e-3);
        // The gates start at -1.5 and 1.5 and must stay 3 apart: the row moves as one piece, and a
        // turn would change this distance or the z values above.
        ASSERT_NEAR(right.x - left.x, 3, 1e-3);
        minX = std::min(minX, left.x);
        maxX = std::max(maxX, left.x);
    }
    // A sweep of 1 around the left gate's start at -1.5 gives -2.5 and -0.5. The 0.1 tolerance
    // allows for a turning point that falls between two steps.
    EXPECT_NEAR(minX, -2.5f, 0.1f);
    EXPECT_NEAR(maxX, -0.5f, 0.1f);
}

TEST(TrackObjects, BuildsTheLevelPiecesWithTheirSettings) {
    Host host;
    json doc = {
        {"track", {{"points", {{0, 0, 0}, {0, 0, 100}}}, {"shape", "straight"}}},
        {"endPoint", {{"at", 0.6}}},
        {"trampolines", {{{"at", 0.2}, {"x", -1.5}, {"landAt", 0.28}, {"height", 4}, {"seconds", 0.9}}}},
        {"fallOffs", {{{"at", 0.3}, {"x", 1.5}, {"delay", 0.5}, {"throw", {3, -2, 1}}, {"turn", {0, 0, -60}}}}},
        {"timedMagnets", {{{"at", 0.15}, {"time", 8}}}},
        {"switches", {{{"at", 0.4}, {"canPlay", true}}, {{"at", 0.42}, {"coins", 9}}}},
        {"remoteSwitches", {{{"at", 0.45}, {"canPlay", true}, {"item", "diamond"}}, {{"at", 0.46}, {"item", "hurdle"}}}},
        {"specialBooster", {{"speed", 5}, {"time", 4}}},
        {"endPieces", {{{"at", 0.7}, {"level", 3}}}},
    };
    auto r = Marrowind::ReadLevelDesign(doc, "level_x.json");
    ASSERT_TRUE(r) << r.error;
    GameObject* endPoint = GameObject::Create("EndPoint");
    content::TrackSceneParts parts = content::BuildTrackSceneParts(endPoint, nullptr);
    ASSERT_NE(parts.specialBoostButton, nullptr);
    EXPECT_FALSE(parts.specialBoostButton->gameObject()->activeSelf()) << "hidden until a level has the boost";
    GameObject* root = GameObject::Create("Level");
    content::BuildTrackObjects(*r.design, root->transform());
    host.Step();

    auto* jump = root->GetComponentInChildren<Marrowind::Jump>();
    ASSERT_NE(jump, nullptr);
    EXPECT_NEAR(jump->transform()->position().z, 20, 1e-3);
    // landAt 0.28 becomes z 28, and the target keeps the trampoline's own x, so the player lands
    // straight ahead.
    EXPECT_NEAR(jump->jumpTarget->position().z, 28, 1e-3);
    EXPECT_NEAR(jump->jumpTarget->position().x, -1.5f, 1e-3);
    EXPECT_FLOAT_EQ(jump->jumpHight, 4);
    // jumpSpeed receives the "seconds" of the design, so it holds a duration: a larger value makes
    // a longer jump.
    EXPECT_FLOAT_EQ(jump->jumpSpeed, 0.9f);
    EXPECT_NE(jump->trempolineAnimation.get(), nullptr);
    EXPECT_NE(jump->GetComponent<BoxCollider>(), nullptr);

    auto* fall = root->GetComponentInChildren<Marrowind::CuttFail>();
    ASSERT_NE(fall, nullptr);
    EXPECT_FLOAT_EQ(fall->DelayInDead, 0.5f);
    // The throw is stored as the local position of centerPoint, an offset from the piece itself
    // and not a point on the track.
    EXPECT_NEAR(fall->centerPoint->localPosition().x, 3, 1e-4);
    EXPECT_NEAR(fall->centerPoint->localPosition().y, -2, 1e-4);
    EXPECT_FLOAT_EQ(fall->rotation.z, -60);

    auto* magnet = root->GetComponentInChildren<Magnet>();
    ASSERT_NE(magnet, nullptr);
    EXPECT_FLOAT_EQ(magnet->magnetTime, 8);
    EXPECT_NE(magnet->collider.get(), nullptr);
    EXPECT_NE(magnet->visual.get(), nullptr);

    // A switch that can play shows its hurdle; one that cannot shows its food.
    auto switches = root->GetComponentsInChildren<HurdleHandling>();
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_TRUE(switches[0]->item->activeSelf());
    EXPECT_FALSE(switches[0]->food->activeSelf());
    EXPECT_FALSE(switches[1]->item->activeSelf());
    EXPECT_TRUE(switches[1]->food->activeSelf());
    // The coins of the design reach the food inside the switch.
    EXPECT_EQ(switches[1]->food->GetComponent<Marrowind::Food>()->cashAmount, 9);
    auto remotes = root->GetComponentsInChildren<RemoteHandling>();
    ASSERT_EQ(remotes.size(), 2u);
    EXPECT_TRUE(remotes[0]->item->activeSelf());
    EXPECT_NE(remotes[0]->item->GetComponent<Marrowind::Diamond>(), nullptr);
    // A remote switch that cannot play keeps its item hidden but still has it built, so the hurdle
    // can be checked while inactive.
    EXPECT_FALSE(remotes[1]->item->activeSelf());
    EXPECT_NE(remotes[1]->item->GetComponent<Marrowind::SpiderHurdle>(), nullptr);

    auto* special = root->GetComponentInChildren<SpecialBooster>();
    ASSERT_NE(special, nullptr);
    EXPECT_FLOAT_EQ(special->boosterSpeed, 5);
    EXPECT_FLOAT_EQ(special->boosterTime, 4);
    // The same button was hidden before the level was built; a design with a special booster
    // brings it up.
    EXPECT_TRUE(parts.specialBoostButton->gameObject()->activeSelf());
    // Fired directly on the static event, with no player crossing the booster.
    SpecialBooster::onSpecialBoostEnter.Invoke();
    EXPECT_FALSE(parts.specialBoostButton->gameObject()->activeSelf()) << "gone once the boost has started";

    auto* piece = root->GetComponentInChildren<EndPointHandler>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->spiderLevel, SpiderLevel3);
    ASSERT_NE(piece->_PhysicsBody.get(), nullptr);
    // A kinematic body is not moved by gravity or collisions, so the end piece stays where it was
    // placed.
    EXPECT_TRUE(piece->_PhysicsBody->isKinematic);
    EXPECT_NE(piece->TrackRenderer.get(), nullptr);
    EXPECT_NE(piece->conffeti.get(), nullptr);
}

TEST(TrackObjects, ABossLevelPlacesItsFightInPlaceOfTheRowAndItsEnd) {
    Host host;
    // Registered before the level is built, since the fight is made from these templates.
    content::RegisterLevelEndTemplates();
    json doc = {
        {"track", {{"points", {{0, 0, 0}, {0, 0, 100}}}, {"shape", "straight"}}},
        {"endPoint", {{"at", 0.6}}},
        {"boss", {{"health", 140}}},
    };
    auto r = Marrowind::ReadLevelDesign(doc, "level_x.json");
    ASSERT_TRUE(r) << r.error;
    GameObject* endPoint = GameObject::Create("EndPoint");
    content::TrackSceneParts parts = content::BuildTrackSceneParts(endPoint, nullptr);
    GameObject* root = GameObject::Create("Level");
    content::BuildTrackObjects(*r.design, root->transform());
    host.Step();

    auto* area = root->GetComponentInChildren<FightArea>();
    auto* boss = root->GetComponentInChildren<FightAi>();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(boss, nullptr);
    // With the end point at z 60, the fight area comes 8 units later and the boss 20 units later,
    // which leaves 12 units between runner and boss.
    EXPECT_NEAR(area->transform()->position().z, 68, 1e-3);
    EXPECT_NEAR(boss->transform()->position().z, 80, 1e-3);
    EXPECT_EQ(boss->aiHealthSystem.m_MaxHealth, 140);
    // The fight refers to the scene's own end point, the one created before the level.
    EXPECT_EQ(area->endPointUpdater.get(), parts.endPoint);
    ASSERT_NE(area->particalprefeb, nullptr);
    // As a child of the boss, the hit point moves along with it.
    EXPECT_EQ(area->hitPoint->transform()->parent(), boss->transform());
    // The boss ends the level: no creature row and no final trigger of its own.
    EXPECT_TRUE(root->GetComponentsInChildren<EndPointCollectable>(true).empty());
    EXPECT_TRUE(root->GetComponentsInChildren<GameEnd>(true).empty());
}

// The run's ring starts as the level file says, and a row of sword gates and a pickup change it.
TEST(TrackObjects, SwordPiecesChangeTheRunsRingAsTheLevelPlacesThem) {
    Host host;
    content::RegisterSwordTemplate();
    json doc = {
        {"track", {{"points", {{0, 0, 0}, {0, 0, 100}}}, {"shape", "straight"}}},
        {"swordRing", {{"swords", 5}}},
        {"swordGates", {{{"at", 0.3}, {"gates", {{{"kind", "x"}, {"count", 2}, {"x", -1.5}}, {{"kind", "-"}, {"count", 7}, {"x", 1.5}}}}}}},
        {"swordPickups", {{{"at", 0.2}, {"x", 0}}}},
        {"swordAdders", {{{"at", 0.25}, {"x", 0}, {"count", 3}}}},
        {"fireRateGates", {{{"at", 0.4}, {"x", 1.5}, {"seconds", 0.1}}}},
    };
    auto r = Marrowind::ReadLevelDesign(doc, "level_x.json");
    ASSERT_TRUE(r) << r.error;
    GameObject* player = GameObject::Create("Player");
    player->AddComponent<Rigidbody>()->isKinematic = true;
    player->AddComponent<BoxCollider>();
    // The ring exists before the level is built, so the swordRing entry of the design can set its
    // count to 5.
    SwordHandler* ring = content::BuildSwordRing(player);
    GameObject* root = GameObject::Create("Level");
    content::BuildTrackObjects(*r.design, root->transform());
    host.Step();
    EXPECT_EQ(ring->totalSword(), 5);

    auto gates = root->GetComponentsInChildren<SwordGates>();
    ASSERT_EQ(gates.size(), 2u);
    // Gates come back in design order, with the sign and count of each as its text.
    EXPECT_EQ(gates[0]->gateMultiplierText->text, "x2");
    EXPECT_EQ(gates[1]->gateMultiplierText->text, "-7");
    EXPECT_EQ(gates[0]->colliders.size(), 2u);
    auto* adder = root->GetComponentInChildren<SwordGate>();
    ASSERT_NE(adder, nullptr);
    EXPECT_EQ(adder->gateMultiplierText->text, "+3");
    // The lone gate adds its swords once and is gone.
    GameObject* runner = GameObject::Create("Runner");
    runner->AddComponent<SpiderController>()->set_enabled(false);  // only its presence counts here
    // The trigger is called by hand with the runner's collider, so no physics contact is needed.
    // The ring goes from 5 to 5 + 3 = 8.
    adder->OnTriggerEnter(runner->AddComponent<BoxCollider>());
    EXPECT_EQ(ring->totalSword(), 8);
    // Once inactive, the gate cannot be entered again and add its swords twice.
    EXPECT_FALSE(adder->gameObject()->activeSelf());
    auto* fireRate = root->GetComponentInChildren<FireRateGate>();
    ASSERT_NE(fireRate, nullptr);
    // The gate carries the "seconds" of the design unchanged, here 0.1.
    EXPECT_FLOAT_EQ(fireRate->fireratevalue, 0.1f);
}
