#include "content/scenes/main_level_scene.hpp"

#include <map>
#include <memory>

#include "content/templates/collectables.hpp"
#include "content/templates/creature_store.hpp"
#include "content/templates/creatures.hpp"
#include "content/templates/home_screen.hpp"
#include "content/templates/level_panel_buttons.hpp"
#include "content/templates/meta_castle.hpp"
#include "content/templates/reward_panels.hpp"
#include "content/templates/track_objects.hpp"
#include "content/templates/tutorial_steps.hpp"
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

// What the scene's editor would hold: the start balance, the clamps, the waits.
constexpr const char* kStartBalance = "100";
constexpr float kLaneHalfWidth = 1.5f;
constexpr float kFailPanelDelay = 1.0f;
constexpr float kRunShadowDistance = 40.0f;
constexpr float kHubShadowDistance = 80.0f;
constexpr const char* kCoinIconTemplate = "UI/CoinIcon";
constexpr const char* kDiamondIconTemplate = "UI/DiamondIcon";

// The movement strategies are shared assets: every scene's controller rebinds the same two.
struct Strategies {
    std::shared_ptr<Movement> steering = std::make_shared<Movement>();
    std::shared_ptr<FreePlay> walking = std::make_shared<FreePlay>();
    // A drag across a sixth of the screen gives an axis of about 0.17: 40 makes that a brisk swerve.
    Strategies() { steering->moveSpeed = 40; }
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

// A rectangle filling its parent.
RectTransform* Stretch(GameObject* go) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return rt;
}
GameObject* Panel(const char* name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    Stretch(go);
    return go;
}
Text* Label(const char* name, Transform* parent, std::string text = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>()->sizeDelta = {400, 80};
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->raycastTarget = false;  // labels never block the swerve input or the buttons
    return t;
}
TweenAnimation* Pulse(GameObject* go, const char* id) {
    auto* a = go->AddComponent<TweenAnimation>();
    a->id = id;
    a->animationType = TweenAnimationType::PunchScale;
    a->endValueV3 = {0.2f, 0.2f, 0.2f};
    a->duration = 0.25f;
    a->autoPlay = false;
    return a;
}
AudioClipRef Clip(const char* name, float seconds = 0.5f) { return AudioClip::Create(name, seconds); }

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
    GameObject* panel = Panel("NoInternetPanel", canvasGo->transform());
    panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.8f);
    Label("Message", panel->transform(), "No internet connection");
    GameObject* retry = GameObject::Create("RetryButton", panel->transform());
    retry->AddComponent<RectTransform>()->sizeDelta = {400, 140};
    retry->AddComponent<Image>();
    auto* button = retry->AddComponent<Button>();
    panel->SetActive(false);
    auto* checker = GameObject::Create("InternetChecker")->AddComponent<InternetChecker>();
    checker->noInternetPanel = panel;
    checker->retryButton = button;
}

Button* HomeButton(const char* name, Transform* parent, Vector2 at, const char* caption) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = {220, 80};
    go->AddComponent<Image>()->sprite = "button";
    auto* button = go->AddComponent<Button>();
    Label("Caption", go->transform(), caption);
    return button;
}
void ShowOnClick(Button* button, GameObject* shown) {
    Ref<GameObject> target = shown;
    button->onClick.AddPersistentListener(shown, [target] {
        if (GameObject* go = target.alive()) go->SetActive(true);
    });
}

// The home screen on the home panel, drawn over the tap-to-play area so that its buttons take
// their own taps while a tap anywhere else still starts the run. The store sits on the Shop tab,
// the daily reward and the wheel open from the Bonus tab, and the castle opens from the wallet's
// button on the Home tab.
void BuildHomeScreen(GameObject* homePanel, Marrowind::UIHandler* ui, Marrowind::MetaManager* wallet,
                     UpgradeProfile* character, UpgradeProfile* speed, RefrenceManager* refs) {
    GameObject* screen = Instantiate(Templates::Find(kHomeScreenPath), homePanel->transform());
    BindUpgradeProfiles(screen, character, speed);
    Transform* tabs = screen->transform();
    Ref<Marrowind::UIHandler> uiRef = ui;
    for (const char* start : {"HomePanel/StartButtonInit", "HomePanel/StartButtonFinal"}) {
        Transform* t = tabs->Find(start);
        if (!t) continue;
        t->gameObject()->AddComponent<Button>()->onClick.AddPersistentListener(ui, [uiRef] { uiRef->TapToPlay(); });
    }

    GameObject* store = Instantiate(Templates::Find(kCreatureStorePath), tabs->Find("ShopPanel"));
    refs->spiderStoreHandler = store->GetComponent<SpiderStoreHandler>();

    Transform* bonus = tabs->Find("BonusPanel");
    GameObject* daily = Instantiate(Templates::Find(kDailyRewardPanelPath), bonus);
    GameObject* wheel = Instantiate(Templates::Find(kLuckySpinnerPanelPath), bonus);
    daily->SetActive(false);
    wheel->SetActive(false);
    ShowOnClick(HomeButton("DailyRewardButton", bonus, {-230, 0}, "DAILY REWARD"), daily);
    ShowOnClick(HomeButton("LuckySpinButton", bonus, {230, 0}, "LUCKY SPIN"), wheel);
    // Drawn over their open buttons.
    daily->transform()->SetAsLastSibling();
    wheel->transform()->SetAsLastSibling();

    Transform* home = tabs->Find("HomePanel");
    Button* castleButton = HomeButton("CastleButton", home, {-380, 250}, "CASTLE");
    Ref<Marrowind::MetaManager> walletRef = wallet;
    castleButton->onClick.AddPersistentListener(wallet, [walletRef] { walletRef->OpenMeta(); });
    GameObject* hand = GameObject::Create("TutorialHand", castleButton->transform());
    hand->AddComponent<RectTransform>()->sizeDelta = {80, 80};
    auto* handImage = hand->AddComponent<Image>();
    handImage->sprite = "hand";
    handImage->raycastTarget = false;
    hand->SetActive(false);
    wallet->tutorialHand = hand;
}

}  // namespace

MainLevelContent LoadMainLevelContent(const std::string& contentDir) {
    MainLevelContent c;
    RegisterCreatureTemplates();
    RegisterCollectableTemplates();
    RegisterHomeScreenTemplates();
    RegisterCreatureStoreTemplates();
    RegisterMetaCastleTemplates();
    RegisterRewardPanelTemplates();
    Templates::Register(kDiamondIconTemplate, [] {
        GameObject* icon = GameObject::Create("DiamondIcon");
        icon->AddComponent<RectTransform>()->sizeDelta = {60, 60};
        auto* image = icon->AddComponent<Image>();
        image->sprite = "Diamond";
        image->raycastTarget = false;
        return icon;
    });
    Templates::Register(kCoinIconTemplate, [] {
        GameObject* icon = GameObject::Create("CoinIcon");
        icon->AddComponent<RectTransform>()->sizeDelta = {60, 60};
        icon->AddComponent<Image>()->sprite = "Coin";
        return icon;
    });
    c.player = LoadPlayerSheets(contentDir);
    if (!c.player.creatureModels) c.errors.push_back("creature_models.json could not be read");
    if (!c.player.badgePositions) c.errors.push_back("badge_positions.json could not be read");
    if (!c.player.speeds) c.errors.push_back("speeds.json could not be read");
    auto collectables = Marrowind::CollectableDataSheet::Load(contentDir + "/data/collectables.json");
    if (!collectables) {
        Debug::LogError(collectables.error);
        c.errors.push_back(collectables.error);
    }
    c.levels.creatures = c.player.creatureModels;
    c.levels.collectables = collectables.sheet;
    c.catalog = RegisterLevelTemplates(contentDir + "/levels", c.levels);
    for (const auto& e : c.catalog.errors) c.errors.push_back(e);
    return c;
}

void RegisterMainLevelScene(const MainLevelContent& content, const std::string& name) {
    SceneManager::Register(name, kMainLevelSceneIndex, [content] {
        BuildServices();
        BuildWatchdog();

        auto* factory = GameObject::Create("SpiderUpgradeManager")->AddComponent<SpiderUpgradeManager>();
        factory->profiles = content.player.creatureModels;

        // Camera and its rig of states.
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        auto* camera = camGo->AddComponent<Camera>();
        auto* brain = camGo->AddComponent<CameraBrain>();
        auto* cams = GameObject::Create("CameraSateController")->AddComponent<CameraSateController>();
        auto* runCam = GameObject::Create("vCamGamePlay", cams->transform())->AddComponent<VirtualCamera>();
        auto* hubCam = GameObject::Create("vCamFreePlay", cams->transform())->AddComponent<VirtualCamera>();
        cams->vCamGamePlay = runCam;
        cams->vCamFreePlay = hubCam;
        cams->cameraBrain = brain;
        cams->myNoiseProfile = NoiseProfile{"Shake", 1, 1};
        auto* rig = GameObject::Create("CameraRig")->AddComponent<Animator>(
            AnimatorController::TriggerPerState("CameraRig", {"GamePlay", "EndPointCam", "Fight", "FreePlay"}));

        // Canvas: swerve input underneath, HUD and panels above.
        GameObject* canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<RectTransform>();
        canvasGo->AddComponent<Canvas>();
        EnsureEventSystem();
        GameObject* inputGo = Panel("InputManager", canvasGo->transform());
        inputGo->AddComponent<Image>()->color = Color::clear();
        inputGo->AddComponent<InputManager>();

        GameObject* hud = Panel("HUD", canvasGo->transform());
        GameObject* coinImage = GameObject::Create("CoinImage", hud->transform());
        coinImage->AddComponent<RectTransform>()->sizeDelta = {80, 80};
        auto* coinSprite = coinImage->AddComponent<Image>();
        coinSprite->sprite = "Coin";
        coinSprite->raycastTarget = false;
        Text* coinCounter = Label("CoinCounter", hud->transform(), kStartBalance);
        GameObject* diamondImage = GameObject::Create("DiamondImage", hud->transform());
        diamondImage->AddComponent<RectTransform>()->sizeDelta = {80, 80};
        auto* diamondSprite = diamondImage->AddComponent<Image>();
        diamondSprite->sprite = "Diamond";
        diamondSprite->raycastTarget = false;
        Text* diamondCounter = Label("DiamondCounter", hud->transform(), std::to_string(Marrowind::MetaManager::Diamond()));

        auto* ui = GameObject::Create("UIHandler")->AddComponent<Marrowind::UIHandler>();
        ui->isMainLevel = true;
        ui->delay = kFailPanelDelay;
        GameObject* home = Panel("HomePanel", canvasGo->transform());
        GameObject* run = Panel("GameplayPanel", canvasGo->transform());
        GameObject* complete = Panel("CompletePanel", canvasGo->transform());
        GameObject* fail = Panel("FailPanel", canvasGo->transform());
        GameObject* hub = Panel("FreePlayPanel", canvasGo->transform());
        ui->homePanel = home;
        ui->gamplayPanel = run;
        ui->competePanel = complete;
        ui->levelFailPanel = fail;
        ui->freePlayPanel = hub;
        ui->levelCounter = Label("LevelCounter", home->transform());
        ui->gamePlayCounter = Label("GamePlayCounter", run->transform());
        GameObject* playGo = GameObject::Create("TapToPlay", home->transform());
        Stretch(playGo);
        playGo->AddComponent<Image>()->color = Color::clear();
        auto* play = playGo->AddComponent<Button>();
        Ref<Marrowind::UIHandler> uiRef = ui;
        play->onClick.AddPersistentListener(ui, [uiRef] { uiRef->TapToPlay(); });
        GameObject* barGo = GameObject::Create("ProgressBar", run->transform());
        barGo->AddComponent<RectTransform>()->sizeDelta = {600, 40};
        auto* bar = barGo->AddComponent<Image>();
        bar->type = Image::Type::Filled;
        bar->fillMethod = Image::FillMethod::Horizontal;
        bar->set_fillAmount(0);
        bar->raycastTarget = false;
        ui->progressionBar = bar;
        ui->barSprite = Pulse(barGo, "Rotate");

        auto* completeHandle = complete->AddComponent<Marrowind::CompletePanel>();
        completeHandle->completePanel = complete;
        Text* runCoins = Label("CollectedCoins", complete->transform(), "0");
        auto* completeLevel = complete->AddComponent<Marrowind::LevelNo>();
        completeLevel->textLevelNo = Label("LevelNo", complete->transform());
        completeLevel->levelname = "Level";
        auto* failFigures = fail->AddComponent<Marrowind::FailPanel>();
        failFigures->coinText = Label("Coins", fail->transform());
        failFigures->characterLevel = Label("CharacterLevel", fail->transform());
        auto* failLevel = fail->AddComponent<Marrowind::LevelNo>();
        failLevel->textLevelNo = Label("LevelNo", fail->transform());
        failLevel->levelname = "Level";
        // Where the HUD and the panels' captions sit (canvas units from the screen's centre):
        // the level and the run's bar at the top, the wallets under them, the end figures mid-screen.
        auto place = [](GameObject* go, float x, float y) { go->GetComponent<RectTransform>()->anchoredPosition = {x, y}; };
        place(ui->levelCounter.get()->gameObject(), 0, 650);
        place(ui->gamePlayCounter.get()->gameObject(), 0, 880);
        place(barGo, 0, 810);
        place(coinImage, -330, 730);
        place(coinCounter->gameObject(), -200, 730);
        place(diamondImage, 200, 730);
        place(diamondCounter->gameObject(), 330, 730);
        place(completeLevel->textLevelNo.get()->gameObject(), 0, 450);
        place(runCoins->gameObject(), 0, 300);
        place(failLevel->textLevelNo.get()->gameObject(), 0, 450);
        place(failFigures->coinText.get()->gameObject(), 0, 300);
        place(failFigures->characterLevel.get()->gameObject(), 0, 200);
        for (GameObject* p : {run, complete, fail, hub}) p->SetActive(false);

        auto* wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
        wallet->coinText = coinCounter;
        wallet->coinTextAnim = Pulse(coinCounter->gameObject(), "Pop");
        wallet->coinAnim = Pulse(coinImage, "Pop");
        wallet->collectCoinText = runCoins;
        wallet->orignalColor = Color32(255, 255, 255, 255);

        auto* icons = GameObject::Create("IconsAnimator")->AddComponent<IconsAnimator>();
        icons->coinIcon = Templates::Find(kCoinIconTemplate);
        icons->coinIconRef = coinImage->transform();
        GameObject* spawnAnchor = GameObject::Create("IconSpawn", canvasGo->transform());
        spawnAnchor->AddComponent<RectTransform>();
        icons->MainspawnPos = spawnAnchor->transform();
        icons->parentCanvasPanel = hud->transform();
        icons->_mainCamera = camera;

        // The runner rides the track; the player steers on it; the creature sits on the player.
        GameObject* runner = GameObject::Create("Runner");
        auto* follower = runner->AddComponent<SplineFollower>();
        GameObject* player = GameObject::Create("Player", runner->transform());
        player->tag = "Player";
        player->AddComponent<Rigidbody>()->useGravity = false;
        player->AddComponent<BoxCollider>()->isTrigger = false;
        // The run camera rides behind and above the runner; the hub camera looks down from higher.
        runCam->follow = runner->transform();
        runCam->lookAt = player->transform();
        runCam->followOffset = {0, 7, -9};
        hubCam->follow = player->transform();
        hubCam->lookAt = player->transform();
        hubCam->followOffset = {0, 12, -10};
        GameObject* spider = GameObject::Create("Spider", player->transform());
        auto* creature = spider->AddComponent<Marrowind::SpiderHandler>();
        creature->insectHolder = GameObject::Create("InsectHolder", spider->transform())->transform();
        GameObject* badge = GameObject::Create("LevelCanvus", spider->transform());
        badge->AddComponent<RectTransform>();
        badge->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        creature->levelCanvus = badge;
        creature->levelText = Label("LevelText", badge->transform());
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

        Strategies& strategies = SharedStrategies();
        auto* controller = player->AddComponent<SpiderController>();
        controller->spiderBehaviours = {strategies.steering, strategies.walking};
        controller->spiderHandler = creature;
        controller->splineMove = follower;
        controller->cameraRigAnimator = rig;
        controller->minClamp = kLaneHalfWidth;
        controller->maxClamp = kLaneHalfWidth;

        GameObject* profiles = GameObject::Create("Profiles");
        auto* character = GameObject::Create("CharacterUpgrade", profiles->transform())->AddComponent<Marrowind::CharacterUpgrade>();
        auto* speed = GameObject::Create("MoveSpeedUpgrade", profiles->transform())->AddComponent<Marrowind::MoveSpeedUpgrade>();
        speed->moveSpeedSheet = content.player.speeds;

        // Level loader: one track root per level file.
        auto* loader = GameObject::Create("LevelHandler")->AddComponent<Marrowind::LevelHandler>();
        loader->resourceLocation = content.catalog.resourceLocation;
        GameObject* tracks = GameObject::Create("Tracks");
        for (std::size_t i = 0; i < content.catalog.levels.size(); ++i) {
            GameObject* root = GameObject::Create("TrackData_" + std::to_string(i), tracks->transform());
            root->SetActive(false);
            Marrowind::LevelInfo row;
            row.TrackData = root->transform();
            row.TrackSplineMove = follower;
            if (const auto& design = content.catalog.levels[i].design) {
                row.fogColor = design->fogColor;
                row.skyboxMaterial = Skybox(design->skybox);
                row.fogStartValue = design->fogStart;
                row.fogEndValue = design->fogEnd;
            }
            loader->levels.push_back(row);
        }
        GameObject* endPoint = GameObject::Create("EndPoint");
        loader->endPointPrefeb = endPoint->transform();
        const TrackSceneParts trackParts = BuildTrackSceneParts(endPoint, creature);

        auto* shadows = GameObject::Create("ShadowSetting")->AddComponent<Marrowind::ShadowSetting>();
        shadows->shadownDistance = kRunShadowDistance;
        shadows->FreePlayshadownDistance = kHubShadowDistance;

        auto* scenes = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
        auto* claim = GameObject::Create("ClaimHandler")->AddComponent<ClaimHandler>();
        claim->completePanel = completeHandle;
        BindEndPanelButtons(complete, fail, controller, claim, scenes, kMainLevelSceneIndex);
        auto* shifting = GameObject::Create("PlayerShifting")->AddComponent<Marrowind::PlayerShifting>();
        auto* skins = GameObject::Create("ProgressionSystem")->AddComponent<Marrowind::ProgressionSystem>();

        auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
        refs->mainCam = camera;
        refs->levelHandler = loader;
        refs->uiManager = ui;
        refs->spiderController = controller;
        refs->spiderHandler = creature;
        refs->cameraSateController = cams;
        refs->progressionSystem = skins;
        refs->playerShifting = shifting;
        refs->sceneHandler = scenes;
        refs->claimHandler = claim;
        refs->shieldBoost = trackParts.shield;

        // The diamond wallet, its HUD on the run's HUD, and the castle screen it opens (hidden).
        auto* diamonds = GameObject::Create("CashAnimator")->AddComponent<Marrowind::CashAnimator>();
        diamonds->diamondText = diamondCounter;
        diamonds->uiDiamondSpawnPos = diamondImage->transform();
        diamonds->screenDiamond = Templates::Find(kDiamondIconTemplate);
        diamonds->cashSpawnPos = spider->transform();
        auto* metaWallet = GameObject::Create("MetaManager")->AddComponent<Marrowind::MetaManager>();
        GameObject* castle = Instantiate(Templates::Find(kMetaCastleTemplate));
        metaWallet->metaHolder = castle->GetComponent<MetaHolder>();
        refs->metaManager = metaWallet;
        BuildHomeScreen(home, ui, metaWallet, character, speed, refs);
        BuildTutorial(home);
    });
}

}  // namespace content
