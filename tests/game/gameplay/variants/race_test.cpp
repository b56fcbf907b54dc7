/*
 * Runs whole races in a test scene: three hand-built rivals and the player from the track fixture,
 * a RacerManager that hands out sheets of models, speeds and names, and a RaceEndPoint that seats
 * the arrivals. SetUp builds the racers; a test then adds a manager or an end point, steps a
 * frame, starts play and touches the finish trigger by hand. The position in the list of sheets
 * lives in PlayerPrefs, so it carries over from one manager to the next. The last test checks the
 * reader of the sheets file alone, without that scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "../track/track_fixture.hpp"
#include "support/expect_near.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/upgrade_profile.hpp"
#include "game/gameplay/variants/race.hpp"
#include "platform/json_file.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/random.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace {

// Rivals only; with the player there are four racers, so places run from 1 to 4. The sheets made
// below hold one entry for each rival.
constexpr int kRivals = 3;

class Race : public track_test::TrackScene {
protected:
    TemplateRef rivalModel = nullptr;
    Marrowind::MoveSpeedUpgrade* speedProfile = nullptr;
    // This list and roots run in step: roots[i] is the parent that carries the spline follower and
    // rivals[i] is the racer beneath it.
    std::vector<RacerAi*> rivals;
    std::vector<Transform*> roots;
    PlacmentHolder* playerLabel = nullptr;
    Transform* finish = nullptr;

    void SetUp() override {
        // Has to come first, since the sound holder, the speed sheet and the player used below
        // belong to the base scene.
        TrackScene::SetUp();
        sound->position = AudioClip::Create("position", 0.3f);
        // The model comes with a health badge so that a test can see the race hide it.
        rivalModel = Templates::Register("Test/Rival", [] {
            GameObject* go = GameObject::Create("RivalModel");
            go->AddComponent<Animator>(AnimatorController::TriggerPerState("Rival", {"Walk", "Idle"}));
            GameObject::Create("Badge", go->transform())->AddComponent<HealthUIHandler>();
            return go;
        });
        finish = GameObject::Create("Finish")->transform();
        finish->SetPosition({0, 0, 100});
        BuildScope scope;
        speedProfile = GameObject::Create("RaceSpeedUpgrade")->AddComponent<Marrowind::MoveSpeedUpgrade>();
        speedProfile->moveSpeedSheet = sheets.speeds;
        for (int i = 0; i < kRivals; ++i) {
            // The follower sits on the root and the body and collider on its child, so a test that
            // moves a root takes the whole rival along.
            GameObject* root = GameObject::Create("Rival" + std::to_string(i));
            root->transform()->SetPosition({2.0f * (i + 1), 0, 0});
            auto* follower = root->AddComponent<SplineFollower>();
            // A starting speed unlike any in the sheets, which lets a test tell whether a rival
            // still has its old speed or has taken the new one.
            follower->followSpeed = 1.5f;
            GameObject* racer = GameObject::Create("Racer", root->transform());
            auto* body = racer->AddComponent<Rigidbody>();
            body->isKinematic = true;
            auto* rival = racer->AddComponent<RacerAi>();
            rival->physicsBody = body;
            rival->collider = racer->AddComponent<BoxCollider>();
            rival->splineMove = follower;
            rival->visual = GameObject::Create("Visual", racer->transform())->transform();
            // Not the name the sheet gives, so the text on a label shows which of the two won.
            rival->placmentHolder = Label(racer, "Rival " + std::to_string(i));
            rivals.push_back(rival);
            roots.push_back(root->transform());
        }
        playerLabel = Label(controller->gameObject(), "You");
    }

    // A floating label: the name and the number under one canvas object.
    PlacmentHolder* Label(GameObject* on, const std::string& name) {
        auto* label = on->AddComponent<PlacmentHolder>();
        GameObject* canvas = GameObject::Create("Canvas", on->transform());
        // Both texts hang under this canvas, so switching it off hides the number and the name
        // together.
        label->Uivisual = canvas;
        label->placement = GameObject::Create("Number", canvas->transform())->AddComponent<Text>();
        label->AiName = GameObject::Create("Name", canvas->transform())->AddComponent<Text>();
        label->Name = name;
        return label;
    }

    // Speeds and names tell where they came from: sheet s, rival i gets 5 + s + 0.1 * i, so rival
    // 1 has 5.1 in sheet 0 and 6.1 in sheet 1.
    static std::vector<RaceAiSpiderDataSheet> Sheets(int count, TemplateRef model) {
        std::vector<RaceAiSpiderDataSheet> out(static_cast<std::size_t>(count));
        for (int s = 0; s < count; ++s)
            for (int i = 0; i < kRivals; ++i)
                out[static_cast<std::size_t>(s)].racerSpdierDatas.push_back(
                    {model, 5.0f + static_cast<float>(s) + 0.1f * i, "Sheet" + std::to_string(s) + "Rival" + std::to_string(i)});
        return out;
    }

    // All fields are filled inside the BuildScope. Once this returns, the manager has picked its
    // sheet: tests read sheetIndex() with no frame in between.
    RacerManager* Manager(int sheets, bool testing = false, int testIndex = 0) {
        BuildScope scope;
        auto* m = GameObject::Create("RacerManager")->AddComponent<RacerManager>();
        m->raceAiSpiderDataSheets = Sheets(sheets, rivalModel);
        for (RacerAi* r : rivals) m->ais.emplace_back(r);
        for (RacerAi* r : rivals) m->racerAis.push_back(r->placmentHolder);
        // The player's label goes in after the rivals', so racerAis is one longer than ais.
        m->racerAis.emplace_back(playerLabel);
        m->endPoint = finish;
        m->moveSpeedUpgrade = speedProfile;
        m->isTesting = testing;
        m->TestIndex = testIndex;
        return m;
    }

    // The number of slots is a parameter because fewer than three is a case of its own: the race
    // ends at the third arrival.
    RaceEndPoint* EndPoint(int slots) {
        BuildScope scope;
        GameObject* go = GameObject::Create("RaceEndPoint");
        go->transform()->SetPosition(finish->position());
        auto* end = go->AddComponent<RaceEndPoint>();
        for (int i = 0; i < slots; ++i) {
            Transform* slot = GameObject::Create("Slot" + std::to_string(i), go->transform())->transform();
            slot->SetLocalPosition({2.0f * i, 1, 5});
            end->placementPosition.emplace_back(slot);
            GameObject* marker = GameObject::Create("Marker" + std::to_string(i), slot);
            // Markers start hidden, so a visible one proves that its slot was taken.
            marker->SetActive(false);
            end->placement.emplace_back(marker);
        }
        // These are the roots, not the racers: hiding one takes a rival off the track with
        // everything under it.
        for (Transform* r : roots) end->AllAis.emplace_back(r);
        return end;
    }

    Collider* RivalCollider(int i) const { return rivals[static_cast<std::size_t>(i)]->collider.get(); }
    float Steering() const { return steering->moveSpeed; }
};

}  // namespace

TEST_F(Race, RacesUseTheSheetsInOrderThenARandomOneOtherThanTheLast) {
    // A fixed seed makes the random pick after the fourth race the same on every run.
    Random::InitState(11);
    std::vector<int> used;
    for (int race = 0; race < 9; ++race) {
        RacerManager* m = Manager(4);
        used.push_back(m->sheetIndex());
        EXPECT_EQ(speedProfile->currIndexCount, m->sheetIndex()) << "the player's speed level follows the sheet";
        Destroy(m->gameObject());
        host.Step();
    }
    EXPECT_EQ(std::vector<int>(used.begin(), used.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_LT(used[4], 3) << "the random sheet is never the last";
    // From the random sheet the count goes on upwards until it reaches 3, where a new random pick
    // is due and the check stops. If the pick was 1, the next two have to be 2 and 3.
    for (std::size_t i = 5; i < used.size() && used[i - 1] < 3; ++i) EXPECT_EQ(used[i], used[i - 1] + 1);
}

// With a single sheet, "any but the last" leaves nothing to choose from, so index 0 has to come
// back each time.
TEST_F(Race, OneSheetIsUsedAgainAndAgain) {
    for (int race = 0; race < 3; ++race) {
        RacerManager* m = Manager(1);
        EXPECT_EQ(m->sheetIndex(), 0);
        Destroy(m->gameObject());
        host.Step();
    }
}

TEST_F(Race, TestModeNeitherReadsNorWritesTheProgress) {
    // Saved progress and test index differ, so reading the progress would give sheet 1 and writing
    // it would change the stored value.
    PlayerPrefs::SetInt(RacerManager::kRacerProgressKey, 1);
    RacerManager* m = Manager(4, true, 2);
    EXPECT_EQ(m->sheetIndex(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(RacerManager::kRacerProgressKey), 1);
}

TEST_F(Race, ABrokenProgressOrAnEmptyTableNeverReadsOutsideTheSheets) {
    PlayerPrefs::SetInt(RacerManager::kRacerProgressKey, -5);
    EXPECT_EQ(Manager(3)->sheetIndex(), 0);
    // Far past the end of the table counts as all sheets used, so the pick is random and below the
    // last: 0 or 1 out of three.
    PlayerPrefs::SetInt(RacerManager::kRacerProgressKey, 1 << 30);
    EXPECT_LT(Manager(3)->sheetIndex(), 2);
    LogCapture log;
    RacerManager* empty = Manager(0);
    EXPECT_EQ(empty->sheetIndex(), -1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no race sheets"));
}

TEST_F(Race, RivalsTakeTheirModelsSpeedsAndNamesAndRunFromTheTap) {
    Manager(2);
    host.Step();
    RacerAi* rival = rivals[1];
    ASSERT_TRUE(rival->animator.get());
    GameObject* model = rival->animator->gameObject();
    EXPECT_EQ(model->transform()->parent(), rival->visual.get());
    EXPECT_FLOAT_EQ(model->transform()->localPosition().magnitude(), 0);
    // The search has to include inactive objects, because the badge it looks for has been switched
    // off.
    EXPECT_FALSE(model->GetComponentInChildren<HealthUIHandler>(true)->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(rival->speed, 5.1f);
    EXPECT_EQ(rival->placmentHolder->AiName->text, "Sheet0Rival1");
    EXPECT_FALSE(rival->placmentHolder->Uivisual->activeSelf());
    EXPECT_FLOAT_EQ(rival->splineCurrentSpeed, 1.5f);

    Play();
    EXPECT_FLOAT_EQ(rival->splineMove->followSpeed, 5.1f);
    EXPECT_TRUE(rival->placmentHolder->Uivisual->activeSelf());
    EXPECT_EQ(rival->placmentHolder->AiName->text, "Rival 1") << "the label's own name wins at the tap";
    EXPECT_FLOAT_EQ(rival->animator->speed, 2);
    SuperBooster::onSupperBoostEnter.Invoke(2.0f);
    // The boost is added to the sheet's speed: 5.1 + 2 = 7.1.
    EXPECT_FLOAT_EQ(rival->splineMove->followSpeed, 7.1f);
}

TEST_F(Race, PlacementsFollowTheDistanceToTheFinishEveryFrame) {
    Manager(1);
    host.Step();
    Play();
    auto place = [](PlacmentHolder* l) { return l->placement->text; };
    controller->transform()->SetPosition({0, 0, 90});
    roots[0]->SetPosition({0, 0, 50});
    roots[1]->SetPosition({0, 0, 80});
    roots[2]->SetPosition({0, 0, 10});
    // Play has just given the rivals their running speeds; without this they would leave the spots
    // set above during the step. The distances to z = 100 are then 10 for the player and 20, 50
    // and 90 for rivals 1, 0 and 2.
    for (RacerAi* r : rivals) r->splineMove->followSpeed = 0;
    host.Step();
    EXPECT_EQ(place(playerLabel), "1");
    EXPECT_EQ(place(rivals[1]->placmentHolder.get()), "2");
    EXPECT_EQ(place(rivals[0]->placmentHolder.get()), "3");
    EXPECT_EQ(place(rivals[2]->placmentHolder.get()), "4");
    roots[2]->SetPosition({0, 0, 99});
    host.Step();
    EXPECT_EQ(place(rivals[2]->placmentHolder.get()), "1");
    EXPECT_EQ(place(playerLabel), "2");
}

TEST_F(Race, TheThirdArrivalCompletesOneSecondOfRealTimeLaterWhateverThePlayersPlace) {
    Manager(1);
    RaceEndPoint* end = EndPoint(3);
    host.Step();
    Play();
    LogCapture log;
    end->OnTriggerEnter(RivalCollider(0));
    end->OnTriggerEnter(RivalCollider(1));
    EXPECT_FALSE(end->raceOver());
    end->OnTriggerEnter(RivalCollider(2));
    EXPECT_TRUE(end->raceOver());
    EXPECT_TRUE(log.contains("JumpAi"));
    Time::timeScale = 0;  // the wait runs in real time
    const double at = Time::unscaledTime;
    host.RunUntil([&] { return GameManagers::gameState == GameState::Complete; }, 200);
    // timeScale is static, so it is put back before anything else depends on game time.
    Time::timeScale = 1;
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
    EXPECT_NEAR(Time::unscaledTime - at, 1.0, 0.05);
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_TRUE(creature->currentInsect.get() == nullptr || creature->currentInsect->activeSelf());
}

TEST_F(Race, ThePlayerArrivingFirstTakesTheTopSlotAndStopsSteering) {
    Manager(1);
    RaceEndPoint* end = EndPoint(3);
    host.Step();
    // The end point sets the race steering speed as the scene comes up, before the tap.
    EXPECT_FLOAT_EQ(Steering(), RaceEndPoint::kRaceSteeringSpeed);
    Play();
    end->OnTriggerEnter(collider);
    EXPECT_EQ(controller->transform()->parent(), nullptr);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);
    EXPECT_FLOAT_EQ(Steering(), 0);
    EXPECT_FALSE(playerLabel->placement->transform()->parent()->gameObject()->activeSelf());
    // Long enough for the move to the slot to finish, so the position can be compared closely.
    RunGameSeconds(1.2);
    testing_support::ExpectNear(controller->transform()->position(), end->placementPosition[0]->position(), 1e-3f);
    EXPECT_TRUE(end->placement[0]->activeSelf());
    EXPECT_FLOAT_EQ(controller->transform()->localScale().x, 2);
    EXPECT_EQ(end->PlacementCount, 1);
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay) << "one arrival does not end the race";
}

// Three arrive at two slots: the last one shares slot 1, and since the count stops at 2 the race
// never reaches its third arrival.
TEST_F(Race, AnArrivalPastTheLastSlotReusesIt) {
    Manager(1);
    RaceEndPoint* end = EndPoint(2);
    host.Step();
    Play();
    end->OnTriggerEnter(RivalCollider(0));
    end->OnTriggerEnter(RivalCollider(1));
    end->OnTriggerEnter(RivalCollider(2));
    RunGameSeconds(1.2);
    testing_support::ExpectNear(rivals[2]->transform()->position(), end->placementPosition[1]->position(), 1e-3f);
    EXPECT_EQ(end->PlacementCount, 2) << "with two slots the count is held below three";
    EXPECT_FALSE(end->raceOver());
}

TEST_F(Race, AnArrivedRivalLeavesItsSplineAndTheRaceOverHidesTheRest) {
    Manager(1);
    RaceEndPoint* end = EndPoint(3);
    host.Step();
    Play();
    // Taken before the arrival, so the follower can still be checked once the rival has let go of
    // it; the reference reads as null when the component is gone.
    Ref<SplineFollower> followerOf0 = rivals[0]->splineMove;
    end->OnTriggerEnter(RivalCollider(0));
    host.Step();
    EXPECT_FALSE(followerOf0.get());
    EXPECT_FALSE(rivals[0]->PhysicsBody());
    EXPECT_TRUE(rivals[0]->CanUpdate);
    EXPECT_EQ(end->AllAis.size(), 2u);
    // The player is second and rival 1 third, which ends the race with rival 2 still on its way.
    end->OnTriggerEnter(collider);
    end->OnTriggerEnter(RivalCollider(1));
    EXPECT_TRUE(end->raceOver());
    EXPECT_FALSE(roots[2]->gameObject()->activeSelf()) << "the rival still running is gone";
    EXPECT_TRUE(roots[0]->gameObject()->activeSelf());
}

TEST_F(Race, AFailStopsTheRivalsTwoSecondsLater) {
    Manager(1);
    host.Step();
    Play();
    Fail();
    // The two checks stand on either side of the two seconds: 1.5 s after the fail the rivals
    // still run, and at 2.2 s they have stopped.
    RunGameSeconds(1.5);
    EXPECT_GT(rivals[0]->splineMove->followSpeed, 0);
    RunGameSeconds(0.7);
    EXPECT_FLOAT_EQ(rivals[0]->splineMove->followSpeed, 0);
}

TEST_F(Race, ThePlayersNextControllerPutsItsOwnSteeringBack) {
    EndPoint(3);
    host.Step();
    ASSERT_FLOAT_EQ(Steering(), RaceEndPoint::kRaceSteeringSpeed);
    // The next level's controller binds the same shared steering.
    {
        // The new controller takes over the same steering object that the end point changed. Its
        // own 40 has to be in force as soon as the scope closes, with no frame stepped.
        BuildScope scope;
        auto* next = GameObject::Create("NextPlayer")->AddComponent<SpiderController>();
        next->steeringSpeed = 40;
        next->spiderBehaviours = {steering, walking};
    }
    EXPECT_FLOAT_EQ(Steering(), 40);
}

TEST(RaceSheetsFile, RefusesWhatTheRaceCannotUseWithTheEntryNamed) {
    platform::Host host;
    // The reader looks each model up by name, so this one has to be registered first; otherwise
    // every case would fail on the template instead of on its own mistake.
    Templates::Register("Test/Rival", [] { return GameObject::Create("Rival"); });
    struct Case { const char* json; const char* error; } cases[] = {
        {R"({"raceAiSpiderDataSheets": []})", "race.json: raceAiSpiderDataSheets: the list is empty"},
        {R"({"raceAiSpiderDataSheets": [{"racerSpdierDatas": []}]})", "racerSpdierDatas: the list is empty"},
        {R"({"raceAiSpiderDataSheets": [{"racerSpdierDatas": [{"RacerSpider": "Nope", "Speed": 1, "AiName": "A"}]}]})",
         "racerSpdierDatas[0]: no template is registered at \"Nope\""},
        {R"({"raceAiSpiderDataSheets": [{"racerSpdierDatas": [{"RacerSpider": "Test/Rival", "Speed": -1, "AiName": "A"}]}]})",
         "\"Speed\" must be a number from 0 to 1000"},
        {R"({"raceAiSpiderDataSheets": [{"racerSpdierDatas": [{"RacerSpider": "Test/Rival", "Speed": 1, "AiName": 3}]}]})",
         "\"AiName\" must be a text"},
    };
    for (const Case& c : cases) {
        auto doc = json_file::Parse(c.json, "race.json");
        ASSERT_TRUE(doc) << c.json;
        auto sheet = RaceSheets::FromJson(*doc.json, "race.json");
        EXPECT_FALSE(sheet) << c.json;
        // Only part of the message is searched for, since most cases leave out the file name and
        // the path in front.
        EXPECT_NE(sheet.error.find(c.error), std::string::npos) << sheet.error;
    }
    auto good = json_file::Parse(
        R"({"raceAiSpiderDataSheets": [{"racerSpdierDatas": [{"RacerSpider": "Test/Rival", "Speed": 9.5, "AiName": "Rex"}]}]})",
        "race.json");
    auto sheet = RaceSheets::FromJson(*good.json, "race.json");
    ASSERT_TRUE(sheet) << sheet.error;
    EXPECT_FLOAT_EQ(sheet.sheet->raceAiSpiderDataSheets[0].racerSpdierDatas[0].Speed, 9.5f);
}
