/*
 * Checks the creatures that the runner meets on the track: who eats whom by level, how boosters
 * make them edible, what their badges show, and how they pay or die. The fixture extends the
 * shared track scene with an eating effect and a one-second special booster, then starts the run.
 * A test builds its creatures with RunCreature, steps the host once, and then calls OnTriggerEnter
 * itself with the runner's collider, so no meeting depends on movement. The bar eases towards its
 * value, so it is read only after it has settled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../track/track_fixture.hpp"
#include "game/gameplay/enemies/spider_enemy.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"

using namespace platform;

namespace {

class RunCreatures : public track_test::TrackScene {
protected:
    SpecialBooster* special = nullptr;
    ParticleSystem* eat = nullptr;

    void SetUp() override {
        // The base has to run first, since it supplies sound, creature and follower used below.
        // That creature is the player's side, the handler with the level and the bar, while the
        // struct Creature further down holds an enemy.
        TrackScene::SetUp();
        sound->enemyEatClip = AudioClip::Create("enemyEat", 0.3f);
        eat = GameObject::Create("Eat", creature->transform())->AddComponent<ParticleSystem>();
        eat->playOnAwake = false;
        creature->eatParticle = eat;
        special = GameObject::Create("SpecialBooster")->AddComponent<SpecialBooster>();
        special->spiderHandler = creature;
        special->boosterSpeed = 2;
        // Tests that outlast the boost run 1.1 s of game time to get past this 1.
        special->boosterTime = 1;
        Play();
        follower->followSpeed = 8;
        host.Step();
    }

    struct Creature {
        SpiderEnemy* piece;
        Text* number;
    };
    Creature RunCreature(int levelNumber) {
        Collider* trigger = nullptr;
        auto* piece = Piece<SpiderEnemy>("RunCreature", &trigger);
        piece->_collider = trigger;
        piece->_visual = GameObject::Create("Visual", piece->transform());
        auto* badge = GameObject::Create("Badge", piece->transform())->AddComponent<HealthUIHandler>();
        auto* number = GameObject::Create("Number", badge->transform())->AddComponent<Text>();
        badge->levelTextCount = number;
        piece->_levelCanvas = badge;
        // The enumeration starts at 0 for level 1, so level number 3 becomes value 2.
        piece->_level = static_cast<SpiderLevel>(levelNumber - 1);
        return {piece, number};
    }
    // The bar as the level check reads it, after its ease has run.
    float Bar() {
        Settle();
        return creature->barValue();
    }
    void StartBarAt(float value) {
        // UpdateBar moves the bar by the given amount, so the argument is a change. A caller that
        // wants 0.5 whatever the bar holds passes 0.5 minus the present value.
        creature->UpdateBar(value);
        Settle();
        ClearFeedback();
    }
};

}  // namespace

TEST_F(RunCreatures, PlayerOfTheCreaturesLevelOrHigherEatsItAWeakerOneIsHurt) {
    struct Case {
        int player, creature;
        bool eaten;
    };
    // Equal, higher and lower: the first case shows that an equal level is enough to eat.
    for (const Case c : {Case{3, 3, true}, Case{5, 2, true}, Case{3, 4, false}}) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " creature " << c.creature);
        SetLevelNumber(c.player);
        // Starting in the middle leaves room for a quarter either way, so neither outcome reaches
        // an end of the bar and changes the level.
        StartBarAt(0.5f - creature->barValue());
        Creature enemy = RunCreature(c.creature);
        host.Step();
        ClearFeedback();
        std::vector<bool> met;
        SpiderEnemy::OnCreatureMet.Subscribe([&](SpiderEnemy* c, bool eaten) {
            if (c == enemy.piece) met.push_back(eaten);
        });
        enemy.piece->OnTriggerEnter(collider);
        EXPECT_EQ(met, std::vector<bool>{c.eaten}) << "the meeting is told as it happens";
        EXPECT_EQ(enemy.piece->spiderHandler.get(), creature);
        // Eating adds 0.25 and being hurt takes 0.25: 0.5 becomes 0.75 or 0.25.
        EXPECT_NEAR(Bar(), c.eaten ? 0.75f : 0.25f, 1e-4);
        EXPECT_EQ(enemy.piece->gameObject()->activeSelf(), !c.eaten);
        EXPECT_EQ(Sounds("enemyEat"), c.eaten ? 1 : 0);
        EXPECT_EQ(Sounds("highLevel"), c.eaten ? 0 : 1);
        EXPECT_EQ(eat->isPlaying(), c.eaten);
        EXPECT_EQ(Vibrations(), 1);
        EXPECT_EQ(creature->currentLevelCount, c.player);
        // Latched: a creature that hurt the player never reacts again.
        enemy.piece->OnTriggerEnter(collider);
        EXPECT_NEAR(Bar(), c.eaten ? 0.75f : 0.25f, 1e-4);
        EXPECT_EQ(met.size(), 1u);
        // The subscriber holds references to this iteration's met and enemy, so it must be gone
        // before they are.
        SpiderEnemy::OnCreatureMet.Clear();
        // The effect is shared by the cases; still playing, it would spoil the check of the hurt
        // one.
        eat->Stop();
    }
}

TEST_F(RunCreatures, HurtAtLevelOneWithAnEmptyBarFailsTheRun) {
    SetLevelNumber(1);
    Settle();
    Creature enemy = RunCreature(2);
    host.Step();
    // There is neither bar left to take nor a lower level to fall to, so the hit ends the run.
    enemy.piece->OnTriggerEnter(collider);
    Settle();
    EXPECT_EQ(levelFails, 1);
    EXPECT_EQ(GameManagers::gameState, GameState::Fail);
}

TEST_F(RunCreatures, BadgeShowsTheLevelAndTurnsGreenOrRedWithThePlayer) {
    SetLevelNumber(4);
    Creature weaker = RunCreature(3);
    Creature stronger = RunCreature(12);
    host.Step();
    EXPECT_EQ(weaker.number->text, "03");
    EXPECT_EQ(stronger.number->text, "12");
    // No frame is run between a level change and the colour checks, so the badges have to recolour
    // during the change itself. At 5 the player beats 3 but not 12; at 12 the equal level turns
    // green.
    SetLevelNumber(5);
    EXPECT_EQ(weaker.number->color, HealthUIHandler::kCanEat);
    EXPECT_EQ(stronger.number->color, HealthUIHandler::kCannotEat);
    SetLevelNumber(12);
    EXPECT_EQ(stronger.number->color, HealthUIHandler::kCanEat);
}

TEST_F(RunCreatures, EdibleDuringASpecialBoostAndStrongAgainAfterIt) {
    SetLevelNumber(2);
    Creature first = RunCreature(9);
    Creature second = RunCreature(9);
    host.Step();
    // Set again although the level is the same, because the badges were built after the first call
    // and take their colour from a level change.
    SetLevelNumber(2);
    EXPECT_EQ(second.number->color, HealthUIHandler::kCannotEat);

    std::vector<bool> eaten;
    SpiderEnemy::OnCreatureMet.Subscribe([&](SpiderEnemy*, bool e) { eaten.push_back(e); });
    special->ApplyBooster();
    // The boost lowers the creature's level to 1, which a player of level 2 can eat; the player's
    // own level is not what makes the difference.
    EXPECT_EQ(first.piece->LevelAI(), SpiderLevel1);
    EXPECT_EQ(second.number->color, HealthUIHandler::kCanEat);  // the boost's upgrade event recolours
    EXPECT_EQ(second.number->text, "09");                       // the number stays
    first.piece->OnTriggerEnter(collider);
    EXPECT_FALSE(first.piece->gameObject()->activeSelf());

    RunGameSeconds(1.1);  // the boost's time is up
    // The level held before the boost, 9, is back, so the same kind of creature now hurts the
    // player.
    EXPECT_EQ(second.piece->LevelAI(), SpiderLevel9);
    EXPECT_EQ(second.number->color, HealthUIHandler::kCannotEat);
    ClearFeedback();
    second.piece->OnTriggerEnter(collider);
    EXPECT_TRUE(second.piece->gameObject()->activeSelf());
    EXPECT_EQ(Sounds("highLevel"), 1);
    EXPECT_EQ(eaten, (std::vector<bool>{true, false})) << "eaten in the boost, hurting after it";
}

TEST_F(RunCreatures, AShieldLeavesThemEdibleForTheRestOfTheScene) {
    Creature shieldOnly = RunCreature(7);
    host.Step();
    shield->ApplyBooster();
    // Ending the shield does not bring level 7 back, unlike the end of a special boost.
    shield->EndShieldBooster();
    EXPECT_EQ(shieldOnly.piece->LevelAI(), SpiderLevel1);

    // Made edible twice: the special boost parks the shield's 0 and gives back 0.
    special->ApplyBooster();
    RunGameSeconds(1.1);
    EXPECT_EQ(shieldOnly.piece->LevelAI(), SpiderLevel1);
    EXPECT_EQ(shieldOnly.piece->aiLevel, 0);
}

TEST_F(RunCreatures, AnythingElseEnteringFirstLeavesTheCreatureInert) {
    Creature enemy = RunCreature(1);
    host.Step();
    auto* stranger = GameObject::Create("Stranger")->AddComponent<BoxCollider>();
    enemy.piece->OnTriggerEnter(stranger);
    // canHit is still true, so this flag is not what makes the creature ignore the runner
    // afterwards. The stranger's entry used up its one reaction without finding a handler.
    EXPECT_TRUE(enemy.piece->canHit);
    enemy.piece->OnTriggerEnter(collider);
    EXPECT_TRUE(enemy.piece->gameObject()->activeSelf());
    EXPECT_EQ(enemy.piece->spiderHandler.get(), nullptr);
    EXPECT_NEAR(Bar(), 0, 1e-6);
}

TEST_F(RunCreatures, InteractHidesItAndPaysFiveCoinsOfTheRun) {
    auto* wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
    Creature enemy = RunCreature(3);
    host.Step();
    // A level 3 creature accepts level 3 and refuses the level below.
    EXPECT_TRUE(enemy.piece->CanInteract(SpiderLevel3));
    EXPECT_FALSE(enemy.piece->CanInteract(SpiderLevel2));
    const int coins = wallet->Coins;
    const int collected = wallet->CollectedCoins;
    enemy.piece->Interact();
    EXPECT_FALSE(enemy.piece->_visual->activeSelf());
    EXPECT_FALSE(enemy.piece->_collider->enabled());
    // The five coins go both to the total and to the run's own count, so the two must rise
    // together.
    EXPECT_EQ(wallet->Coins, coins + SpiderEnemy::kInteractCoins);
    EXPECT_EQ(wallet->CollectedCoins, collected + SpiderEnemy::kInteractCoins);
}

TEST_F(RunCreatures, DeathJumpThrowsItToItsSideAndPutsItAway) {
    for (bool left : {true, false}) {
        Creature enemy = RunCreature(3);
        host.Step();
        // Both sides are tried, because the flag decides the sign of the tilt as well as of the
        // throw.
        enemy.piece->canJumpLeft = left;
        const float x = enemy.piece->transform()->position().x;
        enemy.piece->MakeDinoDieWithJump();
        EXPECT_FALSE(enemy.piece->_levelCanvas->gameObject()->activeSelf());
        RunGameSeconds(0.4);
        // Angles are read back between 0 and 360, so a tilt of -45 degrees to the left appears as
        // 315.
        EXPECT_NEAR(enemy.piece->transform()->eulerAngles().z, left ? 315.0f : 45.0f, 0.5f);
        // With the 0.4 s above this makes 2.6 s, by which time the throw has covered its 20 units
        // and the object is switched off.
        RunGameSeconds(2.2);
        EXPECT_NEAR(enemy.piece->transform()->position().x, x + (left ? -20.0f : 20.0f), 1e-3);
        EXPECT_FALSE(enemy.piece->gameObject()->activeSelf());
    }
}
