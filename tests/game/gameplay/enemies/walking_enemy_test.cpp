/*
 * Checks the wave levels: enemies spawned along a path, the bar that counts them, the ways they
 * die, and how the last death or the fail line ends the run. The fixture adds a wallet, the enemy
 * bar, a path and two walker templates to the shared track scene. Spawner sets up a wave and Enemy
 * adds a single one out of reach; a test then steps once so that they settle before it starts the
 * run. Kills are mostly made by direct calls, and one test lets a walker reach the line through
 * the physics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "../track/track_fixture.hpp"
#include "game/gameplay/enemies/fail_line.hpp"
#include "game/gameplay/enemies/spwan_manager.hpp"
#include "game/gameplay/enemies/walking_enemy.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/gate.hpp"
#include "platform/resources.hpp"

using namespace platform;

namespace {

// A walking enemy as a wave level holds one: the follower on the root, the enemy below it with
// its trigger, model, badge and hit effect.
GameObject* BuildWalker(int health, bool human, float speed) {
    // The follower moves the root while the enemy hangs below it, so the body can stand off to the
    // side and still advance along the path.
    GameObject* root = GameObject::Create("Walker");
    auto* follower = root->AddComponent<SplineFollower>();
    follower->followSpeed = speed;
    GameObject* body = GameObject::Create("Enemy", root->transform());
    auto* box = body->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Trigger contacts need a rigid body on at least one side. A kinematic one meets that without
    // letting forces move the enemy off its path.
    body->AddComponent<Rigidbody>()->isKinematic = true;
    auto* ai = body->AddComponent<AI>();
    ai->Health = health;
    ai->isHuman = human;
    ai->splineFollower = follower;
    GameObject* model = GameObject::Create("Visual", body->transform());
    // Hidden at first, so that a later check of the active model proves that the spawn showed it.
    model->SetActive(false);
    ai->visual = model;
    ai->animator = body->AddComponent<Animator>(AnimatorController::TriggerPerState("Walker", {"Walk", "idel"}));
    auto* hit = GameObject::Create("Hit", body->transform())->AddComponent<ParticleSystem>();
    hit->playOnAwake = false;
    ai->hit = hit;
    auto* badge = GameObject::Create("Badge", body->transform())->AddComponent<HealthUIHandler>();
    badge->_container = badge->gameObject();
    badge->levelTextCount = GameObject::Create("Count", badge->transform())->AddComponent<Text>();
    ai->aiHealthSystem.healthUiHandler = badge;
    return root;
}

// The latest trigger set on an animation controller.
std::string LastTrigger(Animator* a) {
    // Searched from the newest entry back, so the first match is the latest trigger. "SetTrigger "
    // is 11 characters long, hence substr(11) leaves just the name; with no trigger in the log the
    // result is empty.
    const auto& log = a->callLog();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->rfind("SetTrigger ", 0) == 0) return it->substr(11);
    return "";
}

class Wave : public track_test::TrackScene {
protected:
    Marrowind::CurrencyManager* wallet = nullptr;
    EnemyBarHandler* bar = nullptr;
    Image* barFill = nullptr;
    Text* barText = nullptr;
    GameObject* barVisual = nullptr;
    SplineComputer* path = nullptr;

    void SetUp() override {
        TrackScene::SetUp();
        wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
        {
            // Creation and wiring share one scope, so the bar has its fill, text and visual by the
            // time the scope closes.
            BuildScope scope;
            barVisual = GameObject::Create("EnemyBar");
            bar = barVisual->AddComponent<EnemyBarHandler>();
            barFill = GameObject::Create("Fill", barVisual->transform())->AddComponent<Image>();
            barText = GameObject::Create("Count", barVisual->transform())->AddComponent<Text>();
            bar->filler = barFill;
            bar->textCount = barText;
            bar->visual = barVisual;
        }
        // Runs straight from z = 60 down to z = 0, so a walker's z shows how far it has come.
        path = GameObject::Create("WavePath")->AddComponent<SplineComputer>(std::vector<Vector3>{{0, 0, 60}, {0, 0, 0}},
                                                                             SplineComputer::Space::World,
                                                                             SplinePath::Type::Linear);
        // The two templates differ in health, 2 against 5, which lets a test tell from a spawned
        // enemy which template it came from.
        Templates::Register("Test/Walker", [] { return BuildWalker(2, false, 4); });
        Templates::Register("Test/Brute", [] { return BuildWalker(5, false, 2); });
    }

    // An enemy standing out of the player's reach.
    AI* Enemy(int health, bool human = false) {
        // Speed 0 and x = -100 keep the enemy away from the track, so it dies only when a test
        // makes it.
        BuildScope scope;
        GameObject* root = BuildWalker(health, human, 0);
        root->transform()->SetPosition({-100, 0, 0});
        return root->GetComponentInChildren<AI>();
    }

    // A spawner of `entries` walkers (every entry names level 1; level 2 is the brute).
    SpwanManager* Spawner(int entries, std::vector<SpiderLevel> levels = {}) {
        // The sheet knows levels 1 and 2 only, which leaves higher levels free for testing the
        // fallback.
        auto sheet = std::make_shared<InsectDataSheet>();
        sheet->spiderDataSheets.push_back({Templates::Find("Test/Walker"), SpiderLevel1});
        sheet->spiderDataSheets.push_back({Templates::Find("Test/Brute"), SpiderLevel2});
        BuildScope scope;
        auto* spawner = GameObject::Create("SpwanManager")->AddComponent<SpwanManager>();
        spawner->dataHolder = sheet;
        spawner->splineComputer = path;
        spawner->spiderContainer = GameObject::Create("Enemies")->transform();
        for (int i = 0; i < entries; ++i) {
            Transform* at = GameObject::Create("Spawn_" + std::to_string(i))->transform();
            at->SetPosition({0, 0, 60});
            // The levels are reused in turn when there are more entries than levels: with three
            // levels the fourth entry takes the first one again. With none given, each entry is
            // level 1.
            spawner->spiderData.push_back({levels.empty() ? SpiderLevel1 : levels[i % levels.size()], at});
        }
        auto* win = GameObject::Create("Win", spawner->transform())->AddComponent<ParticleSystem>();
        win->playOnAwake = false;
        spawner->win = win;
        return spawner;
    }
    // Counts what hangs in the container, so enemies made by Enemy are not included.
    int Spawned(SpwanManager* spawner) const { return static_cast<int>(spawner->spiderContainer->childCount()); }
};

}  // namespace

TEST_F(Wave, ThreeEntriesShowFourAndTheFourthDeathCompletesTheLevelOnce) {
    SpwanManager* spawner = Spawner(3);
    AI* extra = Enemy(1);  // the one walking enemy the scene adds to the wave
    host.Step();
    EXPECT_EQ(barText->text, "04");
    // The total is the number of entries plus one: 3 + 1 = 4. It stands before anything has
    // spawned.
    EXPECT_EQ(spawner->totalEenmy, 4);
    EXPECT_FLOAT_EQ(barFill->fillAmount(), 1.0f);

    Play();
    // One entry comes per second with the first at the start, so 3.5 s is enough for three.
    RunGameSeconds(3.5);
    ASSERT_EQ(Spawned(spawner), 3);
    std::vector<AI*> wave;
    // The enemies are gathered before the first kill, so that the loop does not look up children
    // while they are being removed.
    for (int i = 0; i < 3; ++i) wave.push_back(spawner->spiderContainer->GetChild(i)->gameObject()->GetComponentInChildren<AI>());
    for (AI* enemy : wave) enemy->DestroyObject();
    host.Step();
    // 4 - 3 leaves one, and the run goes on although the spawned enemies are all dead.
    EXPECT_EQ(barText->text, "01");
    EXPECT_EQ(levelCompletes, 0);
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);

    std::vector<GameState> stateAtWaveDone;
    // Records the state at the moment of the event. Finding Gameplay there proves that the wave is
    // reported before the state changes to Complete.
    SpwanManager::OnWaveDone.Subscribe([&](SpwanManager*) { stateAtWaveDone.push_back(GameManagers::gameState); });
    extra->DestroyObject();
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(stateAtWaveDone, std::vector<GameState>{GameState::Gameplay}) << "told once, before the win";
    EXPECT_EQ(barText->text, "00");
    EXPECT_FALSE(barVisual->activeSelf());
    EXPECT_TRUE(spawner->win->isPlaying());

    // Deaths past zero raise nothing more.
    Enemy(1)->DestroyObject();
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(stateAtWaveDone.size(), 1u);
    EXPECT_EQ(spawner->totalEenmy, 0);
}

TEST_F(Wave, EntriesSpawnOnePerSecondAndWalkThePathFromASpotAcrossTheTrack) {
    // The four entries get levels 1, 2, 7 and 1, as the list of three starts over.
    SpwanManager* spawner = Spawner(4, {SpiderLevel1, SpiderLevel2, SpiderLevel7});
    host.Step();
    RunGameSeconds(2);
    EXPECT_EQ(Spawned(spawner), 0);  // the wave waits for the run
    Play();
    // A wave started twice would show two enemies after the next step instead of one.
    Play();  // a second start spawns nothing twice
    host.Step();
    EXPECT_EQ(Spawned(spawner), 1);
    RunGameSeconds(1);
    EXPECT_EQ(Spawned(spawner), 2);
    RunGameSeconds(3);
    ASSERT_EQ(Spawned(spawner), 4);
    std::vector<int> health;
    for (int i = 0; i < 4; ++i) {
        Transform* root = spawner->spiderContainer->GetChild(i);
        AI* enemy = root->gameObject()->GetComponentInChildren<AI>();
        ASSERT_NE(enemy, nullptr);
        health.push_back(enemy->Health);
        EXPECT_EQ(enemy->splineFollower->spline(), path);
        EXPECT_TRUE(enemy->visual->activeSelf());
        EXPECT_EQ(LastTrigger(enemy->animator.get()), "Walk");
        // Read from the child, because the sideways offset sits on the enemy and not on the root
        // that follows the path. It is a whole number above -20 and up to 20.
        const float x = root->GetChild(0)->position().x;
        EXPECT_EQ(x, std::floor(x));
        EXPECT_GT(x, -20.0f);
        EXPECT_LE(x, 20.0f);
        EXPECT_LT(root->position().z, 60.0f);  // walking down the path
    }
    // Level 7 is not on the sheet: its entry takes the sheet's first template.
    EXPECT_EQ(health, (std::vector<int>{2, 5, 2, 2}));
}

TEST_F(Wave, EntriesWithoutTemplateOrSpotAreSkippedButTakeTheirSecond) {
    SpwanManager* spawner = Spawner(3);
    spawner->spiderData[0].spawnPos = nullptr;
    // Without a sheet no entry has a template, so the wave spawns nothing; the first entry lacks
    // its spot as well.
    spawner->dataHolder = nullptr;
    host.Step();
    Play();
    RunGameSeconds(3.5);
    EXPECT_EQ(Spawned(spawner), 0);
    // The total comes from the number of entries, 3 + 1, whether or not they could be spawned.
    EXPECT_EQ(spawner->totalEenmy, 4);
}

TEST_F(Wave, AFailedRunHoldsTheWaveUntilItsReviveAndAnEndedRunSpawnsNoMore) {
    SpwanManager* spawner = Spawner(4);
    host.Step();
    Play();
    host.Step();
    EXPECT_EQ(Spawned(spawner), 1);
    Fail();
    RunGameSeconds(3);
    EXPECT_EQ(Spawned(spawner), 1);
    // The Revive state alone does not resume the wave; the run start that follows does.
    GameManagers::changeGameState.Invoke(GameState::Revive);
    RunGameSeconds(1);
    EXPECT_EQ(Spawned(spawner), 1);
    Play();  // the granted revive's run start
    // The second enemy arrives within 0.1 s of the restart, so the wave does not wait a fresh
    // second after the pause.
    RunGameSeconds(0.1);
    EXPECT_EQ(Spawned(spawner), 2);
    // Two of the four entries are still due here, and completing the level drops them.
    GameManagers::changeGameState.Invoke(GameState::Complete);
    RunGameSeconds(3);
    EXPECT_EQ(Spawned(spawner), 2);
}

TEST_F(Wave, OnlyTheFirstHitPaysVibratesAndPopsTheBadgeCountsEveryHit) {
    Spawner(0);
    AI* enemy = Enemy(3);
    auto* badge = enemy->aiHealthSystem.healthUiHandler.get();
    host.Step();
    EXPECT_EQ(badge->levelTextCount->text, "03");
    const int coins = wallet->Coins;
    const int collected = wallet->CollectedCoins;
    const Vector3 scale = enemy->visual->transform()->localScale();
    // Drops earlier vibrations and sounds, so the counts below belong to the hits alone.
    ClearFeedback();

    // The first hit gives one coin to both counts, plays the effect, vibrates once and starts the
    // pop.
    enemy->Damage(1, {});
    EXPECT_EQ(badge->levelTextCount->text, "02");
    EXPECT_EQ(wallet->Coins, coins + 1);
    EXPECT_EQ(wallet->CollectedCoins, collected + 1);
    EXPECT_EQ(enemy->hit->playCount(), 1);
    EXPECT_EQ(Vibrations(), 1);
    // At 0.9 of the duration the model is still growing and close to its largest. The further 1.5
    // brings the time to 2.4 durations, enough to have shrunk back to the starting scale.
    RunGameSeconds(enemy->duration * 0.9f);
    EXPECT_GT(enemy->visual->transform()->localScale().x, scale.x + 0.1f);  // popping
    RunGameSeconds(enemy->duration * 1.5f);
    EXPECT_NEAR(enemy->visual->transform()->localScale().x, scale.x, 1e-4);  // and back

    // From the second hit on just the badge moves: coins, effect and vibration stay where the
    // first hit left them.
    enemy->Damage(1, {});
    EXPECT_EQ(badge->levelTextCount->text, "01");
    EXPECT_EQ(wallet->Coins, coins + 1);
    EXPECT_EQ(enemy->hit->playCount(), 1);
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_FALSE(enemy->IsDestroyed());

    // The third point of damage uses up the health of 3. The death adds its sound but no coin.
    enemy->Damage(1, {});
    EXPECT_TRUE(enemy->IsDestroyed());
    EXPECT_FALSE(badge->_container->activeSelf());
    EXPECT_EQ(Sounds("hurdle"), 1);
    EXPECT_EQ(wallet->Coins, coins + 1);
}

TEST_F(Wave, TwoContactsAndABulletInOneStepCountOneKill) {
    SpwanManager* spawner = Spawner(2);
    AI* enemy = Enemy(2);
    Collider* own = enemy->GetComponent<Collider>();
    host.Step();
    const int coins = wallet->Coins;
    // The three blows land without a frame in between, while the object still exists. The enemy
    // has to remember that it is dead, or the total would fall from 3 by more than one.
    enemy->OnTriggerEnter(collider);
    enemy->OnTriggerEnter(collider);
    enemy->Damage(5, {});
    EXPECT_EQ(spawner->totalEenmy, 2);
    EXPECT_EQ(Sounds("hurdle"), 1);
    EXPECT_EQ(wallet->Coins, coins);  // a dead enemy pays nothing
    // The collider is off at once, though the object itself lasts until the next step.
    EXPECT_FALSE(own->enabled());
    // Held as a Ref because it turns null when the object is destroyed, which a plain pointer
    // would not do.
    Ref<GameObject> gone = enemy->gameObject();
    host.Step();
    EXPECT_EQ(gone.get(), nullptr);
}

// Each death is told once, with what ended the enemy, however many blows land in its step.
TEST_F(Wave, EveryDeathIsToldOnceWithWhatEndedIt) {
    // Five entries make a total of 6, and the test kills four, so the wave does not finish and end
    // the run midway.
    Spawner(5);
    auto* fence = Piece<Marrowind::Fence>("Fence");
    auto* line = Piece<::Fail>("FailLine");
    host.Step();
    Play();
    struct Blow {
        const char* name;
        std::function<void(AI*)> land;
        AI::Killer killer;
    };
    const std::vector<Blow> blows = {
        {"the runner's body", [&](AI* e) { e->OnTriggerEnter(collider); }, AI::Killer::Runner},
        {"damage", [](AI* e) { e->Damage(5, {}); }, AI::Killer::Damage},
        {"a fence", [&](AI* e) { fence->OnTriggerEnter(e->GetComponent<Collider>()); }, AI::Killer::Fence},
        {"the fail line", [&](AI* e) { line->OnTriggerEnter(e->GetComponent<Collider>()); }, AI::Killer::FailLine},
    };
    for (const Blow& first : blows) {
        SCOPED_TRACE(first.name);
        AI* enemy = Enemy(2);
        std::vector<AI::Killer> told;
        AI::OnKilled.Subscribe([&, enemy](AI* dead, AI::Killer k) {
            if (dead == enemy) told.push_back(k);
        });
        first.land(enemy);
        // All four blows land again on the dead enemy, the first one's kind included, and none may
        // add a report or change the killer already told.
        for (const Blow& later : blows) later.land(enemy);
        EXPECT_EQ(told, std::vector<AI::Killer>{first.killer});
        // The subscriber refers to told, which ends with this iteration, so it must not stay in
        // the shared event.
        AI::OnKilled.Clear();
    }
}

TEST_F(Wave, TheBodyOfTheRunnerKillsAnEnemyButNotAHuman) {
    SpwanManager* spawner = Spawner(3);
    AI* enemy = Enemy(2);
    AI* human = Enemy(2, true);
    auto* stranger = GameObject::Create("Stranger")->AddComponent<BoxCollider>();
    host.Step();
    enemy->OnTriggerEnter(stranger);
    // The runner's body leaves a human alone, while the same contact kills the other enemy below.
    human->OnTriggerEnter(collider);
    EXPECT_FALSE(enemy->IsDestroyed());
    EXPECT_FALSE(human->IsDestroyed());
    enemy->OnTriggerEnter(collider);
    EXPECT_TRUE(enemy->IsDestroyed());
    // Of a total of 4 just the one kill counts; neither harmless contact takes anything off.
    EXPECT_EQ(spawner->totalEenmy, 3);
}

TEST_F(Wave, AFailStopsEveryEnemyAndTheRevivesRunStartSetsThemWalkingAgain) {
    Spawner(1);
    AI* walker = nullptr;
    {
        BuildScope scope;
        walker = BuildWalker(2, false, 3)->GetComponentInChildren<AI>();
    }
    AI* standing = Enemy(2);
    // The walker gets a path and speed 3, while the standing enemy has speed 0 and no path, so the
    // restart can be checked on both kinds.
    walker->splineFollower->SetSpline(path);
    host.Step();
    Play();
    Fail();
    // Stopping overwrites followSpeed with 0, so the enemy has to keep its 3 elsewhere for the
    // restart.
    EXPECT_FLOAT_EQ(walker->splineFollower->followSpeed, 0);
    EXPECT_EQ(LastTrigger(walker->animator.get()), "idel");
    EXPECT_EQ(LastTrigger(standing->animator.get()), "idel");
    Play();
    EXPECT_FLOAT_EQ(walker->splineFollower->followSpeed, 3);
    EXPECT_EQ(LastTrigger(walker->animator.get()), "Walk");
    EXPECT_FLOAT_EQ(standing->splineFollower->followSpeed, 0);
    // A run start must not set an enemy walking that stood still before the fail; it keeps its
    // idle animation.
    EXPECT_EQ(LastTrigger(standing->animator.get()), "idel");
}

TEST_F(Wave, AWalkingEnemyCrossingTheFailLineFailsTheRunOnceNeverAfterComplete) {
    SpwanManager* spawner = Spawner(5);
    auto* line = Piece<::Fail>("FailLine");
    host.Step();
    Play();
    line->OnTriggerEnter(collider);  // the player crosses freely
    EXPECT_EQ(levelFails, 0);

    AI* first = Enemy(3);
    line->OnTriggerEnter(first->GetComponent<Collider>());
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_EQ(levelFails, 1);
    AI* second = Enemy(3);
    // With the run already failed, the line still kills and counts the enemy but raises no second
    // fail. The total goes 6, 5, 4.
    line->OnTriggerEnter(second->GetComponent<Collider>());
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(levelFails, 1);
    EXPECT_EQ(spawner->totalEenmy, 4);

    // The run is started again first, so that the line would be able to fail it; completing it is
    // what then holds the fail back.
    Play();
    GameManagers::changeGameState.Invoke(GameState::Complete);
    line->OnTriggerEnter(Enemy(3)->GetComponent<Collider>());
    EXPECT_EQ(levelFails, 1);
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
}

TEST_F(Wave, TheLastEnemyOfTheWaveAtTheFailLineWinsTheLevel) {
    // Without entries the total is 1, so the single enemy below is the whole wave.
    Spawner(0);
    auto* line = Piece<::Fail>("FailLine");
    host.Step();
    Play();
    // The kill is counted before the line fails the run. The count reaches 0, the level completes,
    // and a completed run can no longer fail.
    line->OnTriggerEnter(Enemy(1)->GetComponent<Collider>());
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(levelFails, 0);
}

TEST_F(Wave, AFenceRemovesAWalkingEnemyAndCountsIt) {
    SpwanManager* spawner = Spawner(3);
    AI* enemy = Enemy(3);
    auto* fence = Piece<Marrowind::Fence>("Fence");
    host.Step();
    Play();
    // The runner touches the fence first, and that contact must not use it up for the enemy that
    // follows.
    fence->OnTriggerEnter(collider);
    fence->OnTriggerEnter(enemy->GetComponent<Collider>());
    EXPECT_TRUE(enemy->IsDestroyed());
    EXPECT_EQ(spawner->totalEenmy, 3);
    EXPECT_EQ(levelFails, 0);
}

TEST_F(Wave, AnEnemyWalkingIntoTheFailLineMeetsItThroughThePhysics) {
    Spawner(2);
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("FailLine");
        go->transform()->SetPosition({0, 0, 10});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        // 60 units wide, so the walker cannot pass beside it; along the path it reaches from z =
        // 9.5 to 10.5.
        box->size = {60, 3, 1};
        go->AddComponent<::Fail>();
    }
    AI* walker = nullptr;
    {
        BuildScope scope;
        walker = BuildWalker(2, false, 20)->GetComponentInChildren<AI>();
    }
    walker->splineFollower->SetSpline(path);
    // The enemy is destroyed at the line, after which walker would dangle; the Ref turns null and
    // can still be asked.
    Ref<AI> alive = walker;
    host.Step();
    Play();
    // At 20 units per second the walker has covered 44 of the 60 units after 2.2 s and stands near
    // z = 16, short of the line. After 2.7 s it would be at 60 - 54 = 6, so it must have met it.
    RunGameSeconds(2.2);
    EXPECT_EQ(levelFails, 0);
    RunGameSeconds(0.5);
    EXPECT_EQ(levelFails, 1);
    EXPECT_EQ(alive.get(), nullptr);
}

TEST(EnemyBar, ShowsTheRemainingCountAndShareAndHidesAtZero) {
    Host host;
    struct Case {
        float total, current;
        const char* text;
        float fill;
    };
    // The fill is current over total, held at 1: 4 of 3 is full, 2 of 3 is two thirds, 9 of 12 is
    // 0.75. A total of 0 must give 0 and not a division by zero.
    for (const Case c : {Case{3, 4, "04", 1}, Case{3, 2, "02", 2.0f / 3}, Case{12, 9, "9", 0.75f}, Case{12, 10, "10", 10.0f / 12},
                         Case{0, 0, "00", 0}}) {
        auto* barGo = GameObject::Create("Bar");
        auto* bar = barGo->AddComponent<EnemyBarHandler>();
        auto* fill = GameObject::Create("Fill", barGo->transform())->AddComponent<Image>();
        auto* text = GameObject::Create("Count", barGo->transform())->AddComponent<Text>();
        bar->filler = fill;
        bar->textCount = text;
        bar->visual = barGo;
        bar->UpdateBar(c.total, c.current);
        // The fill eases to its target, so it is compared after 0.6 s and not right after
        // UpdateBar.
        host.RunSeconds(0.6);
        EXPECT_EQ(text->text, c.text);
        EXPECT_NEAR(fill->fillAmount(), c.fill, 1e-4);
        EXPECT_EQ(barGo->activeSelf(), c.current > 0);
        // Each case builds its own bar, and the step after this lets the old one go before the
        // next is made.
        Destroy(barGo);
        host.Step();
    }
}
