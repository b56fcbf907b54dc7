/*
 * Builds the complete hub around a player and checks both its layout and its behaviour in play.
 * The fixture registers the templates, builds the hub on an area away from the origin and puts the
 * player inside it. Layout tests compare positions relative to that area: bosses, houses, borders
 * and wandering room. The others move the player onto a cage or stand, or raise the hub entry,
 * then let time run and read the wallet, the animals and the interface.
 */
#include "content/templates/hub.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../../game/hub/hub_fixture.hpp"
#include "content/templates/creatures.hpp"
#include "game/hub/area_boss.hpp"
#include "game/hub/boss_house.hpp"
#include "game/hub/cage_base.hpp"
#include "game/hub/helicopter_system.hpp"
#include "game/hub/pedestrain.hpp"
#include "game/hub/upgrade_in_free_play.hpp"
#include "game/hub/upgrades.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/prefs.hpp"
#include "support/ui_fixture.hpp"

namespace {

using namespace platform;

// Away from the origin, so a piece placed in world instead of area coordinates fails the border
// test.
constexpr Vector3 kHubAt{60, 0, 120};

// The hub's contents on a ground at `kHubAt`, around the player, with the screen canvas and the
// defeat panel.
class HubContent : public hub_test::HubPlayerScene {
protected:
    content::HubContents hub;
    GameObject* area = nullptr;
    GameObject* defeat = nullptr;

    void SetUp() override {
        HubPlayerScene::SetUp();
        content::RegisterHubTemplates();
        {
            BuildScope scope;
            Canvas* canvas = testing_support::MakeCanvas();
            EnsureEventSystem();
            defeat = GameObject::Create("FreePlayPanel", canvas->transform());
            defeat->AddComponent<RectTransform>();
            auto* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
            area = GameObject::Create("HubArea");
            area->transform()->SetPosition(kHubAt);
            hub = content::BuildHubContents(area->transform(), controller, camera, canvas->gameObject(), defeat, nullptr);
        }
        host.Step();
        // Hub coordinates (0, -5) become (60, 0, 115) in the world, the end of the way in from the
        // portal.
        PlaceInHub(At(0, -5));
    }
    static Vector3 At(float x, float z) { return kHubAt + Vector3(x, 0, z); }
    // The ground's point under a hub piece.
    static Vector2 Ground(Transform* t) { return {t->position().x - kHubAt.x, t->position().z - kHubAt.z}; }
};

TEST_F(HubContent, BossesOfRisingLevelsEachGuardTheirOwnHouse) {
    ASSERT_EQ(hub.bosses.size(), 3u);
    std::set<std::string> houses;
    // Starts below zero so that a first boss of level 0 passes; after that each level must be
    // strictly higher than the one before.
    int last = -1;
    for (Marrowind::AreaBoss* boss : hub.bosses) {
        EXPECT_GT(static_cast<int>(boss->bossLevel), last);
        last = boss->bossLevel;
        ASSERT_NE(boss->bossHouse.get(), nullptr);
        // Collecting names in a set exposes a shared house: two bosses with the same one would
        // leave fewer than three names.
        houses.insert(boss->bossHouse->gameObject()->name());
        EXPECT_FALSE(boss->bossHouse->isClear);
    }
    EXPECT_EQ(houses.size(), 3u);
    EXPECT_EQ(hub.houses->areaBosses.size(), 3u);
}

TEST_F(HubContent, EverythingTheHubHoldsStandsOnItsGround) {
    for (Collider* c : FindObjectsOfType<Collider>(true)) {
        // The player and other scene objects outside the hub area have colliders too, and they are
        // not bound to its borders.
        if (!c->transform()->IsChildOf(area->transform())) continue;
        const Bounds b = c->bounds();
        const std::string where = c->gameObject()->name();
        // Compares the outer edges of the bounds, not the centre, so a piece that stands inside
        // but sticks out over the border fails too.
        EXPECT_GE(b.min().x, kHubAt.x - content::kHubHalfSize) << where;
        EXPECT_LE(b.max().x, kHubAt.x + content::kHubHalfSize) << where;
        EXPECT_GE(b.min().z, kHubAt.z - content::kHubHalfSize) << where;
        EXPECT_LE(b.max().z, kHubAt.z + content::kHubHalfSize) << where;
    }
}

TEST_F(HubContent, TheWayInMeetsNoBossAndTheWanderersStayClearOfTheirZones) {
    // The player walks out of the portal at (0, -12) to (0, -5).
    for (Marrowind::AreaBoss* boss : hub.bosses) {
        const float reach = boss->GetComponent<SphereCollider>()->radius;
        const Vector2 b = Ground(boss->transform());
        // Samples the way in at every metre from -12 to -5 and wants 3 more than the boss's
        // trigger radius at each point.
        for (float z = -12; z <= -5; z += 1) EXPECT_GT(Vector2::Distance(b, {0, z}), reach + 3);
        for (const auto& point : hub.pedestrians->pedestrainsPoint) {
            const Vector2 p = Ground(point.get());
            // A pedestrian wanders 3 along z; the player eating it reaches 2 further.
            EXPECT_GT(b.y - (p.y + 3 + 2), reach) << point->gameObject()->name();
        }
    }
}

TEST_F(HubContent, TheHubEntryFillsEverySpawnPointWithAPedestrian) {
    // No pedestrian exists before the entry, so the count below comes from the entry alone.
    EXPECT_EQ(FindObjectsOfType<Marrowind::Pedestrain>().size(), 0u);
    EnterHub();
    host.Step();
    const auto walkers = FindObjectsOfType<Marrowind::Pedestrain>();
    EXPECT_EQ(walkers.size(), hub.pedestrians->pedestrainsPoint.size());
    for (Marrowind::Pedestrain* w : walkers) EXPECT_TRUE(w->CanMove);
}

TEST_F(HubContent, TheDinosaurCagesUnlockFliesInItsAnimal) {
    CageBase* cage = hub.cages[0];
    wallet->Coins = 1000;
    SetPlayerLevel(3);
    MovePlayer(cage->transform()->position());
    RunGameSeconds(0.6);
    EXPECT_EQ(wallet->Coins, 1000 - cage->TotalPrice());
    host.RunSeconds(0.4f);
    // The unlocked object is active at once, but the animal stays hidden and the helicopter is
    // still on its way; only the end of the delivery brings the animal out.
    ASSERT_TRUE(cage->objectToUnlock->activeSelf());
    EXPECT_TRUE(hub.helicopter->delivering());
    EXPECT_FALSE(cage->currentDino->activeSelf());
    RunGameSeconds(4.6);
    EXPECT_FALSE(hub.helicopter->delivering());
    EXPECT_TRUE(cage->animalsOut());
    EXPECT_TRUE(cage->currentDino->activeSelf());
}

TEST_F(HubContent, TheOtherCageLetsItsAnimalOutAtOnceAndWantsALevelAboveItsMark) {
    CageBase* cage = hub.cages[1];
    wallet->Coins = 1000;
    // Standing exactly at the required level is not enough: the coins stay at 1000 until the
    // player is one level higher.
    SetPlayerLevel(cage->requiredLevel);
    MovePlayer(cage->transform()->position());
    RunGameSeconds(0.5);
    EXPECT_EQ(wallet->Coins, 1000);
    SetPlayerLevel(cage->requiredLevel + 1);
    RunGameSeconds(1.5);
    host.RunSeconds(0.4f);
    EXPECT_TRUE(cage->IsUnlocked());
    EXPECT_TRUE(cage->animalsOut());
    EXPECT_TRUE(cage->currentDino->activeSelf());
}

TEST_F(HubContent, AStandsButtonOpensOnTheScreenAndTakesAFingersTap) {
    Upgrades* stand = hub.stands[0];
    wallet->Coins = 500;
    GameObject* button = stand->upgradeButton->gameObject();
    testing_support::TapCentre(host, button);  // closed: the tap meets nothing
    EXPECT_EQ(stand->level, 0);
    MovePlayer(stand->transform()->position());
    RunGameSeconds(0.4);
    testing_support::TapCentre(host, button);
    EXPECT_EQ(stand->level, 1);
    // The first level costs 100 of the 500 coins, and the label then shows the price of the next
    // one.
    EXPECT_EQ(wallet->Coins, 400);
    EXPECT_EQ(stand->priceText->text, "$250");
    MovePlayer(At(0, -5));
    RunGameSeconds(0.4);
    // The stand closes by shrinking its canvas to zero scale, so the check reads the scale and not
    // the active flag.
    EXPECT_NEAR(stand->canvas->transform()->localScale().x, 0, 1e-4f);
}

TEST_F(HubContent, ItsWorldLabelsTurnToReadFromTheMainCamera) {
    auto* eye = GameObject::Create("Eye");
    // The tag marks this camera as the main one; the fixture's own camera merely has "Main Camera"
    // as its name.
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    eye->transform()->SetPosition(At(-10, -20) + Vector3(0, 8, 0));
    host.Step();
    Transform* label = hub.cages[0]->levelText.get()->transform();
    Vector3 forward = label->rotation() * Vector3(0, 0, 1);
    // A label reads correctly when its forward axis points away from the viewer, so the direction
    // runs from the eye to the label. A dot product above 0.999 allows about 2.5 degrees of error.
    Vector3 away = (label->position() - eye->transform()->position()).normalized();
    EXPECT_GT(Vector3::Dot(forward, away), 0.999f);
}

TEST_F(HubContent, TheLevelPickupStandsOnTheWayAndTheHealthBarWaitsForTheEntry) {
    GameObject* bar = hub.health->healthobject.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->activeSelf());
    EnterHub();
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_FALSE(hub.levelPickup->canHit);
    ASSERT_NE(hub.continueButton, nullptr);
    // The continue button must sit under the defeat panel that the fixture handed to the builder.
    EXPECT_TRUE(hub.continueButton->transform()->IsChildOf(defeat->transform()));
}

}  // namespace
