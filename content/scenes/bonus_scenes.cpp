/*
 * Puts together the shooting and race bonus scenes in code. LoadBonusSceneContent comes first: it
 * registers the bullet and level templates and reads the weapon and race sheets;
 * RegisterBonusScenes then hands the scene manager two builders holding copies of that content.
 * Both builders start with BuildBonusScene for the common objects and add their own: a gun, firing
 * system and level loader, or three rivals, lanes and a podium. The BonusScene struct carries the
 * shared pieces to these later steps, which rely on it being filled.
 */
#include "content/scenes/bonus_scenes.hpp"

#include <string>

#include "content/scenes/main_level_scene.hpp"
#include "content/scenes/scene_parts.hpp"
#include "content/templates/level_end.hpp"
#include "content/templates/level_panel_buttons.hpp"
#include "content/templates/track_trigger.hpp"
#include "content/templates/ui_blocks.hpp"
#include "game/core/framework/weapon.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/player/spider_upgrade_manager.hpp"
#include "game/gameplay/player/upgrade_profile.hpp"
#include "game/gameplay/variants/shooting.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/scene.hpp"
#include "platform/spline.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

namespace content {

using namespace platform;
using namespace scene_parts;

namespace {

// What the scenes' editor would hold.
constexpr const char* kGunNames[] = {"Pistol", "AKM", "M4"};
// A bullet's speed is per physics step (0.02 s): 3000 flies 60 m a second.
constexpr float kBulletSpeed = 3000.0f;
constexpr float kBulletLife = 2.0f;
constexpr int kSceneMagazine = 12;  // the firing system's own count: never 0, so no first reload
constexpr float kRaceLength = 130.0f;
// The finish lies 10 before the lanes' end at 130, so there is still spline left for a racer that
// crosses it and beside the podium at 126.
constexpr float kFinishAt = 120.0f;
constexpr float kRivalLanes[] = {-4.5f, 4.5f, 8.0f};
constexpr const char* kRivalLabels[] = {"RED", "BLUE", "GREEN"};
constexpr float kRivalRecentre = 5.0f;

// Fills a clip the SoundHandler has left empty and keeps one already set. With no SoundHandler in
// the scene it does nothing, so the calls come after BuildServices.
void FillClip(AudioClipRef SoundHandler::*clip, const char* name, float seconds) {
    if (SoundHandler* sound = FindObjectOfType<SoundHandler>(true))
        if (!(sound->*clip)) sound->*clip = AudioClip::Create(name, seconds);
}

// Registers one template per gun name, such as Bullets/AKM. The factory captures nothing, so the
// three paths build the same bullet and differ only in their key.
void RegisterBulletTemplates() {
    for (const char* gun : kGunNames)
        Templates::Register(std::string("Bullets/") + gun, [] {
            GameObject* go = GameObject::Create("Bullet");
            go->layer = kBulletLayer;
            auto* bullet = go->AddComponent<Vostrel::WeaponSystem::Bullet>();
            bullet->speed = kBulletSpeed;
            bullet->lifeTime = kBulletLife;
            auto* body = go->AddComponent<Rigidbody>();
            body->useGravity = false;
            bullet->physicsBody = body;
            auto* shape = go->AddComponent<SphereCollider>();
            shape->isTrigger = true;
            shape->radius = 0.3f;
            auto* visual = GameObject::Create("Visual", go->transform())->AddComponent<MeshRenderer>();
            visual->sharedMaterial = std::make_shared<Material>("Bullet");
            bullet->visual = visual;
            return go;
        });
}

// What both bonus scenes hold: the main level's services, camera, canvas, HUD, panels, wallet,
// player and profiles, the claim and fail panel that lead back to the main level, and the start
// panel on the home panel in place of its full-screen tap.
struct BonusScene {
    CameraParts cams;
    Panels panels;
    PlayerParts player;
    Profiles profiles;
    RefrenceManager* refs = nullptr;
};

// Each step uses what earlier ones made: the canvas holds the HUD and panels, the wallet needs the
// HUD and the end figures, the player needs the cameras, and the claim countdown needs the bonus
// bar's button and the ClaimHandler. RefrenceManager is filled at the end, once its targets exist.
// canPlay is true for shooting and false for the race.
BonusScene BuildBonusScene(const PlayerSheets& sheets, const char* title, bool canPlay, const char* speedProfile) {
    BonusScene s;
    BuildServices();
    FillClip(&SoundHandler::swordGate, "SwordGate", 0.4f);
    GameObject::Create("SpiderUpgradeManager")->AddComponent<SpiderUpgradeManager>()->profiles = sheets.creatureModels;
    s.cams = BuildCamera();
    GameObject* canvas = BuildCanvas();
    const Hud hud = BuildHud(canvas->transform());
    s.panels = BuildPanels(canvas->transform(), false);
    const EndFigures end = BuildEndPanels(s.panels);
    BuildCoinWallet(hud, end, canvas->transform(), s.cams.camera);
    s.player = BuildPlayer(s.cams, sheets);
    s.profiles = BuildProfiles(sheets);
    // Its own stored speed level, apart from the main level's bought one.
    s.profiles.speed->gameObject()->set_name(speedProfile);

    auto* scenes = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
    auto* claim = GameObject::Create("ClaimHandler")->AddComponent<ClaimHandler>();
    claim->completePanel = end.complete;
    const BonusBarParts bar = BuildBonusBar(s.panels.complete, true);
    BuildClaimCountdown(s.panels.complete, bar.claim->gameObject(), claim, true);
    BindFailPanelButtons(s.panels.fail, s.player.controller, scenes, kMainLevelSceneIndex);

    // The start panel: the run starts from its play button, not from a tap anywhere.
    if (Transform* tap = s.panels.home->transform()->Find("TapToPlay")) tap->gameObject()->SetActive(false);
    auto* start = GameObject::Create("BonusLevelAd")->AddComponent<BonusLevelAd>();
    start->CanPlay = canPlay;
    GameObject* play = ui_blocks::Stretch("PlayPanel", s.panels.home->transform());
    Caption("Title", play->transform(), 0, 300, title);
    // The button holds a Ref, not a bare pointer, and asks alive() at the press, so a UIHandler
    // destroyed meanwhile is skipped rather than called.
    Ref<Marrowind::UIHandler> ui = s.panels.ui;
    ui_blocks::OnceButton(kBonusPlayButton, play->transform(), 0, -300, "PLAY", s.panels.ui, [ui] {
        if (Marrowind::UIHandler* u = ui.alive()) u->TapToPlay();
    });
    GameObject* ad = ui_blocks::Stretch("AdPanel", s.panels.home->transform());
    Caption("Title", ad->transform(), 0, 300, title);
    ui_blocks::MakeButton(kBonusWatchAdButton, ad->transform(), 0, -200, start, &BonusLevelAd::BonusLevelOnAd, "WATCH AD");
    ui_blocks::MakeButton(kBonusNoThanksButton, ad->transform(), 0, -350, start, &BonusLevelAd::InterstitialCalling,
                          "NO THANKS");
    start->playPanel = play;
    start->adPanel = ad;

    s.refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
    s.refs->mainCam = s.cams.camera;
    s.refs->uiManager = s.panels.ui;
    s.refs->spiderController = s.player.controller;
    s.refs->spiderHandler = s.player.creature;
    s.refs->cameraSateController = s.cams.states;
    s.refs->sceneHandler = scenes;
    s.refs->claimHandler = claim;
    return s;
}

// Adds a scale animation that waits to be started, since autoPlay is off. One object may carry
// several, told apart by id: a gun button has PopUp to 1.2 and PopDown back to 1.
TweenAnimation* Pop(GameObject* go, const char* id, float scale) {
    auto* a = go->AddComponent<TweenAnimation>();
    a->id = id;
    a->animationType = TweenAnimationType::Scale;
    a->endValueV3 = {scale, scale, scale};
    a->duration = 0.2f;
    a->autoPlay = false;
    return a;
}

// The gun models on the creature, the character variant holding each, the weapon buttons on the
// run's panel, the shot sound and the firing system over them.
FiringSystem* BuildGun(const BonusScene& s, const BonusSceneContent& content) {
    Transform* creature = s.player.creature->transform();
    auto* characters = GameObject::Create("ShootingCharacterManager")->AddComponent<ShootingCharacterManager>();
    auto* firingGo = GameObject::Create("FiringSystem");
    auto* firing = firingGo->AddComponent<FiringSystem>();
    firing->magSize = kSceneMagazine;
    // A refused weapon sheet gives an empty list: the loop below adds no guns or buttons, yet the
    // firing system still exists for the controller.
    firing->weaponData = content.weapons ? content.weapons->weaponData : std::vector<WeaponData>{};
    firingGo->AddComponent<WeaponAssigner>()->weaponDatas = firing->weaponData;

    auto* selection = GameObject::Create("GunSelectionSystem")->AddComponent<GunSelectionSystem>();
    const int guns = static_cast<int>(firing->weaponData.size());
    // Each pass appends exactly one entry to sprites, animators, guns, Guns, selectedImage,
    // GunsModel and gunPrfiles, so index i means the same weapon in all of them. A skipped append
    // would shift the later entries against weaponData.
    for (int i = 0; i < guns; ++i) {
        // Only three names exist; a fourth weapon, i = 3, is called Gun3 instead of reading past
        // the array.
        const std::string name = i < 3 ? kGunNames[i] : "Gun" + std::to_string(i);
        GameObject* variant = GameObject::Create("Character_" + name, creature);
        characters->sprites.emplace_back(variant);
        characters->animators.emplace_back(
            variant->AddComponent<Animator>(AnimatorController::TriggerPerState("Shooter", {"Idle", "Walk"})));
        GameObject* model = GameObject::Create(name, variant->transform());
        auto* gun = model->AddComponent<Gun>();
        GameObject* muzzle = GameObject::Create("FirePoint", model->transform());
        muzzle->transform()->SetLocalPosition({0, 1, 1});
        gun->firePoint = muzzle->transform();
        auto* flash = GameObject::Create("MuzzleFlash", muzzle->transform())->AddComponent<ParticleSystem>();
        flash->playOnAwake = false;
        gun->muzleFlash = flash;
        firing->guns.emplace_back(gun);

        // Buttons step 250 apart from the left: x is -250, 0 and 250 for three guns, and 500 for a
        // fourth.
        GameObject* button = ui_blocks::Box("GunButton_" + name, s.panels.run->transform(), -250.0f + 250.0f * i, -780, 200, 200);
        button->AddComponent<Image>()->sprite = "GunButton";
        Pop(button, "PopUp", 1.2f);
        Pop(button, "PopDown", 1.0f);
        selection->Guns.emplace_back(button->GetComponent<TweenAnimation>());
        GameObject* highlight = ui_blocks::Picture("Selected", button->transform(), 0, 0, 220, 220, "Selected")->gameObject();
        highlight->SetActive(false);
        selection->selectedImage.emplace_back(highlight);
        GameObject* shown = ui_blocks::Picture("Model", button->transform(), 0, 0, 160, 160, name)->gameObject();
        shown->SetActive(false);
        selection->GunsModel.emplace_back(shown);
        selection->gunPrfiles.push_back({0, i + 1});
    }
    firing->gunSelectionSystem = selection;

    GameObject* soundGo = GameObject::Create("FireSound");
    auto* sound = soundGo->AddComponent<FireSound>();
    sound->source = soundGo->AddComponent<AudioSource>();
    sound->ShootingSound = Clip("Shot", 0.1f);
    sound->ReloadSound = Clip("Reload", 0.5f);
    firing->fireSoundSource = sound;
    return firing;
}

// The shared scene comes first because the gun hangs on its creature, the speed manager uses its
// speed profile and the level rows take its follower.
void BuildShootingScene(const BonusSceneContent& content, const PlayerSheets& sheets) {
    BonusScene s = BuildBonusScene(sheets, "SHOOTING LEVEL", true, "ShootingSpeedUpgrade");
    FillClip(&SoundHandler::bossFight, "BossFight", 0.4f);
    KeepBulletsToTheBoss();
    GameObject* particlesGo = GameObject::Create("ParticleManager");
    auto* particles = particlesGo->AddComponent<Vostrel::ParticleSystem::ParticleManager>();
    particles->container = GameObject::Create("Particles", particlesGo->transform());
    AddBossDeathPuff(particles);
    // The gun before the level, so that the level's boss becomes the controller's target.
    auto* controller = GameObject::Create("ShootingController")->AddComponent<ShootingController>();
    controller->firingSystem = BuildGun(s, content);
    s.refs->firingSystem = controller->firingSystem;
    GameObject::Create("ShootingSpeedmanager")->AddComponent<ShootingSpeedmanager>()->speedUpgrade = s.profiles.speed;

    auto* loader = GameObject::Create("BounceLevelHandler")->AddComponent<Marrowind::BounceLevelHandler>();
    // The prefix under which LoadBonusSceneContent registered the shooting levels; the two must
    // match for the loader to find them.
    loader->resourceLocation = content.shooting.resourceLocation;
    FillLevelRows(loader, content.shooting, s.player.follower);
}

// A racer's floating label over `parent`: its placement number and its name.
PlacmentHolder* RacerLabel(GameObject* racer, const std::string& name) {
    // The holder sits on the racer itself, while the label it drives is a child 3 units up, so it
    // travels with the racer.
    auto* holder = racer->AddComponent<PlacmentHolder>();
    GameObject* label = GameObject::Create("PlacementLabel", racer->transform());
    label->transform()->SetLocalPosition({0, 3, 0});
    label->AddComponent<RectTransform>();
    label->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    holder->placement = ui_blocks::Label("Placement", label->transform(), 0, 40);
    holder->AiName = ui_blocks::Label("Name", label->transform(), 0, 0);
    holder->Name = name;
    holder->Uivisual = label;
    return holder;
}

// Makes a straight lane at a fixed x, linear through z = 0, 65 and 130. World space makes the
// points absolute, so where the object stands does not matter.
SplineComputer* Lane(const std::string& name, float x) {
    auto* spline = GameObject::Create(name)->AddComponent<SplineComputer>(
        std::vector<Vector3>{{x, 0, 0}, {x, 0, kRaceLength / 2}, {x, 0, kRaceLength}}, SplineComputer::Space::World,
        SplinePath::Type::Linear);
    return spline;
}

// The player and the three rivals each get a lane of their own. The finish and podium are built
// before the manager and rivals, since the manager needs the finish's transform and each rival
// joins the podium's list.
void BuildRaceScene(const BonusSceneContent& content, const PlayerSheets& sheets) {
    BonusScene s = BuildBonusScene(sheets, "RACE", false, "RaceSpeedUpgrade");
    FillClip(&SoundHandler::position, "Position", 0.3f);
    s.player.follower->SetSpline(Lane("RaceTrack", 0));
    GameObject* finish = GameObject::Create("RaceEndPoint");
    // Halfway between the player's lane at 0 and the farthest rival's at 8, so x = 4; a width of
    // 30 around it spans -11 to 19 and takes in the lane at -4.5 as well.
    finish->transform()->SetPosition({kRivalLanes[2] / 2, 0, kFinishAt});
    TrackTrigger(finish, {30, 4, 1});
    auto* podium = finish->AddComponent<RaceEndPoint>();
    // Pairs of x and height: slot 0 in the middle at 1.5, slot 1 at x = -2.5 and 1.0 high, slot 2
    // at x = 2.5 and 0.5 high. They stand 6 past the finish, at z = 126.
    const float slots[][2] = {{0, 1.5f}, {-2.5f, 1.0f}, {2.5f, 0.5f}};
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = GameObject::Create("PodiumSlot_" + std::to_string(i));
        slot->transform()->SetPosition({slots[i][0], slots[i][1], kFinishAt + 6});
        // placementPosition, placementParticle and placement grow together, so one index picks a
        // slot's place, effect and marker.
        podium->placementPosition.emplace_back(slot->transform());
        auto* particle = GameObject::Create("Particle", slot->transform())->AddComponent<ParticleSystem>();
        particle->playOnAwake = false;
        podium->placementParticle.emplace_back(particle);
        GameObject* marker = GameObject::Create("Marker", slot->transform());
        marker->SetActive(false);
        podium->placement.emplace_back(marker);
    }
    podium->flag1 = Pop(GameObject::Create("Flag1", finish->transform()), "Wave", 1.2f);
    podium->flag2 = Pop(GameObject::Create("Flag2", finish->transform()), "Wave", 1.2f);
    auto* winner = GameObject::Create("WinnerParticle", finish->transform())->AddComponent<ParticleSystem>();
    winner->playOnAwake = false;
    podium->winnerParticle = winner;

    auto* manager = GameObject::Create("RacerManager")->AddComponent<RacerManager>();
    // Without race sheets the manager keeps its own default list and the scene is still built.
    if (content.races) manager->raceAiSpiderDataSheets = content.races->raceAiSpiderDataSheets;
    manager->endPoint = finish->transform();
    manager->moveSpeedUpgrade = s.profiles.speed;
    // The player's label goes in first, so racerAis runs one ahead of ais: rival i is ais[i] but
    // racerAis[i + 1].
    manager->racerAis.emplace_back(RacerLabel(s.player.controller->gameObject(), "YOU"));
    for (int i = 0; i < 3; ++i) {
        GameObject* root = GameObject::Create(std::string("Rival_") + kRivalLabels[i]);
        // The follower sits on the root and the racer below it, so the racer can be displaced
        // locally while the root stays on its lane. Speed 0 keeps the rival at rest until
        // something raises it.
        auto* follower = root->AddComponent<SplineFollower>();
        follower->SetSpline(Lane(std::string("RivalLane_") + kRivalLabels[i], kRivalLanes[i]));
        follower->followSpeed = 0;
        GameObject* racer = GameObject::Create("Racer", root->transform());
        auto* rival = racer->AddComponent<RacerAi>();
        auto* body = racer->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* box = racer->AddComponent<BoxCollider>();
        box->size = {1, 1, 1};
        // Half the height up, so the unit box stands on the racer's origin, with y from 0 to 1.
        box->center = {0, 0.5f, 0};
        rival->physicsBody = body;
        rival->collider = box;
        rival->visual = GameObject::Create("Visual", racer->transform())->transform();
        rival->splineMove = follower;
        rival->lerpSpeed = kRivalRecentre;
        rival->placmentHolder = RacerLabel(racer, kRivalLabels[i]);
        manager->ais.emplace_back(rival);
        manager->racerAis.emplace_back(rival->placmentHolder.get());
        podium->AllAis.emplace_back(root->transform());
    }
}

}  // namespace

// Goes on after a failure and gathers the problems in c.errors, in the order levels, weapons,
// races. It has to run before either scene is loaded, since bullets and levels are found by
// template path.
BonusSceneContent LoadBonusSceneContent(const std::string& contentDir, const LevelSheets& sheets) {
    BonusSceneContent c;
    RegisterBulletTemplates();
    c.shooting = RegisterLevelTemplates(contentDir + "/levels/shooting", sheets);
    // These were already logged while the catalog was read, so they are only copied; the two sheet
    // errors below are both logged and copied.
    for (const auto& e : c.shooting.errors) c.errors.push_back(e);
    auto weapons = WeaponSheets::Load(contentDir + "/data/weapons.json");
    if (!weapons) {
        Debug::LogError(weapons.error);
        c.errors.push_back(weapons.error);
    }
    c.weapons = weapons.sheet;
    auto races = RaceSheets::Load(contentDir + "/data/race_sheets.json");
    if (!races) {
        Debug::LogError(races.error);
        c.errors.push_back(races.error);
    }
    c.races = races.sheet;
    return c;
}

// The builders capture copies, so the caller's content may go away before a scene is loaded, and
// loading the same scene again starts from the same data.
void RegisterBonusScenes(const BonusSceneContent& content, const PlayerSheets& player) {
    SceneManager::Register(kShootingSceneName, kShootingSceneIndex, [content, player] { BuildShootingScene(content, player); });
    SceneManager::Register(kRaceSceneName, kRaceSceneIndex, [content, player] { BuildRaceScene(content, player); });
}

}  // namespace content
