/*
 * Builds the pieces that run scenes share: services, camera, canvas, HUD, panels, coin wallet,
 * player and level rows. Builders hand back raw pointers to what they made and later ones wire
 * these together, so order matters: the camera comes before the player, the canvas before the HUD
 * and panels, and those before the end panels and the wallet. The icon templates must be
 * registered before the wallet looks one up. Skybox materials and the strategies live in statics
 * that outlast a single builder call and are reset through `StaticReset`.
 */
#include "content/scenes/scene_parts.hpp"

#include <map>

#include "content/templates/track_objects.hpp"
#include "content/templates/ui_blocks.hpp"
#include "game/core/services/icons_animator.hpp"
#include "game/core/services/internet_checker.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/complete_panel.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/fail_panel.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/level_no.hpp"
#include "game/gameplay/level/meta_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/player/input_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/player/upgrade_profile.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/scene.hpp"
#include "platform/statics.hpp"
#include "platform/ui_events.hpp"

namespace content::scene_parts {

using namespace platform;

namespace {

// Gives one material per name: the first request makes it, and later ones get the same object, so
// two levels naming the same skybox share it. An empty name gives null and leaves no entry in the
// map. Clearing the map drops only its own references; a level row that still holds a material
// keeps it alive.
MaterialRef Skybox(const std::string& name) {
    static std::map<std::string, MaterialRef> made;
    static const StaticReset reset{Lifetime::Host, [] { made.clear(); }};
    if (name.empty()) return nullptr;
    // Indexing inserts a null entry for a new name; `m` refers to that entry, so the assignment
    // below also fills the map.
    auto& m = made[name];
    if (!m) m = std::make_shared<Material>(name);
    return m;
}

}  // namespace

// Adds one row per catalog level in catalog order, so row i, `catalog.levels[i]` and the object
// "TrackData_i" belong together. Each track root starts inactive, and all rows share the one
// follower. Rows are appended, so a second call on the same loader would add them again. An empty
// catalog gives a "Tracks" object without children.
GameObject* FillLevelRows(Marrowind::LevelHandler* loader, const LevelCatalog& catalog, SplineFollower* follower) {
    GameObject* tracks = GameObject::Create("Tracks");
    for (std::size_t i = 0; i < catalog.levels.size(); ++i) {
        GameObject* root = GameObject::Create("TrackData_" + std::to_string(i), tracks->transform());
        root->SetActive(false);
        Marrowind::LevelInfo row;
        row.TrackData = root->transform();
        row.TrackSplineMove = follower;
        if (const auto& design = catalog.levels[i].design) {
            row.fogColor = design->fogColor;
            row.skyboxMaterial = Skybox(design->skybox);
            row.fogStartValue = design->fogStart;
            row.fogEndValue = design->fogEnd;
        }
        // Added even when the level has no design, with the row's default fog and skybox, because
        // skipping it would shift the index of every later level.
        loader->levels.push_back(row);
    }
    return tracks;
}
using ui_blocks::Picture;
using ui_blocks::Punch;
using ui_blocks::Stretch;

// `BuildPlayer` takes the steering and walking strategies from this one set for each controller it
// makes. The reset assigns a fresh set in place, so a reference returned earlier still points at
// the current one.
Strategies& SharedStrategies() {
    static Strategies s;
    static const StaticReset reset{Lifetime::Host, [] { s = Strategies{}; }};
    return s;
}

Text* Caption(const char* name, Transform* parent, float x, float y, const std::string& text) {
    return ui_blocks::Label(name, parent, x, y, text, kCaptionSize);
}

// Every pulse has the same two punch settings; the id tells apart those on one object, such as the
// creature's "Spin", "Hit" and "Pop".
TweenAnimation* Pulse(GameObject* go, const char* id) { return Punch(go, id, 0.2f, 0.25f); }

AudioClipRef Clip(const char* name, float seconds) { return AudioClip::Create(name, seconds); }

// Must run before `BuildCoinWallet`, which finds the coin icon by its template name, and before
// the main level's diamond wallet, which does the same for the diamond. `LoadMainLevelContent`
// calls it.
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
    // Looping is set per source, so music has one of its own; effects on the same source would
    // repeat too.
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
    // The checker sits on an object of its own, outside the canvas, so hiding the panel and the
    // retry button under it does not switch the checker off.
    auto* checker = GameObject::Create("InternetChecker")->AddComponent<InternetChecker>();
    checker->noInternetPanel = panel;
    checker->retryButton = button;
}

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
    // These names must match the controller's list above exactly. Three of the four states share
    // the run camera, so going from "GamePlay" to "Fight" changes the animator's state but not the
    // camera; only "FreePlay" selects the hub's.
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
    // Made as the canvas's first child: siblings added later are drawn over it and get touches
    // first, so buttons work while a drag on empty screen still reaches the swerve input. Adding
    // the HUD or panels before it would reverse that.
    GameObject* inputGo = Stretch("InputManager", canvasGo->transform());
    // A fully transparent image shows nothing but gives the element a graphic that touches can
    // hit.
    inputGo->AddComponent<Image>()->color = Color::clear();
    inputGo->AddComponent<InputManager>();
    return canvasGo;
}

Hud BuildHud(Transform* canvas) {
    Hud h;
    h.root = Stretch("HUD", canvas);
    h.coinImage = Picture("CoinImage", h.root->transform(), -330, 730, 80, 80, "Coin");
    h.coinCounter = Caption("CoinCounter", h.root->transform(), -200, 730, kStartBalance);
    h.diamondImage = Picture("DiamondImage", h.root->transform(), 200, 730, 80, 80, "Diamond");
    // Starts from the balance the static `Diamond()` reports, which needs no `MetaManager` object;
    // the main level makes its own only later. The coin counter starts from a constant instead.
    h.diamondCounter = Caption("DiamondCounter", h.root->transform(), 330, 730,
                               std::to_string(Marrowind::MetaManager::Diamond()));
    return h;
}

// The UI handler with its five panels: the home panel's level counter under a full-screen tap to
// play, the run's counter and progress bar.
Panels BuildPanels(Transform* canvas, bool isMainLevel) {
    // All five panels come back active; `BuildEndPanels` hides all but the home panel once it has
    // filled them. Their order here is also their drawing order, with the hub panel on top.
    Panels p;
    p.ui = GameObject::Create("UIHandler")->AddComponent<Marrowind::UIHandler>();
    p.ui->isMainLevel = isMainLevel;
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
    // Covers the whole home panel, so anything on that panel that needs its own taps must be added
    // after it, as the main level does with its home screen.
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

// What the complete and fail panels show: the run's coins, the level, the creature's level.
EndFigures BuildEndPanels(const Panels& p) {
    EndFigures f;
    f.complete = p.complete->AddComponent<Marrowind::CompletePanel>();
    f.complete->completePanel = p.complete;
    // Returned to the caller because `BuildCoinWallet` hands this text to the wallet as its
    // `collectCoinText`.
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
    // Leaves only the home panel showing, so the scene opens on it.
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

// The creature on the player: its level badge, particles, moves, magnet and doors.
Marrowind::SpiderHandler* BuildCreature(GameObject* player, const PlayerSheets& sheets) {
    GameObject* spider = GameObject::Create("Spider", player->transform());
    auto* creature = spider->AddComponent<Marrowind::SpiderHandler>();
    creature->insectHolder = GameObject::Create("InsectHolder", spider->transform())->transform();
    GameObject* badge = GameObject::Create("LevelCanvus", spider->transform());
    badge->AddComponent<RectTransform>();
    // A world-space canvas is placed in the scene like any other object, so the badge moves with
    // the creature instead of sticking to the screen.
    badge->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    creature->levelCanvus = badge;
    creature->levelText = Caption("LevelText", badge->transform());
    creature->levelContainer = Pulse(badge, "Pop");
    creature->sPiderCanvusDataSheet = sheets.badgePositions;
    // Turning `playOnAwake` off keeps all six effects from bursting as the scene opens; they wait
    // to be played.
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
    // The magnet starts off in two places: this collider is disabled and the "MagnetRadius" object
    // is inactive. Enabling one does not enable the other.
    magnet->set_enabled(false);
    // Set on the creature's object because that one carries the magnet's collider. The player's
    // solid box is on the parent object and keeps its own layer, so layer rules for the magnet
    // leave it alone.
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
PlayerParts BuildPlayer(const CameraParts& cams, const PlayerSheets& sheets) {
    PlayerParts p;
    GameObject* runner = GameObject::Create("Runner");
    p.follower = runner->AddComponent<SplineFollower>();
    GameObject* player = GameObject::Create("Player", runner->transform());
    player->tag = "Player";
    // The player's height comes from the runner it hangs under; with gravity on, the body would be
    // pulled down off the track.
    player->AddComponent<Rigidbody>()->useGravity = false;
    player->AddComponent<BoxCollider>()->isTrigger = false;
    // Following the runner rather than the player keeps the camera on the track's line when the
    // player steers sideways; it only turns to look at the player. The offset {0, 7, -9} means 7
    // up and 9 back. The hub camera follows the player itself, from 12 up and 10 back.
    cams.run->follow = runner->transform();
    cams.run->lookAt = player->transform();
    cams.run->followOffset = {0, 7, -9};
    cams.hub->follow = player->transform();
    cams.hub->lookAt = player->transform();
    cams.hub->followOffset = {0, 12, -10};
    p.creature = BuildCreature(player, sheets);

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

// Only the speed profile gets a sheet here. If speeds.json could not be read, `sheets.speeds` is
// null and is passed on as it is; `LoadMainLevelContent` lists that case among its errors.
Profiles BuildProfiles(const PlayerSheets& sheets) {
    GameObject* root = GameObject::Create("Profiles");
    Profiles p;
    p.character = GameObject::Create("CharacterUpgrade", root->transform())->AddComponent<Marrowind::CharacterUpgrade>();
    p.speed = GameObject::Create("MoveSpeedUpgrade", root->transform())->AddComponent<Marrowind::MoveSpeedUpgrade>();
    p.speed->moveSpeedSheet = sheets.speeds;
    return p;
}

}  // namespace content::scene_parts
