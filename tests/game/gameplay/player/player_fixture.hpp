// A small gameplay scene around the player creature: state machine, reference holder, level
// panel bar, sound and haptics, camera states, model factory, creature and run controller.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/player_sheets.hpp"
#include "content/templates/creatures.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/player/spider_upgrade_manager.hpp"
#include "platform/animator.hpp"
#include "platform/camera_rig.hpp"
#include "platform/host.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/spline_follower.hpp"
#include "platform/time.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace testing_support {

// Tests derive from this class and use its pointers directly. SetUp builds the whole scene, runs
// one frame and then detaches the panels' handlers for level ends, so that sounds and vibrations
// counted later come from the player code.
class PlayerScene : public ::testing::Test {
protected:
    // Declared first, so it exists before the other members and is destroyed after them.
    platform::Host host;
    content::PlayerSheets sheets;
    // This and the raw pointers below are borrowed: the objects belong to the scene, and the
    // pointers are set only once SetUp has run.
    GameManagers* state = nullptr;
    RefrenceManager* refs = nullptr;
    platform::Image* bar = nullptr;
    SoundHandler* sound = nullptr;
    platform::AudioSource* effects = nullptr;
    CameraSateController* cams = nullptr;
    platform::VirtualCamera* runCam = nullptr;
    Marrowind::SpiderHandler* creature = nullptr;
    platform::Text* levelText = nullptr;
    platform::GameObject* badge = nullptr;
    platform::ParticleSystem* death = nullptr;
    platform::ParticleSystem* upgrade = nullptr;
    platform::SphereCollider* magnet = nullptr;
    platform::GameObject* magnetRadius = nullptr;
    SpiderController* controller = nullptr;
    platform::Rigidbody* body = nullptr;
    platform::BoxCollider* collider = nullptr;
    platform::SplineFollower* follower = nullptr;
    platform::Animator* rig = nullptr;
    // Shared with the controller's behaviour list, so a test can inspect or change the very
    // objects the controller is running.
    std::shared_ptr<Movement> steering = std::make_shared<Movement>();
    std::shared_ptr<FreePlay> walking = std::make_shared<FreePlay>();

    void SetUp() override {
        using namespace platform;
        // Templates come before the sheets, because the creature sheet looks its models up by
        // template name and would fail to load without them.
        Templates::Clear();
        content::RegisterCreatureTemplates();
        sheets = content::LoadPlayerSheets(CRITTER_CONTENT_DIR);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a sheet missing.
        ASSERT_TRUE(sheets.complete());
        // The vibration record is process-wide and may still hold calls from an earlier test.
        Haptics::Clear();
        {
            // All objects are created and wired inside this scope; the first frame runs only after
            // it has closed, so nothing is stepped half connected.
            BuildScope scope;
            state = GameObject::Create("GameManagers")->AddComponent<GameManagers>();

            auto* factory = GameObject::Create("SpiderUpgradeManager")->AddComponent<SpiderUpgradeManager>();
            factory->profiles = sheets.creatureModels;

            GameObject* soundGo = GameObject::Create("SoundHandler");
            sound = soundGo->AddComponent<SoundHandler>();
            effects = soundGo->AddComponent<AudioSource>();
            sound->effectSource = effects;
            // Sounds finds clips by these names, so a test has to ask for "upgrade", "hurdle" or
            // "speed".
            sound->upGradeClip = AudioClip::Create("upgrade", 0.5f);
            sound->hurdleClip = AudioClip::Create("hurdle", 0.5f);
            sound->SpeedUpGradeClip = AudioClip::Create("speed", 0.5f);
            // Vibration is switched on explicitly, as the tests count the calls that come through.
            GameObject::Create("Haptics")->AddComponent<ViberationManager>()->canVibrate = true;

            cams = GameObject::Create("CameraStates")->AddComponent<CameraSateController>();
            runCam = GameObject::Create("vCamGamePlay")->AddComponent<VirtualCamera>();
            cams->vCamGamePlay = runCam;
            cams->myNoiseProfile = NoiseProfile{"Shake", 1, 1};
            // Gives the rig four states, each reached by a trigger of its own, so a test can tell
            // from the current state which trigger was fired.
            rig = GameObject::Create("CameraRig")->AddComponent<Animator>(
                AnimatorController::TriggerPerState("Rig", {"GamePlay", "EndPointCam", "Fight", "FreePlay"}));

            auto* ui = GameObject::Create("UIHandler")->AddComponent<Marrowind::UIHandler>();
            bar = GameObject::Create("ProgressBar", ui->transform())->AddComponent<Image>();
            // Starts the bar empty, so any fill seen later was put there by the code under test.
            bar->set_fillAmount(0);
            ui->progressionBar = bar;

            // The follower carries the run object; the controller sits on it, the creature below.
            GameObject* runner = GameObject::Create("Runner");
            follower = runner->AddComponent<SplineFollower>();
            GameObject* player = GameObject::Create("Player", runner->transform());
            body = player->AddComponent<Rigidbody>();
            // The scene has no ground, so with gravity on the body would drop away during the run.
            body->useGravity = false;
            collider = player->AddComponent<BoxCollider>();
            GameObject* spider = GameObject::Create("Spider", player->transform());
            spider->transform()->SetLocalPosition({0, 0, 0});
            creature = spider->AddComponent<Marrowind::SpiderHandler>();
            creature->insectHolder = GameObject::Create("InsectHolder", spider->transform())->transform();
            badge = GameObject::Create("LevelCanvus", spider->transform());
            levelText = GameObject::Create("LevelText", badge->transform())->AddComponent<Text>();
            creature->levelCanvus = badge;
            creature->levelText = levelText;
            creature->sPiderCanvusDataSheet = sheets.badgePositions;
            death = GameObject::Create("Death", spider->transform())->AddComponent<ParticleSystem>();
            // Neither particle system may start by itself; one found playing was then started by
            // the creature.
            death->playOnAwake = false;
            creature->deathParticle = death;
            upgrade = GameObject::Create("Upgrade", spider->transform())->AddComponent<ParticleSystem>();
            upgrade->playOnAwake = false;
            creature->upGrade = upgrade;
            magnetRadius = GameObject::Create("MagnetRadius", spider->transform());
            // The magnet starts fully off, its radius object hidden and its collider disabled, so
            // that switching it on can be observed.
            magnetRadius->SetActive(false);
            magnet = spider->AddComponent<SphereCollider>();
            // A trigger reports overlaps without pushing the bodies that touch it.
            magnet->isTrigger = true;
            magnet->set_enabled(false);
            creature->Magnet_Radius = magnetRadius;
            creature->magnet_collider = magnet;

            controller = player->AddComponent<SpiderController>();
            // The order matters to code that picks a behaviour by position: steering is first,
            // walking second.
            controller->spiderBehaviours = {steering, walking};
            controller->spiderHandler = creature;
            controller->splineMove = follower;
            controller->cameraRigAnimator = rig;

            // Created last, since it is handed components made above; ui() also finds the panels
            // through it.
            refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
            refs->uiManager = ui;
            refs->spiderHandler = creature;
            refs->spiderController = controller;
            refs->cameraSateController = cams;
        }
        host.Step();
        // The panels' own end feedback (their vibration and routines) is not what these tests count.
        Marrowind::UIHandler* panels = refs->uiManager.get();
        // These removals follow the first frame on purpose: an unsubscribe made before the panels
        // had subscribed would remove nothing, and their end routines would add vibrations to the
        // counts.
        GameManagers::onLevelComplete.Unsubscribe(panels, &Marrowind::UIHandler::OnLevelComplete);
        GameManagers::onLevelFail.Unsubscribe(panels, &Marrowind::UIHandler::LevelFail);
        GameManagers::onFreePlay.Unsubscribe(panels, &Marrowind::UIHandler::FreePlay);
    }

    // Only the global template registry needs clearing here; the scene goes with the host member.
    void TearDown() override { platform::Templates::Clear(); }

    // Game seconds under the default frame length.
    void RunGameSeconds(double seconds) {
        // The target is on the scaled clock, so a test that sets the time scale to 0 must restore
        // it before calling this. The slack of 1e-6 absorbs rounding in the summed frame times.
        const double end = platform::Time::time + seconds;
        host.RunUntil([&] { return platform::Time::time >= end - 1e-6; });
    }
    // Lets every running bar ease finish.
    void Settle() { RunGameSeconds(0.2); }

    // Counts exact name matches since the log was last cleared.
    int Sounds(const std::string& clip) const {
        const auto& log = effects->playLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& r) { return r.clip == clip; }));
    }
    Marrowind::UIHandler* ui() const { return refs->uiManager.get(); }
    // Counts calls of whatever kind; a test that cares about the type of vibration has to read the
    // record itself.
    int Vibrations() const { return static_cast<int>(platform::Haptics::calls().size()); }
    // An empty string stands for a creature without a model, so tests can compare names without a
    // null check.
    std::string ModelName() const {
        platform::GameObject* m = creature->PlayerInsect();
        return m ? m->name() : "";
    }
    // Takes the number as displayed, counted from 1, while the enum starts at 0: number 1 becomes
    // value 0. The change goes through the creature's own update, so any feedback that causes is
    // counted too unless it is cleared afterwards.
    void SetLevelNumber(int number) { creature->UpdateCharacter(static_cast<SpiderLevel>(number - 1)); }
    // Called between preparing a test and the action it checks, so that Sounds and Vibrations
    // start again from 0.
    void ClearFeedback() {
        effects->ClearLog();
        platform::Haptics::Clear();
    }
};

}  // namespace testing_support
