/*
 * Builds the parts that close a main level: bonus bar, claim countdown, skin bar, boss fights and
 * hub arrival. Each builder makes scene objects in code, fills in the fields that its gameplay
 * component works from and hands back pointers to what the caller wires further. Effects and
 * projectiles go through named templates, so RegisterLevelEndTemplates has to run before
 * AddBossDeathPuff or BuildBossFight looks one up. Button callbacks hold a Ref to their target and
 * check it on each press, while sounds are filled in on the scene's SoundHandler only where it has
 * none.
 */
#include "content/templates/level_end.hpp"

#include <string>

#include "content/templates/effects.hpp"
#include "content/templates/run_enemies.hpp"
#include "content/templates/track_trigger.hpp"
#include "content/templates/ui_blocks.hpp"
#include "game/core/framework/empty_behaviours.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "platform/animator.hpp"
#include "game/gameplay/variants/shooting.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/tween_animation.hpp"

namespace content {

using namespace platform;
using Marrowind::BonusMultiplier;

namespace {

constexpr const char* kBossDeathTemplate = "Particles/Death";
constexpr int kBossDeathPool = 2;
constexpr float kProjectileRadius = 0.4f;
constexpr platform::Vector3 kBossTrigger{4, 5, 4};
// This height and the badge's are measured from the boss's own origin. kBossModelScale is applied
// to the "Visual" child alone, so changing the scale moves neither the hit point nor the badge;
// adjust them together by hand.
constexpr float kBossHitHeight = 2.0f;
constexpr float kBossBadgeHeight = 5.5f;
constexpr float kBossModelScale = 2.5f;
constexpr platform::Vector3 kHubGround{40, 0.2f, 40};
// Measured back from the hub's centre. The ground is 40 deep, so its rear edge lies 20 back and
// the spawn at 12 keeps 8 units of floor behind the player. A value above 20 would put the spawn
// off the floor.
constexpr float kHubSpawnBack = 12.0f;

// The bar's pointer moves by its transform, where its trigger is; its picture follows.
class RectFollowsTransform : public Component {
public:
    // Runs in LateUpdate so that it copies the position after the frame's Update calls have moved
    // the transform. The copy goes one way, from localPosition to anchoredPosition; x and y are
    // taken and z is dropped.
    void LateUpdate() override {
        if (auto* rect = GetComponent<RectTransform>()) {
            const Vector3 p = transform()->localPosition();
            rect->anchoredPosition = {p.x, p.y};
        }
    }
};

// Takes a pointer to member, so one helper serves every clip field of SoundHandler. A clip that is
// already set is kept, which makes repeated calls harmless: BuildBossFight and BuildShootingBoss
// both ask for bossFight and the second call changes nothing. Without a SoundHandler in the scene
// nothing happens, so the handler must exist before the builders run.
void FillClip(AudioClipRef SoundHandler::*clip, const char* name, float seconds) {
    if (auto* sound = FindObjectOfType<SoundHandler>(true))
        if (!(sound->*clip)) sound->*clip = AudioClip::Create(name, seconds);
}

}  // namespace

void RegisterLevelEndTemplates() {
    Templates::Register(kBossProjectileTemplate, [] {
        GameObject* go = GameObject::Create("BossProjectile");
        auto* body = go->AddComponent<Rigidbody>();
        // Kinematic and without gravity, the projectile goes only where code moves it. As its
        // sphere is a trigger, it reports contacts without pushing what it meets.
        body->isKinematic = true;
        body->useGravity = false;
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = kProjectileRadius;
        GameObject::Create("Visual", go->transform());
        return go;
    });
    // The template's name is private to this file; AddBossDeathPuff finds the puff by the same
    // constant.
    Templates::Register(kBossDeathTemplate, [] { return Puff("BossDeathPuff"); });
}

// Appends a pool entry to popupPoolers without looking for an earlier one, so a second call on the
// same manager would add a second "Death" pool. The prefab is looked up here and not when the boss
// dies, which is why the templates must already be registered.
void AddBossDeathPuff(Vostrel::ParticleSystem::ParticleManager* particles) {
    auto death = std::make_shared<Vostrel::ParticleSystem::ParticleDataHolder>();
    death->poolerName = "Death";
    death->particleType = Vostrel::ParticleSystem::ParticleType::Death;
    death->particlePrefab = Templates::Find(kBossDeathTemplate);
    death->poolSize = kBossDeathPool;
    particles->popupPoolers.push_back(death);
}

// --- bonus bar ----------------------------------------------------------------------------------

BonusBarParts BuildBonusBar(GameObject* panel, bool isRaceLevel) {
    BonusBarParts parts;
    FillClip(&SoundHandler::buttonClickClip, "ButtonClick", 0.1f);
    GameObject* bar = ui_blocks::Box("BonusBar", panel->transform(), 0, -120, 5 * kBarSegmentWidth, 60);
    const BonusMultiplier order[] = {BonusMultiplier::Two, BonusMultiplier::Tree, BonusMultiplier::Four,
                                     BonusMultiplier::Tree, BonusMultiplier::Two};
    // Indexed by the enum's numeric value, not by the segment's place in the bar. This holds only
    // while Two, Tree and Four are 0, 1 and 2; a new multiplier needs its picture added at the
    // matching index.
    const char* const sprites[] = {"BarX2", "BarX3", "BarX4"};
    for (int i = 0; i < 5; ++i) {
        int factor = 0;
        int icons = 0;
        const char* label = "";
        // Lookup fills factor, icons and label through its parameters. The label names the object
        // and the factor makes the caption; the icon count is not used here.
        Marrowind::BonusChoser::Lookup(order[i], factor, icons, label);
        // Centres the five segments on the bar: i = 0 gives (0 - 2) * 120 = -240, i = 2 gives 0
        // and i = 4 gives 240. Each is 120 wide, so neighbours meet at their edges with no gap for
        // the pointer to fall into.
        const float x = (static_cast<float>(i) - 2) * kBarSegmentWidth;
        GameObject* go = ui_blocks::Picture("Segment_" + std::string(label), bar->transform(), x, 0, kBarSegmentWidth, 60,
                                            sprites[static_cast<int>(order[i])])
                             ->gameObject();
        // Picture places the rect, while the trigger works from the transform. Both get the same x
        // so that the segment is hit where it is drawn.
        go->transform()->SetLocalPosition({x, 0, 0});
        ui_blocks::Label("Caption", go->transform(), 0, 0, std::string("x") + std::to_string(factor));
        auto* box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {kBarSegmentWidth, 60};
        auto* segment = go->AddComponent<Marrowind::BarMultipliers>();
        segment->bonusMultiplier = order[i];
        segment->bounceAnim = ui_blocks::Punch(go, "Bounce", 0.15f, 0.3f);
        parts.segments.push_back(segment);
    }

    // The bar's left edge, -2.5 * 120 = -300, half a segment beyond the first segment's centre.
    // The sweep ends at the mirrored +300.
    const float left = -2.5f * kBarSegmentWidth;
    GameObject* needle = ui_blocks::Picture("Pointer", bar->transform(), left, 0, 12, 90, "Needle")->gameObject();
    needle->transform()->SetLocalPosition({left, 0, 0});
    auto* body = needle->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* box = needle->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    // Much narrower than the 12-unit picture, so the pointer touches two segments only within 2
    // units of their shared border. At either end of the sweep it still reaches 2 units into the
    // outer segment.
    box->size = {4, 60};
    auto* sweep = needle->AddComponent<TweenAnimation>();
    sweep->id = "Sweep";
    sweep->animationType = TweenAnimationType::LocalMove;
    // With linear ease the pointer covers 600 units in 1.2 seconds, 500 units a second, and so
    // spends 0.24 seconds on each segment in a pass. Yoyo with -1 loops sends it back and forth
    // without end.
    sweep->endValueV3 = {-left, 0, 0};
    sweep->duration = kBarSweepSeconds;
    sweep->ease = Ease::Linear;
    sweep->loops = -1;
    sweep->loopType = LoopType::Yoyo;
    sweep->autoPlay = true;
    // The tween moves the transform that carries the trigger; without this component the needle's
    // picture would not be told of the move.
    needle->AddComponent<RectFollowsTransform>();
    auto* pointer = needle->AddComponent<Marrowind::BonusChoser>();
    pointer->multiplierText = ui_blocks::Label("BonusAmount", panel->transform(), 0, -40, "+0");

    Ref<Marrowind::BonusChoser> pointerRef = pointer;
    Button* claim = ui_blocks::CaptionedButton(kClaimButtonName, panel->transform(), 0, -300, "CLAIM");
    claim->onClick.AddPersistentListener(pointer, [pointerRef, isRaceLevel] {
        if (Marrowind::BonusChoser* p = pointerRef.alive()) p->GiveBonusCashAD(isRaceLevel);
    });
    // Relies on CaptionedButton naming its label child "Caption". The result is used unchecked, so
    // renaming that child breaks this line.
    pointer->claimText = claim->transform()->Find("Caption")->GetComponent<Text>();
    pointer->claim = claim;
    parts.pointer = pointer;
    parts.claim = claim;
    return parts;
}

// Wires a timer to both sides of the swap: the claim object it is given and the decline button it
// creates hidden. The decline shows its ad first and then takes the race or the normal ending, as
// isRaceLevel was when the panel was built. The ring stands beside the claim, at the same height.
FightTimer* BuildClaimCountdown(GameObject* panel, GameObject* claim, ClaimHandler* claims, bool isRaceLevel) {
    Ref<ClaimHandler> claimsRef = claims;
    Button* decline = ui_blocks::OnceButton(kNoThanksButtonName, panel->transform(), 0, -420, "NO THANKS", claims,
                                            [claimsRef, isRaceLevel] {
        if (ClaimHandler* c = claimsRef.alive()) {
            c->showexitAD();
            if (isRaceLevel) c->OnClaimSuccessFullInRace();
            else c->OnClaimSuccessFull();
        }
    });
    // Hidden from the start; the timer gets the object as noThanks, next to the claim, so that it
    // holds both halves of the swap.
    decline->gameObject()->SetActive(false);
    auto* ring = ui_blocks::Picture("ClaimCountdown", panel->transform(), 190, -300, 80, 80, "Ring");
    GameObject* clock = ring->gameObject();
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    auto* timer = clock->AddComponent<FightTimer>();
    timer->maxTime = kClaimSeconds;
    timer->noThanks = decline->gameObject();
    timer->claim = claim;
    timer->filler = ring;
    timer->timerText = ui_blocks::Label("Seconds", clock->transform(), 0, 0);
    timer->textAnimation = ui_blocks::Punch(timer->timerText.get()->gameObject(), "Tick", 0.2f, 0.3f);
    return timer;
}

// --- skin bar -----------------------------------------------------------------------------------

Marrowind::ProgressionSystem* BuildSkinBar(GameObject* panel) {
    // The bar listens for the level's end from the scene's start, so it stands outside the panel
    // that shows it (the complete panel wakes only when it is first shown).
    GameObject* skinBar = GameObject::Create(kSkinBarName);
    // The progression component sits on this root object while its pictures are built under the
    // panel. The two are tied only by the fields set below, so hiding the panel does not
    // deactivate the component.
    skinBar->AddComponent<ProgressionEvent>();  // a do-nothing marker the bar has always carried
    auto* skins = skinBar->AddComponent<Marrowind::ProgressionSystem>();
    // Each percent list pairs by index with the list of fractions after it: 50 goes with 0.5 here,
    // and 25 with 0.25 in the longer pair. The short list reaches 100 in two steps and the long
    // one in four. Change both lists of a pair together.
    skins->percentValueFirts = {0, 50, 100};
    skins->decreaseValueFirts = {0, 0.5f, 1};
    skins->percentValue = {0, 25, 50, 75, 100};
    skins->decreaseValues = {0, 0.25f, 0.5f, 0.75f, 1};
    GameObject* view = ui_blocks::Box("SkinBar", panel->transform(), 0, 120, 600, 220);
    // The pictures are stacked on one spot, so they start hidden and with an empty fill. The outer
    // object goes into gunSprite and its fill into bgGunSprite in the same pass, which keeps one
    // index valid for both lists.
    for (int i = 0; i < 4; ++i) {
        GameObject* skin =
            ui_blocks::Picture("Skin_" + std::to_string(i), view->transform(), 0, 30, 160, 160, "SkinShadow")->gameObject();
        ui_blocks::Punch(skin, Marrowind::ProgressionSystem::kPopUpTween, 0.25f, 0.3f);
        auto* fill = ui_blocks::Picture("Fill", skin->transform(), 0, 0, 160, 160, "Skin" + std::to_string(i));
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Vertical;
        fill->set_fillAmount(0);
        skin->SetActive(false);
        skins->gunSprite.push_back(skin);
        skins->bgGunSprite.push_back(fill);
    }
    auto* bar = ui_blocks::Picture("PercentageBar", view->transform(), 0, -80, 400, 30, "Bar");
    GameObject* barGo = bar->gameObject();
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    skins->PercentageBar = barGo;
    skins->progressionBar = bar;
    skins->percentText = ui_blocks::Label("Percent", barGo->transform(), 0, 0, "0%");
    Button* tryIt = ui_blocks::MakeButton(kTryWeaponButtonName, view->transform(), 230, 30, skins,
                                          &Marrowind::ProgressionSystem::TryWeaponOnAd, "TRY IT");
    skins->claimButton = tryIt->gameObject();
    return skins;
}

// --- boss fight ---------------------------------------------------------------------------------

namespace {

// The boss with its trigger, body, model, hit puff, animator, health badge and hit point.
FightAi* MakeBoss(Transform* parent, Pose at, int health) {
    // Shared by both kinds of boss. Position and rotation are local to the parent. The "HitPoint"
    // child is found again by name in BuildBossFight, so the name must match there.
    GameObject* bossGo = GameObject::Create("Boss", parent);
    bossGo->transform()->SetLocalPosition(at.position);
    bossGo->transform()->SetLocalRotation(at.rotation);
    TrackTrigger(bossGo, kBossTrigger);
    auto* bossBody = bossGo->AddComponent<Rigidbody>();
    bossBody->isKinematic = true;
    bossBody->useGravity = false;
    auto* boss = bossGo->AddComponent<FightAi>();
    boss->Health = health;
    GameObject* model = GameObject::Create("Visual", bossGo->transform());
    model->transform()->SetLocalScale({kBossModelScale, kBossModelScale, kBossModelScale});
    boss->visual = model;
    auto* hit = GameObject::Create("Hit", bossGo->transform())->AddComponent<ParticleSystem>();
    hit->playOnAwake = false;
    boss->hit = hit;
    boss->animator = bossGo->AddComponent<Animator>(AnimatorController::TriggerPerState("Boss", {"Idle", "Walk", "Hit"}));
    boss->aiHealthSystem.healthUiHandler = HealthBadge(bossGo->transform(), kBossBadgeHeight, true);
    GameObject* hitPoint = GameObject::Create("HitPoint", bossGo->transform());
    hitPoint->transform()->SetLocalPosition({0, kBossHitHeight, 0});
    return boss;
}

}  // namespace

BossFightParts BuildBossFight(Transform* parent, Pose areaAt, Pose bossAt, int health, EndPointUpdater* endPoint) {
    BuildScope scope;  // the boss wakes with its badge in place
    FillClip(&SoundHandler::bossFight, "BossFight", 0.4f);
    BossFightParts parts;
    FightAi* boss = MakeBoss(parent, bossAt, health);
    // The projectile's target belongs to the boss but is handed to the area, so the boss has to be
    // built first.
    Transform* hitPoint = boss->transform()->Find("HitPoint");
    parts.boss = boss;

    GameObject* areaGo = GameObject::Create("FightArea", parent);
    areaGo->transform()->SetLocalPosition(areaAt.position);
    areaGo->transform()->SetLocalRotation(areaAt.rotation);
    TrackTrigger(areaGo, {6, 3, 1});
    auto* area = areaGo->AddComponent<FightArea>();
    area->particalprefeb = Templates::Find(kBossProjectileTemplate);
    area->hitPoint = hitPoint;
    area->animator = areaGo->AddComponent<Animator>(AnimatorController::TriggerPerState("FightArea", {"Idle", "Alert"}));
    GameObject* tap = GameObject::Create("TapHint", areaGo->transform());
    tap->transform()->SetLocalPosition({0, 3, 0});
    tap->AddComponent<Text3D>()->text = "TAP!";
    // The hint starts hidden, and the area holds it in its tap field.
    tap->SetActive(false);
    area->tap = tap;
    area->endPointUpdater = endPoint;
    parts.area = area;
    return parts;
}

FightAi* BuildShootingBoss(Transform* parent, SplineComputer* track, double at, int health, float speed, float delay) {
    BuildScope scope;
    FillClip(&SoundHandler::bossFight, "BossFight", 0.4f);
    // The pose is left at its default because the spline follower, not the parent, decides where
    // this boss stands.
    FightAi* boss = MakeBoss(parent, {}, health);
    GameObject* go = boss->gameObject();
    go->layer = kShootingBossLayer;
    go->AddComponent<ShootingBossReach>();
    auto* follower = go->AddComponent<SplineFollower>();
    follower->SetSpline(track);
    // Zero speed keeps the boss in place at first; the walking speed is given to ShootingLevelBoss
    // instead. The spline is set before the percent, since a share of the track means nothing
    // until there is a track.
    follower->followSpeed = 0;
    follower->SetPercent(at);
    auto* walker = go->AddComponent<ShootingLevelBoss>();
    walker->splineFollower = follower;
    // Callers pass a positive speed: 3 becomes -3, which runs towards smaller shares of the track.
    walker->speed = -speed;  // back along the track, towards the runner
    walker->delay = delay;
    walker->animator = boss->animator;
    return boss;
}

void KeepBulletsToTheBoss() {
    // Goes through all 32 physics layers and ignores each pair with the bullet layer except the
    // boss's. The bullet layer itself is ignored too, so bullets do not hit one another. For the
    // boss's layer the call passes false, which also clears an earlier ignore.
    for (int layer = 0; layer < 32; ++layer)
        Physics::IgnoreLayerCollision(kBulletLayer, layer, layer != kShootingBossLayer);
}

// --- hub arrival --------------------------------------------------------------------------------

HubParts BuildHubArrival(SpiderController* controller, EndPointUpdater* endPoint, GameObject* canvas,
                         SceneHandler* scenes, Vector3 at) {
    FillClip(&SoundHandler::inDoor, "InDoor", 0.6f);
    // The hub starts the background music.
    if (auto* sound = FindObjectOfType<SoundHandler>(true))
        if (AudioSource* music = sound->bgSoundSource.alive(); music && !music->clip)
            music->clip = AudioClip::Create("HubMusic", 60.0f);
    HubParts parts;
    GameObject* area = GameObject::Create("HubArea");
    // `at` is a world position, since the area has no parent. Ground and spawn are its children
    // and move with it.
    area->transform()->SetPosition(at);
    GameObject* ground = GameObject::Create("HubGround", area->transform());
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->size = kHubGround;
    // Lowers the box by half its thickness, 0.1, so the walkable surface lies exactly at the
    // area's own height.
    floor->center = {0, -kHubGround.y / 2, 0};
    GameObject* spawn = GameObject::Create("PlayerSpawn", area->transform());
    spawn->transform()->SetLocalPosition({0, 0, -kHubSpawnBack});
    parts.area = area;
    parts.spawn = spawn->transform();

    Ref<SceneHandler> scenesRef = scenes;
    Button* next = ui_blocks::OnceButton(kHubNextButtonName, canvas->transform(), 0, -650, "NEXT LEVEL", scenes, [scenesRef] {
        if (SceneHandler* s = scenesRef.alive()) s->ReloadSceneThroughIndex(SceneHandler::kMainLevelIndex);
    });
    // The same hidden object goes to the shifter and to the returned parts, so both refer to one
    // button.
    next->gameObject()->SetActive(false);
    parts.nextButton = next->gameObject();

    auto* shifting = GameObject::Create("PlayerShifting")->AddComponent<Marrowind::PlayerShifting>();
    shifting->spiderController = controller;
    shifting->PlayerSpwanPosition = spawn->transform();
    shifting->endPoint = endPoint;
    shifting->nextButton = next->gameObject();
    parts.shifting = shifting;
    return parts;
}

}  // namespace content
