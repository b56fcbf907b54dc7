#include "content/scenes/bonus_scenes.hpp"

#include <string>

#include "content/templates/ui_blocks.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "platform/camera.hpp"
#include "platform/scene.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

namespace content {

using namespace platform;

namespace {

void BuildBonusScene(const char* title, bool canPlay) {
    GameObject::Create("GameManagers")->AddComponent<GameManagers>();
    GameObject::Create("ViberationManager")->AddComponent<ViberationManager>()->canVibrate = true;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* camera = camGo->AddComponent<Camera>();

    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    EnsureEventSystem();

    auto* scenes = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
    auto* start = GameObject::Create("BonusLevelAd")->AddComponent<BonusLevelAd>();
    start->CanPlay = canPlay;

    GameObject* play = ui_blocks::Stretch("PlayPanel", canvasGo->transform());
    ui_blocks::Label("Title", play->transform(), 0, 300, title);
    ui_blocks::Label("Note", play->transform(), 0, 200, "coming soon");
    ui_blocks::MakeButton("PlayButton", play->transform(), 0, -300, start, &BonusLevelAd::InterstitialCalling, "PLAY");
    GameObject* ad = ui_blocks::Stretch("AdPanel", canvasGo->transform());
    ui_blocks::Label("Title", ad->transform(), 0, 300, title);
    ui_blocks::MakeButton("WatchAdButton", ad->transform(), 0, -200, start, &BonusLevelAd::BonusLevelOnAd, "WATCH AD");
    ui_blocks::MakeButton("NoThanksButton", ad->transform(), 0, -350, start, &BonusLevelAd::InterstitialCalling,
                          "NO THANKS");
    start->playPanel = play;
    start->adPanel = ad;

    auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
    refs->mainCam = camera;
    refs->sceneHandler = scenes;
}

}  // namespace

void RegisterBonusScenes() {
    SceneManager::Register(kShootingSceneName, kShootingSceneIndex, [] { BuildBonusScene("SHOOTING LEVEL", true); });
    SceneManager::Register(kRaceSceneName, kRaceSceneIndex, [] { BuildBonusScene("RACE", false); });
}

}  // namespace content
