/*
 * Tests the speed boosters in a running track scene. Tests place a booster, start it through its
 * trigger handler or ApplyBooster, and advance game time to see followSpeed and the animator speed
 * rise and fall back. A boost keeps the speed it found when it started and writes that back at its
 * end, so the order in which boosts start and end decides the final speed. Later tests cover the
 * static events of the larger boosters, what a failed or completed run does to a boost, and a
 * countdown widget that a super boost hides.
 */
#include <gtest/gtest.h>

#include "game/gameplay/track/boosters.hpp"
#include "platform/log.hpp"
#include "support/scene_switch.hpp"
#include "track_fixture.hpp"

using namespace platform;

namespace {

class Boosts : public track_test::TrackScene {
protected:
    void SetUp() override {
        TrackScene::SetUp();
        SetLevelNumber(3);
        Play();
        // Set after Play(), so nothing Play() does to the speeds can alter the base the sums rely
        // on: 10 + 5 = 15 for the follower, 1 to 2 for the animator.
        follower->followSpeed = 10;
        creature->currentAnimator->speed = 1;
    }
    // The pad's collider field must point at the pad's own trigger, since a contact disables the
    // collider through it. The optional out-parameter hands that same collider to tests that check
    // it.
    SpeedBooster* Pad(float speed, float seconds, Collider** trigger = nullptr) {
        Collider* t = nullptr;
        SpeedBooster* pad = Piece<SpeedBooster>("SpeedPad", &t);
        pad->collider = t;
        pad->boosterSpeed = speed;
        pad->boosterTime = seconds;
        if (trigger) *trigger = t;
        return pad;
    }
};

}  // namespace

TEST_F(Boosts, PadAddsItsSpeedForItsTimeThenRestores) {
    Collider* trigger = nullptr;
    SpeedBooster* pad = Pad(5, 2, &trigger);
    // Drops feedback counted during setup, so the single sound and vibration below belong to this
    // contact.
    ClearFeedback();
    pad->OnTriggerEnter(collider);
    EXPECT_FLOAT_EQ(follower->followSpeed, 15);
    EXPECT_FLOAT_EQ(AnimatorSpeed(), 2);
    EXPECT_FALSE(trigger->enabled());
    EXPECT_EQ(Sounds("booster"), 1);
    EXPECT_EQ(Vibrations(), 1);
    // The two waits bracket the end of the 2 second boost: 1.9 is still inside it, 2.1 is past it.
    RunGameSeconds(1.9);
    EXPECT_FLOAT_EQ(follower->followSpeed, 15);
    RunGameSeconds(0.2);
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);
    EXPECT_FLOAT_EQ(AnimatorSpeed(), 1);
}

TEST_F(Boosts, PadIgnoresWhatCarriesNoCreature) {
    SpeedBooster* pad = Pad(5, 2);
    Collider* other = GameObject::Create("Crate")->AddComponent<BoxCollider>();
    pad->OnTriggerEnter(other);
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);
    // A refused contact must not use the pad up: its trigger stays enabled for the player.
    EXPECT_TRUE(pad->collider->enabled());
}

// Traced in numbers: the first boost remembers 10 and raises it to 15; at 0.5 s the second
// remembers 15 and raises it to 18. At 1.0 s the first writes 10, and at 2.5 s the second writes
// 15, so the run stays above its base speed.
TEST_F(Boosts, OverlappingBoostsEndAtWhatTheLastOneRemembered) {
    SpeedBooster* first = Pad(5, 1);
    SpeedBooster* second = Pad(3, 2);
    first->OnTriggerEnter(collider);
    RunGameSeconds(0.5);
    second->OnTriggerEnter(collider);
    EXPECT_FLOAT_EQ(follower->followSpeed, 18);
    RunGameSeconds(0.6);  // the first ends: back to what it remembered
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);
    RunGameSeconds(1.5);  // the second ends on what it remembered: the raised speed
    EXPECT_FLOAT_EQ(follower->followSpeed, 15);
}

TEST_F(Boosts, FailStopsTheBoostWithNothingRestored) {
    SpeedBooster* pad = Pad(5, 2);
    pad->OnTriggerEnter(collider);
    Fail();
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);  // the run controller stopped the follower
    // Three seconds pass the boost's 2 second end, so a restore still pending would show up here
    // as 10.
    RunGameSeconds(3);
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);
}

TEST_F(Boosts, BoostOutlivingTheFollowerWritesNothing) {
    SpeedBooster* pad = Pad(5, 2);
    pad->OnTriggerEnter(collider);
    GameManagers::changeGameState.Invoke(GameState::Complete);  // the follower is removed
    // The step lets the removal happen before the log is captured, so the lines checked below come
    // from the boost running out without its follower.
    host.Step();
    LogCapture log;
    RunGameSeconds(3);
    EXPECT_EQ(controller->splineMove.get(), nullptr);
    // The animator still exists but keeps its boosted speed: with the follower gone the whole
    // restore is skipped, not just the follower's half.
    EXPECT_FLOAT_EQ(AnimatorSpeed(), 2);
    for (auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(Boosts, SuperBoostRaisesItsEventAndHidesTheBoosterObjects) {
    auto* widget = GameObject::Create("Bomb")->AddComponent<BombUIControll>();
    auto* holder = GameObject::Create("AllBosster")->AddComponent<AllBosster>();
    auto* padObject = GameObject::Create("PadVisual");
    holder->allBosster = {padObject};
    auto* super = GameObject::Create("SuperBooster")->AddComponent<SuperBooster>();
    EXPECT_EQ(SuperBooster::instance.get(), super);
    super->boosterSpeed = 5;
    super->boosterTime = 1;
    std::vector<float> args;
    int exits = 0;
    // The speed checks sit inside the handlers because the order shows only while the event is
    // being raised; after ApplyBooster returns, the speed is 15 whichever came first.
    SuperBooster::onSupperBoostEnter.Subscribe([&](float a) {
        args.push_back(a);
        EXPECT_FLOAT_EQ(follower->followSpeed, 15);  // raised after the speed
    });
    SuperBooster::onSupperBoostExit.Subscribe([&] {
        ++exits;
        EXPECT_FLOAT_EQ(follower->followSpeed, 15);  // raised before the restore
    });

    super->ApplyBooster();  // no player reference: refused
    EXPECT_TRUE(args.empty());
    EXPECT_TRUE(widget->gameObject()->activeSelf());

    super->spiderHandler = creature;
    super->ApplyBooster();
    ASSERT_EQ(args.size(), 1u);
    // The event's argument is neither the added speed (5) nor the duration (1).
    EXPECT_FLOAT_EQ(args[0], 2);
    EXPECT_FALSE(padObject->activeSelf());
    EXPECT_FALSE(widget->gameObject()->activeSelf());
    RunGameSeconds(1.1);
    EXPECT_EQ(exits, 1);
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);

    // The events are static and the handlers capture this test's locals by reference, so a
    // subscription that outlived the scene would call into dead variables.
    testing_support::SwitchToEmptyScene(host);
    EXPECT_FALSE(SuperBooster::onSupperBoostEnter.HasSubscribers()) << "the event goes with its scene";
    EXPECT_FALSE(SuperBooster::onSupperBoostExit.HasSubscribers());
}

TEST_F(Boosts, SpecialBoostEventsAndItsEndAtTheEndPoint) {
    auto* special = GameObject::Create("SpecialBooster")->AddComponent<SpecialBooster>();
    special->spiderHandler = creature;
    special->boosterSpeed = 4;
    special->boosterTime = 1;
    int enters = 0, exits = 0, recolours = 0;
    SpecialBooster::onSpecialBoostEnter.Subscribe([&] { ++enters; });
    SpecialBooster::onSpecialBoostExit.Subscribe([&] { ++exits; });
    Marrowind::SpiderHandler::onCHaracterUpgrade.Subscribe([&](SpiderLevel) { ++recolours; });

    special->EndSpecialBooster();  // never started: nothing
    EXPECT_EQ(exits, 0);

    special->ApplyBooster();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(recolours, 1);
    EXPECT_TRUE(special->isBoosterStarted);
    EXPECT_FLOAT_EQ(follower->followSpeed, 14);
    RunGameSeconds(1.1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(recolours, 2);
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);
    EXPECT_TRUE(special->isBoosterStarted);  // a full run still counts as started
    // The flag, not the timer, decides whether this call acts. It is still true after the timed
    // end, so exit is raised again (1 to 2) and the flag is cleared. Listeners must therefore cope
    // with two exits for one boost.
    special->EndSpecialBooster();
    EXPECT_EQ(exits, 2);
    EXPECT_FALSE(special->isBoosterStarted);
}

TEST_F(Boosts, FailDuringSpecialBoostEndsItWithoutRestoring) {
    auto* special = GameObject::Create("SpecialBooster")->AddComponent<SpecialBooster>();
    special->spiderHandler = creature;
    special->boosterSpeed = 4;
    special->boosterTime = 2;
    int exits = 0;
    SpecialBooster::onSpecialBoostExit.Subscribe([&] { ++exits; });
    special->ApplyBooster();
    Fail();
    // The fail raises exit at once; the 3 second wait then shows that the 2 second timer adds no
    // second exit and writes no speed.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(special->isBoosterStarted);
    RunGameSeconds(3);
    EXPECT_EQ(exits, 1);
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);
}

TEST_F(Boosts, CountdownWidgetFillsAndCountsDown) {
    auto* go = GameObject::Create("Bomb");
    auto* ring = GameObject::Create("Ring", go->transform())->AddComponent<Image>();
    auto* label = GameObject::Create("Counter", go->transform())->AddComponent<Text>();
    auto* widget = go->AddComponent<BombUIControll>();
    // Instance is already set when AddComponent returns, but the label gets its "10" in the first
    // Step, so the fields have to be wired between the two.
    widget->bombFiller = ring;
    widget->counter = label;
    widget->delayDur = 4;
    EXPECT_EQ(BombUIControll::Instance.get(), widget);
    host.Step();
    EXPECT_EQ(label->text, "10");
    RunGameSeconds(2.05);
    // 2.05 of 4 seconds fills 0.51 of the ring, within the tolerance. The label has counted down
    // about half of its ten, and either neighbouring number is accepted so that the test does not
    // depend on the exact frame.
    EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.02f);
    EXPECT_TRUE(label->text == "5" || label->text == "4") << label->text;
    RunGameSeconds(2.6);
    EXPECT_FLOAT_EQ(ring->fillAmount(), 1);
    EXPECT_EQ(label->text, "0");
    widget->MakeButtonWaitForClick();  // the counter routine has ended: it keeps showing "0"
    RunGameSeconds(1);
    EXPECT_EQ(label->text, "0");
    // The ring does start over: one second of four is about 0.25, well below the full ring it
    // showed before the call.
    EXPECT_LT(ring->fillAmount(), 0.5f);
}
