/*
 * Follows the player from a won run into the hub and checks what has happened at chosen moments on
 * a timeline. The shift opens the entry portal and walks the player in for 1.5 s, then switches at
 * 2.0 s: the player leaves its parent, control passes from steering to walking, and the end point
 * is hidden. Growth to three times the size, the body's constraints and the next button follow.
 * The walk-in and the growth use game time while the waits use real time, so the tests stop one
 * clock and let the other run.
 */
#include "game/gameplay/level/player_shifting.hpp"

#include <gtest/gtest.h>

#include "../player/player_fixture.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/resources.hpp"
#include "platform/time.hpp"
#include "support/expect_near.hpp"

namespace {

using namespace platform;
using Marrowind::PlayerShifting;

// The player's scene after a won run, with the hub's spawn point, the end point it leaves, the
// next button and the shifter.
class HubShift : public testing_support::PlayerScene {
protected:
    PlayerShifting* shifting = nullptr;
    Transform* spawn = nullptr;
    GameObject* endGroup = nullptr;
    GameObject* endCreature = nullptr;
    GameObject* next = nullptr;
    GameObject* inDoor = nullptr;
    GameObject* outDoor = nullptr;
    ParticleSystem* trail = nullptr;
    int hubEntries = 0;

    static constexpr Vector3 kSpawn{40, 0, 100};

    void SetUp() override {
        PlayerScene::SetUp();
        sound->inDoor = AudioClip::Create("inDoor", 0.5f);
        GameObject* musicGo = GameObject::Create("Music");
        sound->bgSoundSource = musicGo->AddComponent<AudioSource>();
        {
            BuildScope scope;
            inDoor = GameObject::Create("InDoor", creature->transform());
            // The entry portal stands two units ahead of the creature, and both portals start
            // hidden so that a test can see the shift open them.
            inDoor->transform()->SetLocalPosition({0, 0, 2});
            inDoor->SetActive(false);
            outDoor = GameObject::Create("OutDoor", creature->transform());
            outDoor->SetActive(false);
            creature->inDoor = inDoor;
            creature->outDoor = outDoor;
            trail = GameObject::Create("Booster", creature->transform())->AddComponent<ParticleSystem>();
            creature->booster = trail;

            endGroup = GameObject::Create("EndPoint");
            auto* updater = endGroup->AddComponent<EndPointUpdater>();
            updater->endPointPrefeb = endGroup;
            endCreature = GameObject::Create("EndCreature", endGroup->transform());
            updater->character.push_back(endCreature);

            spawn = GameObject::Create("Spawn")->transform();
            spawn->SetPosition(kSpawn);
            next = GameObject::Create("NextButton");
            next->SetActive(false);

            shifting = GameObject::Create("PlayerShifting")->AddComponent<PlayerShifting>();
            shifting->spiderController = controller;
            shifting->PlayerSpwanPosition = spawn;
            shifting->endPoint = updater;
            shifting->nextButton = next;
            // Counts hub entries. The bonus case expects zero and a repeated shift expects one.
            PlayerShifting::OnPlayerInFreePlay.Subscribe(shifting, [this] { ++hubEntries; });
        }
        SetLevelNumber(2);  // the player's model
        RenderSettings::Current().fog = true;
        // The run is won and over, as the claim finds it.
        GameManagers::changeGameState.Invoke(GameState::Gameplay);
        // A frame runs after each state change, so its effects have settled before the next one
        // and before the test begins.
        host.Step();
        GameManagers::changeGameState.Invoke(GameState::Complete);
        host.Step();
        // Drops the sounds recorded during the run, so the counts in the tests start at zero with
        // the shift.
        ClearFeedback();
    }
    void TearDown() override {
        // These events are static and outlive the scene. Clearing them keeps a handler that
        // captured this fixture from being called in a later test.
        PlayerShifting::OnPlayerInFreePlay.Clear();
        GameManagers::changeGameState.Clear();
        GameManagers::onGameplay.Clear();
        GameManagers::onLevelComplete.Clear();
        GameManagers::onLevelFail.Clear();
        Marrowind::SpiderHandler::onCHaracterUpgrade.Clear();
        PlayerScene::TearDown();
    }
    GameObject* Model() const { return creature->currentInsect.get(); }
    // Compares the whole constraint set, so an extra or a missing flag fails as well: rotation and
    // height are held, while movement along x and z stays free.
    static bool Frozen(Rigidbody* b) {
        const auto want = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY;
        return b->constraints == want;
    }
};

TEST_F(HubShift, ThePlayerArrivesAtThreeTimesItsSizeAndWalksTheHub) {
    ASSERT_NE(Model(), nullptr);
    ASSERT_FALSE(Model()->activeSelf());
    shifting->SpiderShifting();
    EXPECT_EQ(hubEntries, 1);
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_FALSE(endCreature->activeSelf());
    EXPECT_TRUE(inDoor->activeSelf());
    EXPECT_TRUE(Model()->activeSelf());
    EXPECT_EQ(Sounds("inDoor"), 1);

    // At 1.0 s the walk-in still has half a second to go, so the end point must still be showing.
    RunGameSeconds(1.0);  // still walking in
    EXPECT_TRUE(endGroup->activeSelf());
    RunGameSeconds(1.2);  // in at 1.5 s, switched at 2.0 s
    EXPECT_FALSE(endGroup->activeSelf());
    EXPECT_EQ(controller->transform()->parent(), nullptr);
    // One sound came with the start of the shift; two more have come by the switch.
    EXPECT_EQ(Sounds("inDoor"), 3);
    EXPECT_TRUE(rig->IsInState("FreePlay"));
    EXPECT_TRUE(walking->CanControl());
    EXPECT_FALSE(steering->CanControl());
    EXPECT_TRUE(collider->enabled());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(Frozen(body));  // rotation and height stay free for the first two seconds
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_TRUE(trail->isStopped());
    EXPECT_TRUE(outDoor->activeSelf());
    // The exit portal is detached from the creature, so it stays put when the player walks on.
    EXPECT_EQ(outDoor->transform()->parent(), nullptr);

    // Now at 1.0 + 1.2 + 2.5 = 4.7 s: the two free seconds after the switch ended at 4.0 s, so the
    // body is constrained, but the next button is not due yet.
    RunGameSeconds(2.5);
    testing_support::ExpectNear(controller->transform()->lossyScale(), {3, 3, 3});
    // The spawn point is (40, 0, 100) and the player ends seven units further along z, at (40, 0,
    // 107).
    testing_support::ExpectNear(controller->transform()->position(), kSpawn + Vector3(0, 0, 7));
    // The model keeps its own scale of 1 and sits at its parent's origin, so the threefold size
    // comes from the controller's transform alone.
    testing_support::ExpectNear(Model()->transform()->localPosition(), Vector3::zero());
    testing_support::ExpectNear(Model()->transform()->localScale(), {1, 1, 1});
    EXPECT_TRUE(Frozen(body));
    EXPECT_FALSE(next->activeSelf());
    RunGameSeconds(2.6);  // 7.0 s after the shift
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
}

TEST_F(HubShift, TheWaitsRunInRealTimeWhileTheGameIsFrozen) {
    shifting->SpiderShifting();
    // Past the walk-in's end at 1.5 s but before the switch at 2.0 s, so the freeze falls inside a
    // wait.
    RunGameSeconds(1.6);  // the walk-in is done
    Time::timeScale = 0;
    // Real time reaches 1.6 + 6 = 7.6 s, beyond the 7.0 s at which the next button is due.
    host.RunSeconds(6);
    // The switch and the next button came on the real clock; the growth holds with game time.
    EXPECT_EQ(controller->transform()->parent(), nullptr);
    EXPECT_TRUE(Frozen(body));
    EXPECT_TRUE(next->activeSelf());
    EXPECT_LT(controller->transform()->lossyScale().x, 3.0f);
    Time::timeScale = 1;
    // With game time running again, the growth picks up where it stopped and still reaches full
    // size.
    RunGameSeconds(1.5);
    testing_support::ExpectNear(controller->transform()->lossyScale(), {3, 3, 3});
}

TEST_F(HubShift, AFrozenGameHoldsTheWalkIn) {
    Time::timeScale = 0;
    shifting->SpiderShifting();
    // Eight real seconds would cover the whole 7 s sequence, but the walk-in needs game time and
    // the later waits follow it, so the player keeps its parent and no button appears.
    host.RunSeconds(8);
    EXPECT_NE(controller->transform()->parent(), nullptr);
    EXPECT_FALSE(next->activeSelf());
    // The time scale is global, so it is put back for the tests that follow.
    Time::timeScale = 1;
}

TEST_F(HubShift, ABonusLoadGivesNoHubEventAndNoPortals) {
    // With this flag set before the call, the shift does nothing visible: a bonus scene is about
    // to replace this one. Ten seconds is longer than the full sequence, so a late step would show
    // up too.
    shifting->isPlayerInBounceLeve = true;
    shifting->SpiderShifting();
    host.RunSeconds(10);
    EXPECT_EQ(hubEntries, 0);
    EXPECT_FALSE(shifting->hasShifted());
    EXPECT_FALSE(inDoor->activeSelf());
    EXPECT_FALSE(outDoor->activeSelf());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_EQ(Sounds("inDoor"), 0);
    EXPECT_TRUE(endGroup->activeSelf());
}

TEST_F(HubShift, ASecondShiftNeitherShiftsAgainNorTouchesItsPortals) {
    LogCapture log;
    // The portals are destroyed during the shift, which leaves the fixture's raw pointers
    // dangling. These references read as null once their object is gone, so the test can check it
    // without touching freed memory.
    Ref<GameObject> entry = inDoor;
    Ref<GameObject> exit = outDoor;
    shifting->SpiderShifting();
    RunGameSeconds(3.5);
    ASSERT_EQ(entry.get(), nullptr);  // both portals are gone by now
    ASSERT_EQ(exit.get(), nullptr);
    // A repeat that went through would count a second entry, play more sounds or reach for the
    // destroyed portals. Six seconds give such effects time to appear.
    shifting->SpiderShifting();
    RunGameSeconds(6);
    EXPECT_EQ(hubEntries, 1);
    EXPECT_EQ(Sounds("inDoor"), 3);
    testing_support::ExpectNear(controller->transform()->position(), kSpawn + Vector3(0, 0, 7));
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_TRUE(log.contains("already in the hub"));
}

TEST_F(HubShift, TheJoystickWalksThePlayerInTheHub) {
    shifting->SpiderShifting();
    // Eight seconds take the player past the whole sequence, so movement measured from here comes
    // from the joystick and not from the shift.
    RunGameSeconds(8);
    const Vector3 before = controller->transform()->position();
    host.PointerDown({540, 960});
    // The press gets a frame of its own, which sets the point the drag is measured from.
    host.Step();
    host.PointerMove({540, 1100});  // up the screen: forward
    RunGameSeconds(1);
    host.PointerUp({540, 1100});
    host.Step();
    const Vector3 after = controller->transform()->position();
    EXPECT_GT(Vector3::Distance(before, after), 1.0f);
    // Height is constrained by now, so walking must leave y unchanged.
    EXPECT_NEAR(after.y, before.y, 1e-4f);
}

}  // namespace
