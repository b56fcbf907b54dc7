#include "content/scenes/main_level_scene.hpp"

#include <map>
#include <memory>

#include "content/templates/collectables.hpp"
#include "game/core/framework/empty_behaviours.hpp"
#include "content/templates/creature_store.hpp"
#include "content/templates/creatures.hpp"
#include "content/templates/home_screen.hpp"
#include "content/templates/hub.hpp"
#include "content/scenes/bonus_scenes.hpp"
#include "content/scenes/scene_parts.hpp"
#include "content/templates/level_end.hpp"
#include "content/templates/level_panel_buttons.hpp"
#include "content/templates/meta_castle.hpp"
#include "content/templates/reward_panels.hpp"
#include "content/templates/run_enemies.hpp"
#include "content/templates/track_objects.hpp"
#include "content/templates/tutorial_steps.hpp"
#include "content/templates/ui_blocks.hpp"
#include "game/core/services/icons_animator.hpp"
#include "game/core/services/internet_checker.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/complete_panel.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/fail_panel.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/level_no.hpp"
#include "game/gameplay/level/cash_animator.hpp"
#include "game/gameplay/level/meta_manager.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/progression_system.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/level/shadow_setting.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/player/input_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/player/spider_upgrade_manager.hpp"
#include "game/gameplay/player/upgrade_profile.hpp"
#include "game/meta/meta_holder.hpp"
#include "game/meta/spider_store_handler.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/camera_rig.hpp"
#include "platform/json_file.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/rendering.hpp"
#include "platform/scene.hpp"
#include "platform/spline_follower.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"
#include "platform/statics.hpp"

namespace content {

using namespace platform;

namespace {

using namespace scene_parts;
using ui_blocks::CaptionedButton;
using ui_blocks::Picture;
using ui_blocks::Punch;
using ui_blocks::Stretch;

// What the scene's editor would hold: the shadows, the race's offset, where the hub lies.
constexpr float kRunShadowDistance = 40.0f;
constexpr float kHubShadowDistance = 80.0f;
// The race after every third main-level load; the hub's ground beside the track's first stretch.
constexpr int kRaceLevelOffset = 3;
constexpr Vector3 kHubAt{60, 0, 120};

struct LevelParts {
    Marrowind::LevelHandler* loader = nullptr;
    TrackSceneParts track;
};

// The level loader with one track root per level file, the end point with the scene's boost
// parts, and the shadow setting of the run and the hub.
LevelParts BuildLevel(const PlayerParts& player, const MainLevelContent& content) {
    LevelParts l;
    l.loader = GameObject::Create("LevelHandler")->AddComponent<Marrowind::LevelHandler>();
    l.loader->resourceLocation = content.catalog.resourceLocation;
    GameObject* tracks = FillLevelRows(l.loader, content.catalog, player.follower);
    // Left on the tracks' root by the level's authors; they do nothing.
    tracks->AddComponent<NewBehaviourScript>();
    tracks->AddComponent<NewBehaviourScript1>();
    tracks->AddComponent<NewBehaviourScript2>();
    GameObject* endPoint = GameObject::Create("EndPoint");
    l.loader->endPointPrefeb = endPoint->transform();
    l.track = BuildTrackSceneParts(endPoint, player.creature);

    auto* shadows = GameObject::Create("ShadowSetting")->AddComponent<Marrowind::ShadowSetting>();
    shadows->shadownDistance = kRunShadowDistance;
    shadows->FreePlayshadownDistance = kHubShadowDistance;
    return l;
}

struct LevelEnd {
    SceneHandler* scenes = nullptr;
    ClaimHandler* claim = nullptr;
    Marrowind::PlayerShifting* shifting = nullptr;
    Marrowind::ProgressionSystem* skins = nullptr;
    GameObject* hubArea = nullptr;
};

// What a level's end leads to: the scene switcher with the race counter, the complete panel's
// bonus bar with its claim and the countdown to its "no thanks", the skin bar, the fail panel's
// buttons, and the walk into the hub beside the track with its next button.
LevelEnd BuildLevelEnd(const Panels& panels, const EndFigures& end, const PlayerParts& player,
                       const LevelParts& level, Vostrel::ParticleSystem::ParticleManager* particles,
                       GameObject* canvas, const MainLevelContent& content) {
    LevelEnd e;
    AddBossDeathPuff(particles);
    e.scenes = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
    e.scenes->raceLevelOffSet = kRaceLevelOffset;
    e.scenes->privacyPolicyUrl = content.privacyPolicyUrl;
    e.claim = GameObject::Create("ClaimHandler")->AddComponent<ClaimHandler>();
    e.claim->completePanel = end.complete;
    const BonusBarParts bar = BuildBonusBar(panels.complete, false);
    BuildClaimCountdown(panels.complete, bar.claim->gameObject(), e.claim);
    BindFailPanelButtons(panels.fail, player.controller, e.scenes, kMainLevelSceneIndex);
    e.skins = BuildSkinBar(panels.complete);
    panels.ui->haveProgressionSystem = true;
    const HubParts hub = BuildHubArrival(player.controller, level.track.endPoint, canvas, e.scenes, kHubAt);
    e.shifting = hub.shifting;
    e.claim->playerShifting = hub.shifting;
    e.hubArea = hub.area;
    return e;
}

RefrenceManager* BuildReferences(const CameraParts& cams, const Panels& panels, const PlayerParts& player,
                                 const LevelParts& level, const LevelEnd& end) {
    auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
    refs->mainCam = cams.camera;
    refs->levelHandler = level.loader;
    refs->uiManager = panels.ui;
    refs->spiderController = player.controller;
    refs->spiderHandler = player.creature;
    refs->cameraSateController = cams.states;
    refs->progressionSystem = end.skins;
    refs->playerShifting = end.shifting;
    refs->sceneHandler = end.scenes;
    refs->claimHandler = end.claim;
    refs->shieldBoost = level.track.shield;
    return refs;
}

// The diamond wallet, its HUD on the run's HUD, and the castle screen it opens (hidden).
Marrowind::MetaManager* BuildDiamondWallet(const Hud& hud, const PlayerParts& player, RefrenceManager* refs) {
    auto* diamonds = GameObject::Create("CashAnimator")->AddComponent<Marrowind::CashAnimator>();
    diamonds->diamondText = hud.diamondCounter;
    diamonds->uiDiamondSpawnPos = hud.diamondImage->transform();
    diamonds->screenDiamond = Templates::Find(kDiamondIconTemplate);
    diamonds->cashSpawnPos = player.creature->transform();
    auto* metaWallet = GameObject::Create("MetaManager")->AddComponent<Marrowind::MetaManager>();
    GameObject* castle = Instantiate(Templates::Find(kMetaCastleTemplate));
    metaWallet->metaHolder = castle->GetComponent<MetaHolder>();
    refs->metaManager = metaWallet;
    return metaWallet;
}

Button* HomeButton(const char* name, Transform* parent, float x, float y, const char* caption) {
    return CaptionedButton(name, parent, x, y, caption, kCaptionSize);
}
void ShowOnClick(Button* button, GameObject* shown) {
    Ref<GameObject> target = shown;
    button->onClick.AddPersistentListener(shown, [target] {
        if (GameObject* go = target.alive()) go->SetActive(true);
    });
}

// The home screen on the home panel, drawn over the tap-to-play area so that its buttons take
// their own taps while a tap anywhere else still starts the run. The store sits on the Shop tab,
// the daily reward, the wheel and the ad-paid bonus scenes open from the Bonus tab, and the castle opens from the wallet's
// button on the Home tab.
void BuildHomeScreen(const Panels& panels, Marrowind::MetaManager* wallet, const Profiles& profiles,
                     RefrenceManager* refs) {
    GameObject* screen = Instantiate(Templates::Find(kHomeScreenPath), panels.home->transform());
    BindUpgradeProfiles(screen, profiles.character, profiles.speed);
    Transform* tabs = screen->transform();
    Ref<Marrowind::UIHandler> uiRef = panels.ui;
    for (const char* start : {"HomePanel/StartButtonInit", "HomePanel/StartButtonFinal"}) {
        Transform* t = tabs->Find(start);
        if (!t) continue;
        t->gameObject()->AddComponent<Button>()->onClick.AddPersistentListener(panels.ui, [uiRef] { uiRef->TapToPlay(); });
    }

    GameObject* store = Instantiate(Templates::Find(kCreatureStorePath), tabs->Find("ShopPanel"));
    refs->spiderStoreHandler = store->GetComponent<SpiderStoreHandler>();

    Transform* bonus = tabs->Find("BonusPanel");
    GameObject* daily = Instantiate(Templates::Find(kDailyRewardPanelPath), bonus);
    GameObject* wheel = Instantiate(Templates::Find(kLuckySpinnerPanelPath), bonus);
    daily->SetActive(false);
    wheel->SetActive(false);
    ShowOnClick(HomeButton("DailyRewardButton", bonus, -230, 0, "DAILY REWARD"), daily);
    ShowOnClick(HomeButton("LuckySpinButton", bonus, 230, 0, "LUCKY SPIN"), wheel);
    // A rewarded ad opens a bonus scene straight from the home screen.
    ui_blocks::MakeButton("ShootingAdButton", bonus, -230, -250, refs->claimHandler.get(), &ClaimHandler::OnRewardShooting,
                          "SHOOTING");
    ui_blocks::MakeButton("RaceAdButton", bonus, 230, -250, refs->claimHandler.get(), &ClaimHandler::OnRewardRace, "RACE");
    // Drawn over their open buttons.
    daily->transform()->SetAsLastSibling();
    wheel->transform()->SetAsLastSibling();

    Transform* home = tabs->Find("HomePanel");
    Button* castleButton = HomeButton("CastleButton", home, -380, 250, "CASTLE");
    ui_blocks::MakeButton("PrivacyButton", home, 380, 250, refs->sceneHandler.get(), &SceneHandler::CheckPolicy, "PRIVACY");
    Ref<Marrowind::MetaManager> walletRef = wallet;
    castleButton->onClick.AddPersistentListener(wallet, [walletRef] { walletRef->OpenMeta(); });
    GameObject* hand = Picture("TutorialHand", castleButton->transform(), 0, 0, 80, 80, "hand")->gameObject();
    hand->SetActive(false);
    wallet->tutorialHand = hand;
}

std::string ReadPrivacyAddress(const std::string& path) {
    const json_file::Document doc = json_file::Read(path, "privacy.json");
    if (!doc) {
        Debug::LogError(doc.error);
        return {};
    }
    const nlohmann::json& url = doc.json->is_object() ? doc.json->value("privacyPolicyUrl", nlohmann::json()) : nlohmann::json();
    if (!url.is_string()) {
        Debug::LogError("privacy.json: privacyPolicyUrl: must be the page's web address, a text");
        return {};
    }
    return url.get<std::string>();
}

}  // namespace

MainLevelContent LoadMainLevelContent(const std::string& contentDir) {
    MainLevelContent c;
    RegisterCreatureTemplates();
    RegisterRunEnemyTemplates();
    RegisterLevelEndTemplates();
    RegisterCollectableTemplates();
    RegisterHomeScreenTemplates();
    RegisterCreatureStoreTemplates();
    RegisterMetaCastleTemplates();
    RegisterRewardPanelTemplates();
    RegisterIconTemplates();
    RegisterSwordTemplate();
    RegisterHubTemplates();
    c.player = LoadPlayerSheets(contentDir);
    if (!c.player.creatureModels) c.errors.push_back("creature_models.json could not be read");
    if (!c.player.badgePositions) c.errors.push_back("badge_positions.json could not be read");
    if (!c.player.speeds) c.errors.push_back("speeds.json could not be read");
    auto collectables = Marrowind::CollectableDataSheet::Load(contentDir + "/data/collectables.json");
    if (!collectables) {
        Debug::LogError(collectables.error);
        c.errors.push_back(collectables.error);
    }
    c.levels.creatures = RunCreatureSheet();
    c.levels.collectables = collectables.sheet;
    c.catalog = RegisterLevelTemplates(contentDir + "/levels", c.levels);
    for (const auto& e : c.catalog.errors) c.errors.push_back(e);
    c.bonus = LoadBonusSceneContent(contentDir, c.levels);
    for (const auto& e : c.bonus.errors) c.errors.push_back(e);
    c.privacyPolicyUrl = ReadPrivacyAddress(contentDir + "/data/privacy.json");
    return c;
}

// The scene's parts in the order they are made (the order a scene file would hold them in):
// services first, then what the camera, the canvas and the player need, then what links them.
void RegisterMainLevelScene(const MainLevelContent& content, const std::string& name) {
    // A claim may lead on to a bonus scene, so they come with the main level.
    RegisterBonusScenes(content.bonus, content.player);
    SceneManager::Register(name, kMainLevelSceneIndex, [content] {
        BuildServices();
        BuildWatchdog();
        GameObject::Create("SpiderUpgradeManager")->AddComponent<SpiderUpgradeManager>()->profiles =
            content.player.creatureModels;
        const CameraParts cams = BuildCamera();
        GameObject* canvas = BuildCanvas();
        const Hud hud = BuildHud(canvas->transform());
        const Panels panels = BuildPanels(canvas->transform(), true);
        const EndFigures end = BuildEndPanels(panels);
        BuildCoinWallet(hud, end, canvas->transform(), cams.camera);
        const PlayerParts player = BuildPlayer(cams, content.player);
        const Profiles profiles = BuildProfiles(content.player);
        BuildSwordRing(player.controller->gameObject());
        // Before the level: a wave level's spawner counts on the remaining-enemies bar.
        const RunEnemySceneParts enemies =
            BuildRunEnemySceneParts(player.controller->gameObject(), player.follower, panels.run);
        const LevelParts level = BuildLevel(player, content);
        const LevelEnd levelEnd = BuildLevelEnd(panels, end, player, level, enemies.particles, canvas, content);
        // The hub's bosses, pedestrians, pickup, cages and helicopter on the ground the walk leads to.
        BuildHubContents(levelEnd.hubArea->transform(), player.controller, cams.camera, canvas, panels.hub, levelEnd.scenes);
        RefrenceManager* refs = BuildReferences(cams, panels, player, level, levelEnd);
        Marrowind::MetaManager* wallet = BuildDiamondWallet(hud, player, refs);
        BuildHomeScreen(panels, wallet, profiles, refs);
        BuildTutorial(panels.home);
    });
}

}  // namespace content
