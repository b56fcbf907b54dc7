#include "content/scenes/main_level_scene.hpp"

#include <map>
#include <memory>

#include "content/templates/collectables.hpp"
#include "content/templates/creature_store.hpp"
#include "content/templates/creatures.hpp"
#include "content/templates/home_screen.hpp"
#include "content/templates/hub.hpp"
#include "content/scenes/bonus_scenes.hpp"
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

using ui_blocks::CaptionedButton;
using ui_blocks::Picture;
using ui_blocks::Punch;
using ui_blocks::Stretch;

// What the scene's editor would hold: the start balance, the clamps, the waits.
constexpr const char* kStartBalance = "100";
constexpr float kLaneHalfWidth = 1.5f;
constexpr float kFailPanelDelay = 1.0f;
constexpr float kRunShadowDistance = 40.0f;
constexpr float kHubShadowDistance = 80.0f;
// The race after every third main-level load; the hub's ground beside the track's first stretch.
constexpr int kRaceLevelOffset = 3;
constexpr Vector3 kHubAt{60, 0, 120};
constexpr const char* kCoinIconTemplate = "UI/CoinIcon";
constexpr const char* kDiamondIconTemplate = "UI/DiamondIcon";
// The scene's own captions are drawn larger than the templates' small ones.
constexpr Vector2 kCaptionSize = {400, 80};

// A drag across a sixth of the screen gives an axis of about 0.17: 40 makes that a brisk swerve.
constexpr float kSteeringSpeed = 40;

// The movement strategies are shared assets: every scene's controller rebinds the same two.
struct Strategies {
    std::shared_ptr<Movement> steering = std::make_shared<Movement>();
    std::shared_ptr<FreePlay> walking = std::make_shared<FreePlay>();
    Strategies() { steering->moveSpeed = kSteeringSpeed; }
};
Strategies& SharedStrategies() {
    static Strategies s;
    static const StaticReset reset{Lifetime::Host, [] { s = Strategies{}; }};
    return s;
}

MaterialRef Skybox(const std::string& name) {
    static std::map<std::string, MaterialRef> made;
    static const StaticReset reset{Lifetime::Host, [] { made.clear(); }};
    if (name.empty()) return nullptr;
    auto& m = made[name];
    if (!m) m = std::make_shared<Material>(name);
    return m;
}

Text* Caption(const char* name, Transform* parent, float x = 0, float y = 0, const std::string& text = {}) {
    return ui_blocks::Label(name, parent, x, y, text, kCaptionSize);
}
TweenAnimation* Pulse(GameObject* go, const char* id) { return Punch(go, id, 0.2f, 0.25f); }
AudioClipRef Clip(const char* name, float seconds = 0.5f) { return AudioClip::Create(name, seconds); }

void RegisterIconTemplates() {
    Templates::Register(kDiamondIconTemplate, [] { return Picture("DiamondIcon", nullptr, 0, 0, 60, 60, "Diamond")->gameObject(); });
    Templates::Register(kCoinIconTemplate, [] {
        GameObject* icon = GameObject::Create("CoinIcon");
        icon->AddComponent<RectTransform>()->sizeDelta = {60, 60};
        icon->AddComponent<Image>()->sprite = "Coin";
        return icon;
    });
}

// The state machine, sound with its clips, and haptics.
void BuildServices() {
    GameObject::Create("GameManagers")->AddComponent<GameManagers>();
    GameObject* soundGo = GameObject::Create("SoundHandler");
    auto* sound = soundGo->AddComponent<SoundHandler>();
    auto* effects = soundGo->AddComponent<AudioSource>();
    auto* music = soundGo->AddComponent<AudioSource>();
    music->loop = true;
    sound->effectSource = effects;
    sound->bgSoundSource = music;
    sound->hurdleClip = Clip("Hurdle");
    sound->foodClip = Clip("Food");
    sound->enemyEatClip = Clip("EnemyEat");
    sound->coinCollectionClip = Clip("CoinCollection", 1.0f);
    sound->upGradeClip = Clip("Upgrade");
    sound->SpeedUpGradeClip = Clip("SpeedUpgrade");
    sound->complete = Clip("Complete", 1.0f);
    sound->fail = Clip("Fail", 1.0f);
    sound->progression = Clip("Progression", 1.0f);
    GameObject::Create("ViberationManager")->AddComponent<ViberationManager>()->canVibrate = true;
}

// The connectivity watchdog with its cover panel, on a canvas above everything else.
void BuildWatchdog() {
    GameObject* canvasGo = GameObject::Create("NoInternetCanvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>()->sortingOrder = 100;
    GameObject* panel = Stretch("NoInternetPanel", canvasGo->transform());
    panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.8f);
    Caption("Message", panel->transform(), 0, 0, "No internet connection");
    GameObject* retry = GameObject::Create("RetryButton", panel->transform());
    retry->AddComponent<RectTransform>()->sizeDelta = {400, 140};
    retry->AddComponent<Image>();
    auto* button = retry->AddComponent<Button>();
    panel->SetActive(false);
    auto* checker = GameObject::Create("InternetChecker")->AddComponent<InternetChecker>();
    checker->noInternetPanel = panel;
    checker->retryButton = button;
}

struct CameraParts {
    Camera* camera = nullptr;
    CameraSateController* states = nullptr;
    VirtualCamera* run = nullptr;
    VirtualCamera* hub = nullptr;
    Animator* rig = nullptr;
};

// The main camera and its rig of states: the rig's state picks the live camera (the hub's in
// "FreePlay", the run's otherwise); the virtual cameras get their targets with the player.
CameraParts BuildCamera() {
    CameraParts c;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    c.camera = camGo->AddComponent<Camera>();
    auto* brain = camGo->AddComponent<CameraBrain>();
    c.states = GameObject::Create("CameraSateController")->AddComponent<CameraSateController>();
    GameObject* rigGo = GameObject::Create("CameraRig");
    c.rig = rigGo->AddComponent<Animator>(
        AnimatorController::TriggerPerState("CameraRig", {"GamePlay", "EndPointCam", "Fight", "FreePlay"}));
    auto* byState = rigGo->AddComponent<StateDrivenCamera>();
    byState->animatedTarget = c.rig;
    c.run = GameObject::Create("vCamGamePlay", rigGo->transform())->AddComponent<VirtualCamera>();
    c.hub = GameObject::Create("vCamFreePlay", rigGo->transform())->AddComponent<VirtualCamera>();
    for (const char* state : {"GamePlay", "EndPointCam", "Fight"}) byState->Map(state, c.run);
    byState->Map("FreePlay", c.hub);
    c.states->vCamGamePlay = c.run;
    c.states->vCamFreePlay = c.hub;
    c.states->cameraBrain = brain;
    c.states->myNoiseProfile = NoiseProfile{"Shake", 1, 1};
    return c;
}

// The screen canvas with the swerve input underneath everything drawn on it.
GameObject* BuildCanvas() {
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    EnsureEventSystem();
    GameObject* inputGo = Stretch("InputManager", canvasGo->transform());
    inputGo->AddComponent<Image>()->color = Color::clear();
    inputGo->AddComponent<InputManager>();
    return canvasGo;
}

// Where the HUD and the panels' captions sit (canvas units from the screen's centre): the level
// and the run's bar at the top, the wallets under them, the end figures mid-screen.
struct Hud {
    GameObject* root = nullptr;
    Image* coinImage = nullptr;
    Text* coinCounter = nullptr;
    Image* diamondImage = nullptr;
    Text* diamondCounter = nullptr;
};

Hud BuildHud(Transform* canvas) {
    Hud h;
    h.root = Stretch("HUD", canvas);
    h.coinImage = Picture("CoinImage", h.root->transform(), -330, 730, 80, 80, "Coin");
    h.coinCounter = Caption("CoinCounter", h.root->transform(), -200, 730, kStartBalance);
    h.diamondImage = Picture("DiamondImage", h.root->transform(), 200, 730, 80, 80, "Diamond");
    h.diamondCounter = Caption("DiamondCounter", h.root->transform(), 330, 730,
                               std::to_string(Marrowind::MetaManager::Diamond()));
    return h;
}

struct Panels {
    Marrowind::UIHandler* ui = nullptr;
    GameObject* home = nullptr;
    GameObject* run = nullptr;
    GameObject* complete = nullptr;
    GameObject* fail = nullptr;
    GameObject* hub = nullptr;
};

// The UI handler with its five panels: the home panel's level counter under a full-screen tap to
// play, the run's counter and progress bar.
Panels BuildPanels(Transform* canvas) {
    Panels p;
    p.ui = GameObject::Create("UIHandler")->AddComponent<Marrowind::UIHandler>();
    p.ui->isMainLevel = true;
    p.ui->delay = kFailPanelDelay;
    p.home = Stretch("HomePanel", canvas);
    p.run = Stretch("GameplayPanel", canvas);
    p.complete = Stretch("CompletePanel", canvas);
    p.fail = Stretch("FailPanel", canvas);
    p.hub = Stretch("FreePlayPanel", canvas);
    p.ui->homePanel = p.home;
    p.ui->gamplayPanel = p.run;
    p.ui->competePanel = p.complete;
    p.ui->levelFailPanel = p.fail;
    p.ui->freePlayPanel = p.hub;
    p.ui->levelCounter = Caption("LevelCounter", p.home->transform(), 0, 650);
    p.ui->gamePlayCounter = Caption("GamePlayCounter", p.run->transform(), 0, 880);
    GameObject* playGo = Stretch("TapToPlay", p.home->transform());
    playGo->AddComponent<Image>()->color = Color::clear();
    Ref<Marrowind::UIHandler> uiRef = p.ui;
    playGo->AddComponent<Button>()->onClick.AddPersistentListener(p.ui, [uiRef] { uiRef->TapToPlay(); });
    Image* bar = Picture("ProgressBar", p.run->transform(), 0, 810, 600, 40, "");
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->set_fillAmount(0);
    p.ui->progressionBar = bar;
    p.ui->barSprite = Pulse(bar->gameObject(), "Rotate");
    return p;
}

struct EndFigures {
    Marrowind::CompletePanel* complete = nullptr;
    Text* runCoins = nullptr;
};

// What the complete and fail panels show: the run's coins, the level, the creature's level.
EndFigures BuildEndPanels(const Panels& p) {
    EndFigures f;
    f.complete = p.complete->AddComponent<Marrowind::CompletePanel>();
    f.complete->completePanel = p.complete;
    f.runCoins = Caption("CollectedCoins", p.complete->transform(), 0, 300, "0");
    auto* completeLevel = p.complete->AddComponent<Marrowind::LevelNo>();
    completeLevel->textLevelNo = Caption("LevelNo", p.complete->transform(), 0, 450);
    completeLevel->levelname = "Level";
    auto* failFigures = p.fail->AddComponent<Marrowind::FailPanel>();
    failFigures->coinText = Caption("Coins", p.fail->transform(), 0, 300);
    failFigures->characterLevel = Caption("CharacterLevel", p.fail->transform(), 0, 200);
    auto* failLevel = p.fail->AddComponent<Marrowind::LevelNo>();
    failLevel->textLevelNo = Caption("LevelNo", p.fail->transform(), 0, 450);
    failLevel->levelname = "Level";
    for (GameObject* panel : {p.run, p.complete, p.fail, p.hub}) panel->SetActive(false);
    return f;
}

// The run's coin wallet on the HUD and the icon flyer that brings coins to it.
void BuildCoinWallet(const Hud& hud, const EndFigures& end, Transform* canvas, Camera* camera) {
    auto* wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
    wallet->coinText = hud.coinCounter;
    wallet->coinTextAnim = Pulse(hud.coinCounter->gameObject(), "Pop");
    wallet->coinAnim = Pulse(hud.coinImage->gameObject(), "Pop");
    wallet->collectCoinText = end.runCoins;
    wallet->orignalColor = Color32(255, 255, 255, 255);

    auto* icons = GameObject::Create("IconsAnimator")->AddComponent<IconsAnimator>();
    icons->coinIcon = Templates::Find(kCoinIconTemplate);
    icons->coinIconRef = hud.coinImage->transform();
    GameObject* spawnAnchor = GameObject::Create("IconSpawn", canvas);
    spawnAnchor->AddComponent<RectTransform>();
    icons->MainspawnPos = spawnAnchor->transform();
    icons->parentCanvasPanel = hud.root->transform();
    icons->_mainCamera = camera;
}

struct PlayerParts {
    SplineFollower* follower = nullptr;
    Marrowind::SpiderHandler* creature = nullptr;
    SpiderController* controller = nullptr;
};

// The creature on the player: its level badge, particles, moves, magnet and doors.
Marrowind::SpiderHandler* BuildCreature(GameObject* player, const MainLevelContent& content) {
    GameObject* spider = GameObject::Create("Spider", player->transform());
    auto* creature = spider->AddComponent<Marrowind::SpiderHandler>();
    creature->insectHolder = GameObject::Create("InsectHolder", spider->transform())->transform();
    GameObject* badge = GameObject::Create("LevelCanvus", spider->transform());
    badge->AddComponent<RectTransform>();
    badge->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    creature->levelCanvus = badge;
    creature->levelText = Caption("LevelText", badge->transform());
    creature->levelContainer = Pulse(badge, "Pop");
    creature->sPiderCanvusDataSheet = content.player.badgePositions;
    auto particle = [&](const char* n) {
        auto* p = GameObject::Create(n, spider->transform())->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        return p;
    };
    creature->eatParticle = particle("EatParticle");
    creature->endPointeatParticle = particle("EndPointEatParticle");
    creature->deathParticle = particle("DeathParticle");
    creature->food = particle("FoodParticle");
    creature->booster = particle("BoosterParticle");
    creature->upGrade = particle("UpgradeParticle");
    creature->popUpCharacter = Pulse(spider, "Spin");
    creature->shakeCharacter = Pulse(spider, "Hit");
    creature->spinCharacter = Pulse(spider, "Pop");
    GameObject* magnetRadius = GameObject::Create("MagnetRadius", spider->transform());
    magnetRadius->SetActive(false);
    auto* magnet = spider->AddComponent<SphereCollider>();
    magnet->isTrigger = true;
    magnet->radius = kMagnetReach;
    magnet->set_enabled(false);
    spider->layer = kMagnetLayer;
    KeepMagnetToFood();
    creature->Magnet_Radius = magnetRadius;
    creature->magnet_collider = magnet;
    GameObject* inDoor = GameObject::Create("InDoor", spider->transform());
    GameObject* outDoor = GameObject::Create("OutDoor", spider->transform());
    inDoor->SetActive(false);
    outDoor->SetActive(false);
    creature->inDoor = inDoor;
    creature->outDoor = outDoor;
    return creature;
}

// The runner rides the track; the player steers on it; the creature sits on the player. The run
// camera rides behind and above the runner; the hub camera looks down from higher.
PlayerParts BuildPlayer(const CameraParts& cams, const MainLevelContent& content) {
    PlayerParts p;
    GameObject* runner = GameObject::Create("Runner");
    p.follower = runner->AddComponent<SplineFollower>();
    GameObject* player = GameObject::Create("Player", runner->transform());
    player->tag = "Player";
    player->AddComponent<Rigidbody>()->useGravity = false;
    player->AddComponent<BoxCollider>()->isTrigger = false;
    cams.run->follow = runner->transform();
    cams.run->lookAt = player->transform();
    cams.run->followOffset = {0, 7, -9};
    cams.hub->follow = player->transform();
    cams.hub->lookAt = player->transform();
    cams.hub->followOffset = {0, 12, -10};
    p.creature = BuildCreature(player, content);

    Strategies& strategies = SharedStrategies();
    p.controller = player->AddComponent<SpiderController>();
    p.controller->spiderBehaviours = {strategies.steering, strategies.walking};
    p.controller->spiderHandler = p.creature;
    p.controller->splineMove = p.follower;
    p.controller->cameraRigAnimator = cams.rig;
    p.controller->minClamp = kLaneHalfWidth;
    p.controller->maxClamp = kLaneHalfWidth;
    p.controller->steeringSpeed = kSteeringSpeed;
    return p;
}

struct Profiles {
    Marrowind::CharacterUpgrade* character = nullptr;
    Marrowind::MoveSpeedUpgrade* speed = nullptr;
};

Profiles BuildProfiles(const MainLevelContent& content) {
    GameObject* root = GameObject::Create("Profiles");
    Profiles p;
    p.character = GameObject::Create("CharacterUpgrade", root->transform())->AddComponent<Marrowind::CharacterUpgrade>();
    p.speed = GameObject::Create("MoveSpeedUpgrade", root->transform())->AddComponent<Marrowind::MoveSpeedUpgrade>();
    p.speed->moveSpeedSheet = content.player.speeds;
    return p;
}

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
    GameObject* tracks = GameObject::Create("Tracks");
    for (std::size_t i = 0; i < content.catalog.levels.size(); ++i) {
        GameObject* root = GameObject::Create("TrackData_" + std::to_string(i), tracks->transform());
        root->SetActive(false);
        Marrowind::LevelInfo row;
        row.TrackData = root->transform();
        row.TrackSplineMove = player.follower;
        if (const auto& design = content.catalog.levels[i].design) {
            row.fogColor = design->fogColor;
            row.skyboxMaterial = Skybox(design->skybox);
            row.fogStartValue = design->fogStart;
            row.fogEndValue = design->fogEnd;
        }
        l.loader->levels.push_back(row);
    }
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
    c.privacyPolicyUrl = ReadPrivacyAddress(contentDir + "/data/privacy.json");
    return c;
}

// The scene's parts in the order they are made (the order a scene file would hold them in):
// services first, then what the camera, the canvas and the player need, then what links them.
void RegisterMainLevelScene(const MainLevelContent& content, const std::string& name) {
    // A claim may lead on to a bonus scene, so they come with the main level.
    RegisterBonusScenes();
    SceneManager::Register(name, kMainLevelSceneIndex, [content] {
        BuildServices();
        BuildWatchdog();
        GameObject::Create("SpiderUpgradeManager")->AddComponent<SpiderUpgradeManager>()->profiles =
            content.player.creatureModels;
        const CameraParts cams = BuildCamera();
        GameObject* canvas = BuildCanvas();
        const Hud hud = BuildHud(canvas->transform());
        const Panels panels = BuildPanels(canvas->transform());
        const EndFigures end = BuildEndPanels(panels);
        BuildCoinWallet(hud, end, canvas->transform(), cams.camera);
        const PlayerParts player = BuildPlayer(cams, content);
        const Profiles profiles = BuildProfiles(content);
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
