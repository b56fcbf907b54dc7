/*
 * Covers the two upgrade profiles that store a purchased index in PlayerPrefs and apply it to the
 * player: one sets the creature's level, the other the run speed. On its first start a profile
 * writes the scene's index and a marker; later starts read the stored index instead. The creature
 * level is applied at scene start, while the speed reaches the path follower when Gameplay is
 * raised. Purchases go through UpgradeThisProfile, which also stores the index, gives feedback and
 * reports to the tutorial.
 */
#include <gtest/gtest.h>

#include "game/core/services/tutorial_manager.hpp"
#include "game/gameplay/player/upgrade_profile.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "player_fixture.hpp"

using namespace platform;
using Marrowind::CharacterUpgrade;
using Marrowind::MoveSpeedUpgrade;

namespace {

// Adds a tutorial to the player scene whose two steps wait for the ids the profiles report. The
// Make helpers assign fields inside the build scope, before the profile starts, and then run a
// step. The object name matters, because it is the prefix of the stored keys.
class Profiles : public testing_support::PlayerScene {
protected:
    TutorialManager* tutorial = nullptr;

    void SetUp() override {
        PlayerScene::SetUp();
        {
            BuildScope scope;
            tutorial = GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
            tutorial->steps = {{"Upgrade your creature", {}, "DinoUpgrade"}, {"Upgrade your speed", {}, "DinoSpeed"}};
        }
        host.Step();
    }

    CharacterUpgrade* MakeCharacter(int configured, const char* name = "CharacterProfile") {
        CharacterUpgrade* p = nullptr;
        {
            BuildScope scope;
            p = GameObject::Create(name)->AddComponent<CharacterUpgrade>();
            p->currIndexCount = configured;
        }
        host.Step();  // its first frame applies the level
        return p;
    }
    MoveSpeedUpgrade* MakeSpeed(int configured, std::vector<float> speeds, const char* name = "SpeedProfile") {
        auto sheet = std::make_shared<SpeedDataSheet>();
        sheet->speedSheet = std::move(speeds);
        MoveSpeedUpgrade* p = nullptr;
        {
            BuildScope scope;
            p = GameObject::Create(name)->AddComponent<MoveSpeedUpgrade>();
            p->currIndexCount = configured;
            p->moveSpeedSheet = sheet;
            auto* particle = GameObject::Create("SpeedParticle", p->transform())->AddComponent<ParticleSystem>();
            // Turned off so that a playing effect can only come from the profile.
            particle->playOnAwake = false;
            p->speedUpgrade = particle;
        }
        host.Step();
        return p;
    }
};

}  // namespace

TEST_F(Profiles, CharacterStoredOnceOnAFreshInstall) {
    auto* first = MakeCharacter(0);
    EXPECT_EQ(PlayerPrefs::GetInt("CharacterProfileCharcterUpGradeCount", -1), 0);
    // The marker tells later starts that an index has been stored. The index itself could not
    // serve for that, since 0 is a valid choice.
    EXPECT_EQ(PlayerPrefs::GetInt("CharacterProfilegrabSpeedData"), 1);
    EXPECT_EQ(creature->currentLevelCount, 1);
    EXPECT_EQ(Sounds("upgrade"), 0);  // the application at scene start is silent
    EXPECT_FALSE(upgrade->isPlaying());
    EXPECT_EQ(tutorial->currentStep, 0);

    Destroy(first->gameObject());
    host.Step();
    // The marker is already set, so the stored 0 wins over the configured 6 and the level number
    // stays 1.
    MakeCharacter(6);  // a later change of the scene's index has no effect on this device
    EXPECT_EQ(creature->currentLevelCount, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CharacterProfileCharcterUpGradeCount"), 0);

    MakeCharacter(6, "RaceCharacterProfile");  // another object name keeps its own entries
    EXPECT_EQ(PlayerPrefs::GetInt("RaceCharacterProfileCharcterUpGradeCount"), 6);
}

TEST_F(Profiles, CharacterPurchaseAtHome) {
    auto* profile = MakeCharacter(0);
    ClearFeedback();
    // An index counts from zero, so buying index 4 shows level number 5. At Home it takes effect
    // at once, with the effect and sound that the scene start leaves out.
    profile->UpgradeThisProfile(4);
    EXPECT_EQ(ModelName(), "Spider05");
    EXPECT_EQ(levelText->text, "05");
    EXPECT_TRUE(upgrade->isPlaying());
    EXPECT_EQ(Sounds("upgrade"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CharacterProfileCharcterUpGradeCount"), 4);
    EXPECT_EQ(tutorial->currentStep, 1);  // "DinoUpgrade" reported

    Destroy(profile->gameObject());
    host.Step();
    MakeCharacter(0);  // the next scene start begins there
    EXPECT_EQ(creature->currentLevelCount, 5);
}

TEST_F(Profiles, TestingLevelIsShownButNeverStored) {
    PlayerPrefs::SetInt("CharacterProfilegrabSpeedData", 1);
    PlayerPrefs::SetInt("CharacterProfileCharcterUpGradeCount", 2);
    {
        BuildScope scope;
        auto* p = GameObject::Create("CharacterProfile")->AddComponent<CharacterUpgrade>();
        // The testing level replaces the stored one on screen but must not overwrite it, or a
        // trial run would change the player's progress.
        p->isTesting = true;
        p->testSpiderLevel = SpiderLevel10;
    }
    host.Step();
    EXPECT_EQ(levelText->text, "10");
    EXPECT_EQ(PlayerPrefs::GetInt("CharacterProfileCharcterUpGradeCount"), 2);
}

TEST_F(Profiles, DamagedStoredLevelReadsAsZero) {
    PlayerPrefs::SetInt("CharacterProfilegrabSpeedData", 1);
    PlayerPrefs::SetInt("CharacterProfileCharcterUpGradeCount", -7);
    LogCapture log;
    MakeCharacter(3);
    // The negative index becomes 0, which is level number 1. The configured 3 is not used as a
    // substitute, and the warning names the damaged key.
    EXPECT_EQ(creature->currentLevelCount, 1);
    EXPECT_EQ(levelText->text, "01");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "CharacterProfileCharcterUpGradeCount"));
}

TEST_F(Profiles, SpeedStoredOnceAndAnIndexPastTheSheet) {
    PlayerPrefs::SetInt("SpeedProfilemoveSpeedData", 1);
    PlayerPrefs::SetInt("SpeedProfilemoveSpeed", 7);
    auto* speed = MakeSpeed(0, {5, 6, 7, 8, 9});
    // The index is kept as stored, and just the lookup is limited: 7 is past the five speeds, so
    // the last one, 9, applies. A longer sheet would make the same index count again.
    EXPECT_EQ(speed->currIndexCount, 7);
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_FLOAT_EQ(speed->currentSpeed, 9);
    EXPECT_FLOAT_EQ(follower->followSpeed, 9);

    auto* fresh = MakeSpeed(2, {5, 6, 7}, "RaceSpeedProfile");
    EXPECT_EQ(PlayerPrefs::GetInt("RaceSpeedProfilemoveSpeed"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("RaceSpeedProfilemoveSpeedData"), 1);
    EXPECT_FLOAT_EQ(fresh->currentSpeed, 0);  // nothing looked up before a run or a purchase
}

TEST_F(Profiles, TapToPlayAppliesTheSpeedQuietly) {
    PlayerPrefs::SetInt("SpeedProfilemoveSpeedData", 1);
    PlayerPrefs::SetInt("SpeedProfilemoveSpeed", 2);
    auto* speed = MakeSpeed(0, {5, 6, 7, 8});
    ClearFeedback();
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    // Starting a run applies index 2, a speed of 7, with a vibration but without the sound or
    // particles of a purchase.
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_EQ(Sounds("speed"), 0);
    EXPECT_FALSE(speed->speedUpgrade->isPlaying());
    EXPECT_FLOAT_EQ(follower->followSpeed, 7);
    // Makes the speed step the current one, so that a wrong "DinoSpeed" report would move the
    // tutorial on.
    tutorial->currentStep = 1;
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_EQ(tutorial->currentStep, 1);  // no "DinoSpeed" during a run

    // A revive raises Gameplay again: the speed is applied once more.
    follower->followSpeed = 0;
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_FLOAT_EQ(follower->followSpeed, 7);
    // Gameplay was raised three times since the feedback was cleared, with one vibration each.
    EXPECT_EQ(Vibrations(), 3);
}

TEST_F(Profiles, SpeedPurchaseAtHome) {
    auto* speed = MakeSpeed(0, {5, 6, 7, 8});
    // A speed that is not in the sheet, so it would show if the purchase touched the follower.
    follower->followSpeed = 3;
    tutorial->currentStep = 1;
    ClearFeedback();
    speed->UpgradeThisProfile(1);
    EXPECT_EQ(tutorial->currentStep, 2);  // "DinoSpeed" reported
    EXPECT_EQ(Sounds("speed"), 1);
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_TRUE(speed->speedUpgrade->isPlaying());
    EXPECT_EQ(PlayerPrefs::GetInt("SpeedProfilemoveSpeed"), 1);
    EXPECT_FLOAT_EQ(speed->currentSpeed, 6);
    EXPECT_FLOAT_EQ(follower->followSpeed, 3);  // changes only when the next run starts
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_FLOAT_EQ(follower->followSpeed, 6);
}

TEST_F(Profiles, SpeedWithoutASheetIsAnError) {
    LogCapture log;
    MoveSpeedUpgrade* p = nullptr;
    {
        BuildScope scope;
        p = GameObject::Create("SpeedProfile")->AddComponent<MoveSpeedUpgrade>();
    }
    // The profile starts without a sheet, and the lookup at the start of the run then reports the
    // error and leaves the speed at 0.
    host.Step();
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_FLOAT_EQ(p->currentSpeed, 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "has no speed sheet"));
}
