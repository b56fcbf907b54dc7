/*
 * Tests the stretch at the end of the track, where the player meets creatures with levels and then
 * a final trigger. A creature at or below the player's level is eaten and the run goes on; a
 * stronger one completes the level on the spot, as does the final trigger. The first of these to
 * happen wins, and contacts after it, or after a fail, complete nothing. Contacts are direct
 * OnTriggerEnter calls, so their order in a test stands for the order along the track. Further
 * tests cover the detection zone, falling pieces, the stored track variant and the coin reward.
 */
#include <gtest/gtest.h>

#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "platform/prefs.hpp"
#include "track_fixture.hpp"

using namespace platform;

namespace {

class EndStretch : public track_test::TrackScene {
protected:
    void SetUp() override {
        TrackScene::SetUp();
        SetLevelNumber(5);
        Play();
        // Differs from the 0 of a stopped run and the 7 of the detection zone, so either change
        // can be told from no change.
        follower->followSpeed = 10;
        levelCompletes = 0;
    }

    struct Creature {
        EndPointCollectable* piece;
        Text* number;
    };
    // Takes the level as the badge shows it, counted from 1, while the enum counts from 0: 6 is
    // stored as value 5, which is SpiderLevel6. The badge text is filled in later, so tests run a
    // Step before reading it.
    Creature EndCreature(int levelNumber) {
        auto* piece = Piece<EndPointCollectable>("EndCreature");
        auto* badgeGo = GameObject::Create("Badge", piece->transform());
        auto* badge = badgeGo->AddComponent<HealthUIHandler>();
        auto* number = GameObject::Create("Number", badgeGo->transform())->AddComponent<Text>();
        badge->levelTextCount = number;
        piece->_levelCanvas = badge;
        piece->_level = static_cast<SpiderLevel>(levelNumber - 1);
        return {piece, number};
    }
    GameEnd* Final() { return Piece<GameEnd>("GameEnd"); }
};

}  // namespace

TEST_F(EndStretch, PlayerFiveEatsThreeAndFiveThenStopsAtSix) {
    std::vector<Creature> row = {EndCreature(3), EndCreature(5), EndCreature(6)};
    GameEnd* final = Final();
    host.Step();
    EXPECT_EQ(row[0].number->text, "03");
    EXPECT_EQ(row[2].number->text, "06");
    ClearFeedback();
    // All three contacts come without a frame between them. Level 5 eats 3 and 5, since equal is
    // enough, and 6 completes the level, hence two eating sounds and one for the higher level.
    for (auto& c : row) c.piece->OnTriggerEnter(collider);
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
    EXPECT_EQ(Sounds("endPointEnemy"), 2);
    EXPECT_EQ(Sounds("highLevel"), 1);
    EXPECT_EQ(creature->currentLevelCount, 5);  // eating here never changes the level
    EXPECT_EQ(levelText->text, "05");
    // Eaten creatures are hidden only after their jump, so the check has to wait; the one that
    // stopped the player stays.
    RunGameSeconds(1);
    EXPECT_FALSE(row[0].piece->gameObject()->activeSelf());  // jumped away
    EXPECT_FALSE(row[1].piece->gameObject()->activeSelf());
    EXPECT_TRUE(row[2].piece->gameObject()->activeSelf());

    final->OnTriggerEnter(collider);  // late contacts end nothing a second time
    // canHit is true once something has touched the creature. Clearing it lets this contact past
    // that guard, so that what stops it is the completed level and not the earlier touch.
    row[2].piece->canHit = false;
    row[2].piece->OnTriggerEnter(collider);
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(Sounds("bossEat"), 0);
}

TEST_F(EndStretch, WeakerThanTheFirstStopsAtOnce) {
    Creature first = EndCreature(7);
    host.Step();
    first.piece->OnTriggerEnter(collider);
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);
    EXPECT_EQ(Sounds("endPointEnemy"), 0);
}

TEST_F(EndStretch, StrongPlayerCompletesAtTheFinalTriggerOnce) {
    std::vector<Creature> row = {EndCreature(2), EndCreature(4), EndCreature(5)};
    GameEnd* final = Final();
    // A second trigger with a state of its own shows that the guard against completing twice
    // belongs to the run and not to one trigger.
    GameEnd* second = Final();
    host.Step();
    for (auto& c : row) c.piece->OnTriggerEnter(collider);
    EXPECT_EQ(levelCompletes, 0);
    Collider* crate = GameObject::Create("Crate")->AddComponent<BoxCollider>();
    // The crate already completes the level, as this trigger does not ask who enters; the two
    // player contacts after it then add nothing.
    final->OnTriggerEnter(crate);  // whatever enters
    final->OnTriggerEnter(collider);
    second->OnTriggerEnter(collider);
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(Sounds("bossEat"), 1);
}

TEST_F(EndStretch, BadgesTurnGreenWhenThePlayerMayEat) {
    Creature weak = EndCreature(4);
    Creature strong = EndCreature(6);
    host.Step();
    // A level change recolours the badges at once, with no Step between. At 6 against 6 the strong
    // creature counts as edible; back at 5 it does not.
    SetLevelNumber(6);
    EXPECT_EQ(weak.number->color, HealthUIHandler::kCanEat);
    EXPECT_EQ(strong.number->color, HealthUIHandler::kCanEat);
    SetLevelNumber(5);
    EXPECT_EQ(strong.number->color, HealthUIHandler::kCannotEat);
    EXPECT_TRUE(strong.piece->CanInteract(SpiderLevel6));
    EXPECT_FALSE(strong.piece->CanInteract(SpiderLevel5));
    // One level down from 6 gives SpiderLevel5, whose value is 4; the badge adds one again and
    // pads it to "05".
    strong.piece->DownGradeLevel();
    EXPECT_EQ(strong.piece->LevelAI(), SpiderLevel5);
    EXPECT_EQ(strong.piece->aiLevel, 4);
    EXPECT_EQ(strong.number->text, "05");  // new level 5 (index 4) shows as its number
}

// The first contact uses the creature up, whoever makes it. Level 9 would stop a level 5 player,
// but canHit is already true, so the player passes and nothing completes.
TEST_F(EndStretch, AStrangerFirstLeavesTheCreatureInert) {
    Creature c = EndCreature(9);
    host.Step();
    Collider* crate = GameObject::Create("Crate")->AddComponent<BoxCollider>();
    c.piece->OnTriggerEnter(crate);
    c.piece->OnTriggerEnter(collider);
    EXPECT_TRUE(c.piece->canHit);
    EXPECT_EQ(levelCompletes, 0);
}

TEST_F(EndStretch, DetectionTakesTheSteeringAndSetsTheEndSpeed) {
    // A range with some width, so that the zero maximum after the contact is a real change.
    steering->movementRange = TARNWICK::RangeBy(0, 1.5f, 1.5f);
    auto* detection = Piece<EndPointDetaction>("EndPointDetection");
    detection->EndPointspeed = 7;
    int reached = 0;
    EndPointDetaction::OnEndPointReached.Subscribe(detection, [&] { ++reached; });
    host.Step();
    // The test assigns no controller; the zone has found it by itself by the end of the first
    // Step.
    EXPECT_EQ(detection->spiderController.get(), controller);
    ASSERT_TRUE(badge->activeSelf());
    detection->OnTriggerEnter(GameObject::Create("Crate")->AddComponent<BoxCollider>());
    EXPECT_EQ(reached, 0);

    detection->OnTriggerEnter(collider);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(steering->movementRange.min, 0);
    EXPECT_EQ(steering->movementRange.max, 0);
    EXPECT_FALSE(steering->CanControl());
    EXPECT_FLOAT_EQ(follower->followSpeed, 7);
    EXPECT_TRUE(rig->IsInState("EndPointCam"));
    EXPECT_FALSE(badge->activeSelf());
    // The player settles at x = 0.5 within this time although the steering range is now 0 to 0, so
    // the range does not decide where the player ends up.
    RunGameSeconds(0.6);
    EXPECT_NEAR(controller->transform()->localPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(levelCompletes, 0);
}

TEST_F(EndStretch, TrackPieceFallsForAStrongEnoughPlayer) {
    auto* piece = Piece<EndPointHandler>("TrackPiece");
    // Turns null when the object is destroyed, so it can still be asked at the end, when a plain
    // pointer would dangle.
    Ref<GameObject> pieceObject = piece->gameObject();
    auto* body = piece->gameObject()->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    piece->spiderLevel = SpiderLevel6;
    piece->Awake();  // the body came after the component
    piece->OnTriggerEnter(collider);
    EXPECT_TRUE(body->isKinematic);  // level 5 is too weak
    SetLevelNumber(6);
    // A contact by a player who is too weak does not use the piece up: the same piece lets go once
    // the player's level equals its own.
    piece->OnTriggerEnter(collider);
    EXPECT_FALSE(body->isKinematic);
    RunGameSeconds(10.1);
    EXPECT_EQ(pieceObject.get(), nullptr);
}

TEST_F(EndStretch, TrackVariantFollowsTheStoredPreference) {
    auto build = [] {
        auto* go = GameObject::Create("EndPoint");
        std::vector<GameObject*> variants;
        // The updater picks its variant as the scope closes, without a Step, so TrackVisual must
        // be filled inside it. Both variants start hidden, so an active one was switched on by the
        // updater.
        BuildScope scope;
        auto* updater = go->AddComponent<EndPointUpdater>();
        for (const char* n : {"Track0", "Track1"}) {
            auto* v = GameObject::Create(n, go->transform());
            v->SetActive(false);
            updater->TrackVisual.push_back(v);
            variants.push_back(v);
        }
        return variants;
    };
    // With no stored value the first variant, index 0, is shown. SetTrack(1) stores the choice,
    // and the end point built after it shows index 1.
    PlayerPrefs::DeleteKey("Track");
    auto first = build();
    EXPECT_TRUE(first[0]->activeSelf());
    EXPECT_FALSE(first[1]->activeSelf());
    EndPointUpdater::SetTrack(1);
    EXPECT_EQ(PlayerPrefs::GetInt("Track"), 1);
    auto later = build();
    EXPECT_FALSE(later[0]->activeSelf());
    EXPECT_TRUE(later[1]->activeSelf());
}

TEST_F(EndStretch, NoCompletionOnceTheRunIsOver) {
    Creature strong = EndCreature(9);
    GameEnd* final = Final();
    host.Step();
    // Failing comes first on purpose: at level 5 both the level 9 creature and the final trigger
    // would otherwise complete the run.
    Fail();
    strong.piece->OnTriggerEnter(collider);
    final->OnTriggerEnter(collider);
    EXPECT_EQ(levelCompletes, 0);
    EXPECT_EQ(GameManagers::gameState, GameState::Fail);
    EXPECT_EQ(Sounds("bossEat"), 0);
}

TEST_F(EndStretch, InteractHidesTheCreatureAndPaysFiveCoins) {
    Creature c = EndCreature(2);
    auto* visual = GameObject::Create("Visual", c.piece->transform());
    c.piece->_visual = visual;
    c.piece->_collider = c.piece->GetComponent<Collider>();
    auto* wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
    host.Step();
    // Coins is compared with the amount read before the call, so the starting balance does not
    // matter; CollectedCoins is expected to have started at zero.
    const int before = wallet->Coins;
    c.piece->Interact();
    EXPECT_FALSE(visual->activeSelf());
    EXPECT_FALSE(c.piece->_collider->enabled());
    EXPECT_EQ(wallet->Coins, before + 5);
    EXPECT_EQ(wallet->CollectedCoins, 5);
}
