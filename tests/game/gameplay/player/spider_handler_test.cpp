/*
 * Exercises the creature's level, model, badge and progress bar as eats, hurts, gates, purchases
 * and pickups change them. UpdateBar moves a stored value at once and lets the visible bar ease
 * after it; the level check waits for the ease to end, which is why tests call Settle before they
 * look at levels. The level is kept twice, as a number counted from one and as an enum value
 * counted from zero, and the two part only when a hurt at level one brings the number to 0. The
 * remaining tests cover timed boosts, feedback tweens, event lifetimes and absent data.
 */
#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "player_fixture.hpp"
#include "support/scene_switch.hpp"

using namespace platform;
using Marrowind::SpiderHandler;

namespace {

class Creature : public testing_support::PlayerScene {};

}  // namespace

TEST_F(Creature, ModelChangeKeepsTheLevelPairAndTheBadge) {
    // The number is the enum value plus one. Past the twelfth model the last one is reused while
    // the badge goes on counting: value 30 gives Spider12 with the text 31.
    struct Case { int level; const char* model; const char* badgeText; } cases[] = {
        {0, "Spider01", "01"}, {8, "Spider09", "09"}, {9, "Spider10", "10"}, {11, "Spider12", "12"}, {30, "Spider12", "31"},
    };
    const auto& positions = sheets.badgePositions->canvasPosition;
    for (auto c : cases) {
        creature->UpdateCharacter(static_cast<SpiderLevel>(c.level));
        EXPECT_EQ(creature->currentLevelCount, c.level + 1);
        EXPECT_EQ(creature->currentSpiderLevel, c.level);
        EXPECT_EQ(ModelName(), c.model);
        EXPECT_EQ(levelText->text, c.badgeText);
        // Badge positions are clamped to the last entry in the same way, so a high level still has
        // a place for its badge.
        const std::size_t i = std::min<std::size_t>(c.level, positions.size() - 1);
        EXPECT_EQ(badge->transform()->localPosition(), positions[i]) << c.level;
        EXPECT_EQ(creature->PlayerInsect()->transform()->parent(), creature->insectHolder.get());
    }
    // Replaced models are removed with a delay, so the holder is counted after one more step.
    host.Step();
    // Old models are gone: only the current one stays under the holder.
    EXPECT_EQ(creature->insectHolder->childCount(), 1);
}

TEST_F(Creature, LevelOneHurtFailsWithTheBadgeStillReadingOne) {
    SetLevelNumber(1);
    ClearFeedback();
    LogCapture log;
    creature->UpdateBar(-0.25f);
    EXPECT_EQ(GameManagers::gameState, GameState::Home);  // the check waits for the bar's ease
    Settle();
    EXPECT_EQ(GameManagers::gameState, GameState::Fail);
    EXPECT_TRUE(log.contains(LogLevel::Info, "fail"));
    // From an empty bar at level one there is no level to give back, so the number drops to 0 and
    // the run fails. The enum has no value below SpiderLevel1, so it and the badge stay there.
    EXPECT_EQ(creature->currentLevelCount, 0);
    EXPECT_EQ(creature->currentSpiderLevel, SpiderLevel1);
    EXPECT_EQ(levelText->text, "01");
    EXPECT_EQ(Sounds("hurdle"), 1);
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_FALSE(creature->PlayerInsect()->activeSelf());
}

TEST_F(Creature, RevivedFromLevelZeroFailsAgainSilentlyOrLevelsUpOnFourEats) {
    SetLevelNumber(1);
    creature->UpdateBar(-0.25f);
    Settle();
    ASSERT_EQ(creature->currentLevelCount, 0);
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    ClearFeedback();

    creature->UpdateBar(-0.25f);
    Settle();
    EXPECT_EQ(GameManagers::gameState, GameState::Fail);
    // The number is already 0, so this failure repeats the state change without the hurdle sound
    // or the vibration.
    EXPECT_EQ(Sounds("hurdle"), 0);
    EXPECT_EQ(Vibrations(), 0);

    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    // Four eats of 0.25 fill the bar from 0 to 1, which raises the number from 0 to 1. The model
    // stays Spider01, since it already stood for level one.
    for (int i = 0; i < 4; ++i) {
        creature->UpdateBar(0.25f);
        Settle();
    }
    EXPECT_EQ(creature->currentLevelCount, 1);
    EXPECT_EQ(ModelName(), "Spider01");
    EXPECT_FLOAT_EQ(creature->barValue(), 0.0f);
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
}

TEST_F(Creature, LevelFiveHurtLevelsDownWithTheBarAtNinetyNine) {
    SetLevelNumber(5);
    ClearFeedback();
    creature->UpdateBar(-0.25f);
    Settle();
    EXPECT_EQ(creature->currentLevelCount, 4);
    EXPECT_EQ(creature->currentSpiderLevel, SpiderLevel4);
    EXPECT_EQ(ModelName(), "Spider04");
    EXPECT_EQ(levelText->text, "04");
    // After a level down the bar restarts just short of full, not at 0, so a single mistake can be
    // made good quickly.
    EXPECT_FLOAT_EQ(creature->barValue(), 0.99f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.99f);
    EXPECT_EQ(effects->playLog().size(), 0u);

    // 0.99 plus 0.25 passes 1, which gives the level back. The surplus of 0.24 is dropped and the
    // new level starts at 0.
    creature->UpdateBar(0.25f);  // one eat brings level number 5 back
    Settle();
    EXPECT_EQ(creature->currentLevelCount, 5);
    EXPECT_EQ(levelText->text, "05");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_EQ(Sounds("upgrade"), 1);
    EXPECT_EQ(Vibrations(), 1);
}

TEST_F(Creature, AHurtAfterALevelDownLeavesSeventyFour) {
    SetLevelNumber(5);
    creature->UpdateBar(-0.25f);
    Settle();
    creature->UpdateBar(-0.25f);
    Settle();
    EXPECT_EQ(creature->currentLevelCount, 4);
    // 0.99 less 0.25 is 0.74. This second hurt stays above zero, so it costs no further level.
    EXPECT_FLOAT_EQ(creature->barValue(), 0.74f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.74f);
}

TEST_F(Creature, QuickEatsInARowAreNotLostBetweenEases) {
    SetLevelNumber(2);
    creature->UpdateBar(0.25f);
    creature->UpdateBar(0.25f);
    Settle();
    ASSERT_FLOAT_EQ(creature->barValue(), 0.5f);

    creature->UpdateBar(0.25f);
    // The second eat lands while the bar is still easing. It must add to the stored value, 0.5 +
    // 0.25 + 0.25 = 1, since adding to the half-moved fill would fall short of the level up.
    RunGameSeconds(0.05);
    creature->UpdateBar(0.25f);
    Settle();
    EXPECT_EQ(creature->currentLevelCount, 3);
    EXPECT_FLOAT_EQ(creature->barValue(), 0.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);

    // A hurt and an eat in quick succession leave the bar where it was, with no level change.
    creature->UpdateBar(0.25f);
    Settle();
    // The stored value goes from 0.25 to 0 and back before the ease ends. The check sees the final
    // value, so passing through 0 costs no level.
    creature->UpdateBar(-0.25f);
    creature->UpdateBar(0.25f);
    Settle();
    EXPECT_EQ(creature->currentLevelCount, 3);
    EXPECT_FLOAT_EQ(creature->barValue(), 0.25f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
}

TEST_F(Creature, GateResults) {
    SetLevelNumber(7);
    creature->UpdateBar(0.5f);
    Settle();
    ClearFeedback();
    // A gate's result is the new level number itself, not a change to it: 7 becomes 3, and the
    // half-full bar is emptied. The upgrade sound and effect play even though the level fell.
    creature->ChangeCharacterOnGate(3);
    EXPECT_EQ(creature->currentLevelCount, 3);
    EXPECT_EQ(ModelName(), "Spider03");
    EXPECT_FLOAT_EQ(creature->barValue(), 0.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_TRUE(upgrade->isPlaying());
    EXPECT_EQ(Sounds("upgrade"), 1);
    EXPECT_EQ(Vibrations(), 0);

    // Zero and negative results fail the run and leave the level at 3, so a revive can go on with
    // it.
    for (int result : {0, -4}) {
        // The failure in the previous pass hid the model and ended the run, so both are put back
        // before the next result.
        GameManagers::changeGameState.Invoke(GameState::Gameplay);
        creature->PlayerInsect()->SetActive(true);
        ClearFeedback();
        creature->ChangeCharacterOnGate(result);
        EXPECT_EQ(GameManagers::gameState, GameState::Fail) << result;
        EXPECT_EQ(creature->currentLevelCount, 3);
        EXPECT_EQ(levelText->text, "03");
        EXPECT_TRUE(death->isPlaying());
        EXPECT_TRUE(runCam->hasNoise());
        EXPECT_EQ(Sounds("hurdle"), 1);
        EXPECT_EQ(Vibrations(), 1);
        EXPECT_FALSE(creature->PlayerInsect()->activeSelf());
        // The camera shake is on when the gate fails and must have switched itself off within 0.6
        // seconds.
        RunGameSeconds(0.6);
        EXPECT_FALSE(runCam->hasNoise());
    }
}

TEST_F(Creature, AGateWhileTheBarEasesCancelsThePendingCheck) {
    SetLevelNumber(4);
    creature->UpdateBar(0.25f);
    // The gate has to cancel the check that the eat left waiting. If it still ran, it would judge
    // the new level by a bar that has just been reset to 0.
    creature->ChangeCharacterOnGate(2);  // bar := 0 before the eat's ease has finished
    Settle();
    EXPECT_EQ(creature->currentLevelCount, 2);  // no level-down from the reset bar
    EXPECT_NE(GameManagers::gameState, GameState::Fail);
}

TEST_F(Creature, ModelsSwappedDuringARunWalk) {
    SetLevelNumber(3);
    EXPECT_FALSE(creature->currentAnimator->IsTriggerSet("Walk"));
    EXPECT_TRUE(creature->currentAnimator->IsInState("Idle"));
    // Each new model brings its own animator, which starts in Idle. Before a run that is right,
    // but a model built during one must be told to walk, or it would slide along in its idle pose.
    creature->ChangeCharcterThroughStore(5);  // a store pick at Home stays idle
    EXPECT_EQ(ModelName(), "Spider06");
    EXPECT_TRUE(creature->currentAnimator->IsInState("Idle"));

    GameManagers::changeGameState.Invoke(GameState::Gameplay);  // "Walk" from OnGameStrat
    EXPECT_TRUE(creature->currentAnimator->IsInState("Walk"));
    creature->ChangeCharcterThroughStore(7);
    EXPECT_TRUE(creature->currentAnimator->IsInState("Walk"));
}

TEST_F(Creature, HubPickupRaisesOneLevel) {
    SetLevelNumber(4);
    ClearFeedback();
    // Raises the number by one, from 4 to 5, with the same sound and vibration as a level gained
    // by eating.
    creature->UpGradeInFreePlay();
    EXPECT_EQ(creature->currentLevelCount, 5);
    EXPECT_EQ(levelText->text, "05");
    EXPECT_EQ(Sounds("upgrade"), 1);
    EXPECT_EQ(Vibrations(), 1);
}

TEST_F(Creature, UpgradeEventsGoWithTheirScene) {
    std::vector<int> heard;
    // The event is static and outlives the scene, so the subscription is tied to an object in it
    // and ends when that object goes.
    SpiderHandler::onCHaracterUpgrade.Subscribe(refs, [&](SpiderLevel l) { heard.push_back(l); });
    SetLevelNumber(6);
    creature->ApplySHield();
    creature->ResetApplySHield();
    creature->ApplySpecialBooster();
    creature->ResetSpecialBooster();
    // One call comes from setting the level and one from each of the four boost methods. All pass
    // the current enum value, 5 for level number 6, so listeners must accept repeats of the same
    // level.
    EXPECT_EQ(heard, (std::vector<int>{5, 5, 5, 5, 5}));

    testing_support::SwitchToEmptyScene(host);
    EXPECT_FALSE(SpiderHandler::onCHaracterUpgrade.HasSubscribers());
}

TEST_F(Creature, OverlappingMagnetsEndFifteenSecondsAfterTheFirst) {
    creature->Magnetacive();
    EXPECT_TRUE(creature->ismagnet);
    EXPECT_TRUE(magnet->enabled());
    EXPECT_TRUE(magnetRadius->activeSelf());
    RunGameSeconds(10);
    creature->Magnetacive();
    // At 14.9 seconds after the first call the magnet is still on, and 0.2 later it is off. The
    // second call at 10 seconds does not extend the time.
    RunGameSeconds(4.9);
    EXPECT_TRUE(creature->ismagnet);
    RunGameSeconds(0.2);
    EXPECT_FALSE(creature->ismagnet);
    EXPECT_FALSE(magnet->enabled());
    EXPECT_FALSE(magnetRadius->activeSelf());
}

TEST_F(Creature, AMissingFactoryOrSheetIsAnErrorNotACrash) {
    // The factory is reached through its static instance, so removing its object and stepping once
    // leaves the creature with none to ask for models.
    Destroy(SpiderUpgradeManager::instance->gameObject());
    host.Step();
    LogCapture log;
    creature->UpdateCharacter(SpiderLevel3);
    EXPECT_EQ(creature->PlayerInsect(), nullptr);
    // The level still changes when no model can be built, so progress does not depend on the
    // visuals.
    EXPECT_EQ(creature->currentLevelCount, 3);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no creature model factory"));

    creature->sPiderCanvusDataSheet = std::make_shared<SPiderCanvusData>();
    creature->SetLevelCanvus(0);  // a badge number of 0 with an empty sheet
    // The text is written even without a position to move the badge to.
    EXPECT_EQ(levelText->text, "00");
    EXPECT_TRUE(log.contains(LogLevel::Error, "badge position sheet is empty"));
}

TEST_F(Creature, FeedbackTweensRestartByTheirIds) {
    auto make = [&](const char* objectName, std::vector<const char*> ids) {
        GameObject* go = GameObject::Create(objectName, creature->transform());
        for (const char* id : ids) {
            auto* t = go->AddComponent<TweenAnimation>();
            t->id = id;
            // Nothing plays by itself, so a playing tween can only be one that a feedback method
            // restarted.
            t->autoPlay = false;
            t->animationType = TweenAnimationType::PunchScale;
            t->endValueV3 = {0.2f, 0.2f, 0.2f};
            t->duration = 0.3f;
        }
        return go;
    };
    GameObject* popUp = make("PopUp", {"Spin", "Pop"});
    // The ids are crossed with the object names on purpose: SpinSpider restarts "Spin" on the
    // pop-up object and PopSpider restarts "Pop" on the spin object. Each object also carries a
    // second id that must stay still.
    GameObject* spin = make("Spin", {"Pop", "Hit"});
    GameObject* shake = make("Shake", {"Hit", "Spin"});
    GameObject* barTween = make("BarTween", {"Rotate"});
    creature->popUpCharacter = popUp->GetComponent<TweenAnimation>();
    creature->spinCharacter = spin->GetComponent<TweenAnimation>();
    creature->shakeCharacter = shake->GetComponent<TweenAnimation>();
    ui()->barSprite = barTween->GetComponent<TweenAnimation>();
    host.Step();

    auto playing = [](GameObject* go) {
        std::vector<bool> out;
        for (auto* t : go->GetComponents<TweenAnimation>()) out.push_back(t->tween().IsPlaying());
        return out;
    };
    creature->SpinSpider();
    EXPECT_EQ(playing(popUp), (std::vector<bool>{true, false}));
    creature->PopSpider();
    EXPECT_EQ(playing(spin), (std::vector<bool>{true, false}));
    creature->HitSpider();
    // Shake also holds a "Spin" tween. It is still idle after SpinSpider, so a restart reaches the
    // matching id on its own object and not everywhere.
    EXPECT_EQ(playing(shake), (std::vector<bool>{true, false}));
    creature->UpdateBar(0.25f);
    EXPECT_EQ(playing(barTween), (std::vector<bool>{true}));
}
