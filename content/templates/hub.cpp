/*
 * Assembles the free-play hub from coloured blocks, labels and effects, and connects the game
 * components placed on them. RegisterHubTemplates stores pedestrian factories under paths that
 * BuildHubContents looks up later, so it has to run first. The Build helpers create one piece,
 * fill the fields of its component and return it for the next piece to hold: a house goes to its
 * boss, a boss to the house manager, a stand to its cage. The helicopter delivery is joined to its
 * cage through events, whose handlers keep Ref handles and check them before use.
 */
#include "content/templates/hub.hpp"

#include <algorithm>
#include <string>

#include "content/templates/creatures.hpp"
#include "content/templates/effects.hpp"
#include "content/templates/run_enemies.hpp"
#include "content/templates/ui_blocks.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/hub/area_boss.hpp"
#include "game/hub/arrow_indicator_3d.hpp"
#include "game/hub/boss_house.hpp"
#include "game/hub/cage_base.hpp"
#include "game/hub/free_play_health_system.hpp"
#include "game/hub/helicopter_system.hpp"
#include "game/hub/pedestrain.hpp"
#include "game/hub/upgrade_in_free_play.hpp"
#include "game/hub/upgrades.hpp"
#include "platform/animator.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/rendering.hpp"
#include "platform/resources.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace content {

using namespace platform;

namespace {

// What the hub's editor would hold. Places are (x, z) on the ground, the player coming in at
// (0, -12) and walking to (0, -5).
struct BossSpec {
    // Suffix of the object names: the first entry gives House_Fox and AreaBoss_Fox.
    const char* name;
    int level;  // the number on its badge
    // Shared by the boss and its house, so the house stands straight behind its boss.
    float x;
    int coins;
};
// In the order the arrow leads to them: the weakest first.
constexpr BossSpec kBosses[] = {{"Fox", 4, 0, 60}, {"Bear", 8, -12, 120}, {"Dragon", 14, 12, 250}};
constexpr float kBossZ = 12;
// The roof is 4.6 deep, so it ends at z 19.3, still inside kHubHalfSize.
constexpr float kHouseZ = 17;
constexpr float kBossSpeed = 2.5f;  // slower than the player's walk, so a weaker player can get away
// Bosses start 12 apart in x, so two of these spheres leave a gap of 2 there and do not overlap. A
// larger radius or closer places can put the player inside two at once.
constexpr float kDetectionRadius = 5.0f;
// Must stay below kDetectionRadius, so that the player passes the detection sphere before reaching
// this one.
constexpr float kContactRadius = 1.6f;
constexpr float kBossModelScale = 2.2f;
constexpr float kBossBadgeHeight = 4.5f;
constexpr float kHitsThatKill = 5;

// The second number is z, although Vector2 calls it y: {-8, -4} becomes the ground position (-8,
// 0, -4).
constexpr Vector2 kPedestrianPoints[] = {{-8, -4}, {-4, -2}, {0, -1}, {4, -2}, {8, -4}, {-6, 0}, {6, 0}};
// Half the span: walkers get minZ -3 and maxZ 3.
constexpr float kPedestrianWander = 3.0f;
struct PedestrianKind {
    int coins;
    float speed;
    Color color;
};
// The row count is tied to the header's constant. A fourth row alone does not compile, while
// raising the constant alone leaves a kind with 0 coins and speed 0.
constexpr PedestrianKind kPedestrians[kPedestrianKinds] = {
    {5, 1.2f, {0.95f, 0.85f, 0.6f}}, {8, 1.5f, {0.6f, 0.8f, 0.95f}}, {12, 1.8f, {0.9f, 0.6f, 0.8f}}};

// The pickup's trigger is 2 wide and covers x 5 to 7, so the straight walk in along x 0 does not
// touch it.
constexpr Vector2 kLevelPickupAt{6, -9};

// Holds a vector, so it cannot be a constexpr table like the specs above; BuildHubContents makes
// its two instances locally.
struct CageSpec {
    const char* name;
    // Names the stand object, its itemName and, with "Panel" added, its display.
    const char* stand;
    AnimalType kind;
    float x;
    int price;
    // Both cages' prices are whole multiples of this: 150 / 10 is 15 and 300 / 15 is 20.
    int deductor;
    int requiredLevel;
    // Both specs list three prices, the same number as kFenceStages, but nothing in the code ties
    // the two counts together; change them as a pair.
    std::vector<int> standPrices;
    Color color;
};
constexpr float kCageZ = -4;
// The stand's trigger covers z -13.5 to -10.5 and the cage's -7 to -1, which leaves 3.5 between
// them, so upgrading and paying for a cage stay separate places.
constexpr float kStandZ = -12;
constexpr float kCageSize = 6;
constexpr float kStandSize = 3;
constexpr int kFenceStages = 3;

// Far beyond the ground's half size of 20. The helicopter, its container and the HeliStart point
// all take this one value, so they begin together.
constexpr Vector3 kHeliStart{-60, 18, -4};
constexpr float kHeliHeight = 14;
// Half the container's height: its walls reach 1 below its origin, so an origin at y 1 puts their
// lower edge on the ground.
constexpr float kDropHeight = 1;

// The static is built on the first call and shared from then on, so blocks differ only in
// transform and material.
MeshRef BoxMesh() {
    // A unit box: each block scales it to its size.
    static const MeshRef mesh = std::make_shared<const Mesh>(Mesh{"Box", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}});
    return mesh;
}

// A coloured box standing on its local origin.
GameObject* Block(const std::string& name, Transform* parent, Vector3 at, Vector3 size, Color color) {
    GameObject* go = GameObject::Create(name, parent);
    // The mesh is centred on its origin, so half the height is added to put the bottom face at
    // `at`. A body 1.8 high placed at y 0 gets its centre at 0.9.
    go->transform()->SetLocalPosition(at + Vector3(0, size.y / 2, 0));
    // This scale would stretch children too, so the builders hang their pieces on a plain root and
    // not on a block.
    go->transform()->SetLocalScale(size);
    go->AddComponent<MeshFilter>(BoxMesh());
    auto* renderer = go->AddComponent<MeshRenderer>();
    // A material per block, so recolouring one leaves the others as they are.
    renderer->sharedMaterial = std::make_shared<Material>(name);
    renderer->sharedMaterial->SetColor(color);
    return go;
}

// A label in the world, read from the camera.
Text* WorldLabel(const std::string& name, Transform* parent, Vector3 at, const std::string& text = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* label = go->AddComponent<Text>();
    label->text = text;
    go->AddComponent<NameLookAt>();
    return label;
}

ParticleSystem* Burst(const char* name, Transform* parent, Vector3 at = {}) {
    ParticleSystem* p = OneShotEffect(name, parent);
    p->transform()->SetLocalPosition(at);
    return p;
}

TweenAnimation* ScaleTo(GameObject* go, const char* id, float scale, float seconds) {
    auto* a = go->AddComponent<TweenAnimation>();
    // The id tells apart several tweens on one object, as with "Open" and "Close" on a stand's
    // panel.
    a->id = id;
    a->animationType = TweenAnimationType::Scale;
    a->endValueV3 = {scale, scale, scale};
    a->duration = seconds;
    // Waits to be played; otherwise a panel's two opposite tweens would both start by themselves.
    a->autoPlay = false;
    return a;
}

Transform* Point(const std::string& name, Transform* parent, Vector3 at) {
    Transform* t = GameObject::Create(name, parent)->transform();
    t->SetLocalPosition(at);
    return t;
}

// The member pointer picks which clip field to fill. A clip that is already set is kept, so
// building a hub again replaces nothing, and a null handler is skipped.
void FillClip(SoundHandler* sound, AudioClipRef SoundHandler::*clip, const char* name) {
    if (sound && !(sound->*clip)) sound->*clip = AudioClip::Create(name, 0.5f);
}

// --- pedestrians --------------------------------------------------------------------------------

GameObject* BuildPedestrian(int kind) {
    static const auto controller = AnimatorController::TriggerPerState("Pedestrian", {"Idle", "Walk"});
    // Indexes the table directly, so `kind` must be from 0 to kPedestrianKinds - 1.
    const PedestrianKind& k = kPedestrians[kind];
    const std::string path = PedestrianTemplatePath(kind);
    // Keeps the part after the slash: "Hub/Pedestrian01" names the object Pedestrian01. Without a
    // slash, npos + 1 wraps to 0 and the whole path is used.
    GameObject* root = GameObject::Create(path.substr(path.find('/') + 1));
    auto* trigger = root->AddComponent<CapsuleCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.5f;
    trigger->height = 2;
    // Half of the height, so the capsule runs from the ground up to y 2.
    trigger->center = {0, 1, 0};
    auto* agent = root->AddComponent<NavMeshAgent>();
    agent->speed = k.speed;
    agent->set_enabled(false);  // the walker switches it on
    auto* walker = root->AddComponent<Marrowind::Pedestrain>();
    walker->coinAmount = k.coins;
    walker->minZ = -kPedestrianWander;
    walker->maxZ = kPedestrianWander;
    GameObject* body = Block("Body", root->transform(), {}, {0.7f, 1.8f, 0.5f}, k.color);
    walker->animator = body->AddComponent<Animator>(controller);
    walker->hit = Burst("Hit", root->transform(), {0, 1, 0});
    return root;
}

// --- bosses and houses --------------------------------------------------------------------------

Marrowind::BossHouse* BuildHouse(const BossSpec& spec, Transform* area) {
    GameObject* root = GameObject::Create(std::string("House_") + spec.name, area);
    root->transform()->SetLocalPosition({spec.x, 0, kHouseZ});
    Block("Walls", root->transform(), {}, {5, 3, 4}, {0.75f, 0.7f, 0.62f});
    Block("Roof", root->transform(), {0, 3, 0}, {5.6f, 0.8f, 4.6f}, {0.55f, 0.3f, 0.25f});
    auto* house = root->AddComponent<Marrowind::BossHouse>();
    house->houseData = Block("EnemyCamp", root->transform(), {0, 0, -3}, {3, 1, 1.2f}, {0.5f, 0.15f, 0.15f});
    // Stands on the roof's top at 3 + 0.8 and ends at 6.3, just above the flags, which span y 5.4
    // to 6.2.
    Block("FlagPole", root->transform(), {2.2f, 3.8f, 0}, {0.15f, 2.5f, 0.15f}, {0.3f, 0.3f, 0.3f});
    house->enemyFlag = Block("EnemyFlag", root->transform(), {2.8f, 5.4f, 0}, {1.1f, 0.8f, 0.08f}, {0.8f, 0.1f, 0.1f});
    // Has the same place and size as the enemy flag, so swapping the two looks like one flag
    // changing colour.
    house->playerFlag = Block("PlayerFlag", root->transform(), {2.8f, 5.4f, 0}, {1.1f, 0.8f, 0.08f}, {1.0f, 0.55f, 0.15f});
    GameObject* confetti = Burst("Confetti", root->transform(), {0, 5, 0})->gameObject();
    // The house is given the game object and not the particle system, so playing on awake lets
    // activation of that object start the effect.
    confetti->GetComponent<ParticleSystem>()->playOnAwake = true;
    house->conffeti = confetti;
    return house;
}

Marrowind::AreaBoss* BuildBoss(const BossSpec& spec, Transform* area, Marrowind::BossHouse* house) {
    GameObject* root = GameObject::Create(std::string("AreaBoss_") + spec.name, area);
    root->transform()->SetLocalPosition({spec.x, 0, kBossZ});
    root->transform()->SetLocalRotation(Quaternion::AngleAxis(180, Vector3::up()));  // facing the way in
    auto* detection = root->AddComponent<SphereCollider>();
    detection->isTrigger = true;
    detection->radius = kDetectionRadius;
    root->AddComponent<NavMeshAgent>()->set_enabled(false);  // on 2 s after the boss's first frame
    auto* boss = root->AddComponent<Marrowind::AreaBoss>();
    // The stored value is one less than the badge number: the Fox's 4 becomes 3.
    boss->bossLevel = static_cast<SpiderLevel>(spec.level - 1);
    boss->speed = kBossSpeed;
    boss->coinAmount = spec.coins;
    boss->bossHouse = house;
    // Levels past the last creature model reuse that model. Only the upper end is clamped, so a
    // level must be at least 1 or the index turns negative.
    const int model = std::min(spec.level - 1, kCreatureModelCount - 1);
    GameObject* visual = Instantiate(Templates::Find(CreatureTemplatePath(model)), root->transform());
    // An empty object stands in when no creature could be made, so the scaling and the component
    // search below still have something to work on.
    if (!visual) visual = GameObject::Create("Visual", root->transform());
    // Only the visual is enlarged. The colliders and the badge hang on the unscaled root, so their
    // radii and height stay as written above.
    visual->transform()->SetLocalScale({kBossModelScale, kBossModelScale, kBossModelScale});
    boss->visual = visual;
    boss->bossAnimator = visual->GetComponentInChildren<Animator>();
    boss->healthUIHandler = HealthBadge(root->transform(), kBossBadgeHeight, false);

    // The contact sphere gets a child object of its own, which keeps its trigger and script apart
    // from the detection sphere on the root.
    GameObject* zoneGo = GameObject::Create("PlayerDetaction", root->transform());
    auto* contact = zoneGo->AddComponent<SphereCollider>();
    contact->isTrigger = true;
    contact->radius = kContactRadius;
    auto* zone = zoneGo->AddComponent<Marrowind::PlayerDetaction>();
    zone->collider = contact;
    zone->areaBoss = boss;
    return boss;
}

// --- cages, stands and the delivery -------------------------------------------------------------

Upgrades* BuildStand(const CageSpec& spec, Transform* area, Transform* canvas) {
    GameObject* root = GameObject::Create(spec.stand, area);
    root->transform()->SetLocalPosition({spec.x, 0, kStandZ});
    auto* trigger = root->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {kStandSize, 3, kStandSize};
    trigger->center = {0, 1.5f, 0};
    Block("Kiosk", root->transform(), {}, {1.6f, 1.2f, 1.0f}, spec.color);
    WorldLabel("StandName", root->transform(), {0, 2.2f, 0}, "UPGRADE");
    auto* stand = root->AddComponent<Upgrades>();
    stand->itemName = spec.stand;
    stand->price = spec.standPrices;
    stand->upgradeParticle = Burst("UpgradeParticle", root->transform(), {0, 1.5f, 0});

    // The display on the screen, closed (scale 0) until the player stands at the stand.
    GameObject* panel = ui_blocks::Box(std::string(spec.stand) + "Panel", canvas, 0, -420, 640, 180);
    // Both stands' panels take the same place on the canvas. The stands are 28 apart in x, so the
    // player is at one of them at a time.
    panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.55f);
    ScaleTo(panel, "Open", 1, 0.25f);
    ScaleTo(panel, "Close", 0, 0.25f);
    // The panel stays active while closed; scale alone hides it, and the Open tween takes it to 1.
    panel->transform()->SetLocalScale({0, 0, 0});
    ui_blocks::Label("Title", panel->transform(), -150, 40, AnimalTypeName(spec.kind) + " fence", {280, 50});
    stand->priceText = ui_blocks::Label("Price", panel->transform(), -150, -30, "", {280, 60});
    // The buttons of both stands carry this same name, so a search by name has to start from the
    // right panel; stand->upgradeButton is unambiguous.
    stand->upgradeButton = ui_blocks::CaptionedButton(kStandButtonName, panel->transform(), 170, 0, "UPGRADE");
    stand->canvas = panel;
    return stand;
}

// One builder for both cage classes: `Cage` can be any component with the fields set below. The
// concrete type is returned because the caller needs a typed Ref for its event handlers.
template <class Cage>
Cage* BuildCage(const CageSpec& spec, Transform* area, Upgrades* stand) {
    GameObject* root = GameObject::Create(spec.name, area);
    root->transform()->SetLocalPosition({spec.x, 0, kCageZ});
    auto* trigger = root->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {kCageSize, 3, kCageSize};
    trigger->center = {0, 1.5f, 0};
    // As wide as the trigger, so the yellow square on the ground shows exactly where the pay-zone
    // is.
    GameObject* border = Block("Border", root->transform(), {}, {kCageSize, 0.05f, kCageSize}, {1, 0.85f, 0.2f});

    GameObject* enclosure = GameObject::Create("Enclosure", root->transform());
    std::vector<Ref<GameObject>> fences, animals;
    for (int stage = 0; stage < kFenceStages; ++stage) {
        // Fences grow with the stage: 0.8, 1.4 and 2.0 high. The wood's red part rises along with
        // them, 0.45, 0.6 and 0.75.
        const float height = 0.8f + 0.6f * static_cast<float>(stage);
        GameObject* fence = GameObject::Create("Fence" + std::to_string(stage + 1), enclosure->transform());
        const Color wood(0.45f + 0.15f * static_cast<float>(stage), 0.35f, 0.2f);
        Block("North", fence->transform(), {0, 0, kCageSize / 2}, {kCageSize, height, 0.2f}, wood);
        Block("South", fence->transform(), {0, 0, -kCageSize / 2}, {kCageSize, height, 0.2f}, wood);
        Block("East", fence->transform(), {kCageSize / 2, 0, 0}, {0.2f, height, kCageSize}, wood);
        Block("West", fence->transform(), {-kCageSize / 2, 0, 0}, {0.2f, height, kCageSize}, wood);
        // Stages start hidden, so a new enclosure looks empty until one of them is switched on.
        fence->SetActive(false);
        fences.push_back(fence);
        // Sizes 1.0, 1.5 and 2.0, with a length of 1.5 times that: the largest is 3 long and fits
        // the 6 wide enclosure. The animals share its centre and would overlap if shown together.
        const float size = 1.0f + 0.5f * static_cast<float>(stage);
        GameObject* animal = Block("Animal" + std::to_string(stage + 1), enclosure->transform(), {}, {size, size, size * 1.5f},
                                   spec.color);
        animal->SetActive(false);
        // Filled in step with the fences, so one index means the same stage in both lists.
        animals.push_back(animal);
    }

    GameObject* board = GameObject::Create("PriceBoard", root->transform());
    board->transform()->SetLocalPosition({0, 3, 0});
    auto* fill = GameObject::Create("Fill", board->transform())->AddComponent<Image>();
    // The fill amount affects the drawing only with this type.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;

    auto* cage = root->AddComponent<Cage>();
    cage->name = spec.name;
    cage->price = spec.price;
    cage->priceDeductor = spec.deductor;
    cage->requiredLevel = spec.requiredLevel;
    cage->objectToUnlock = enclosure;
    cage->border = border->transform();
    cage->canvas = board;
    cage->fillImage = fill;
    // The board is at y 3, so the price shows at 3.6 and the required level at 3.0, below the
    // root's own labels at 3.9, 4.5 and 5.2.
    cage->priceText = WorldLabel("Price", board->transform(), {0, 0.6f, 0});
    cage->reuiredLevelText = WorldLabel("RequiredLevel", board->transform(), {0, 0, 0});
    cage->unlockParticle = Burst("UnlockParticle", root->transform(), {0, 1, 0});
    cage->cageType = spec.kind;
    // This label, the full notice and the stand level hang on the root, so hiding the board takes
    // away the price, the required level and the fill but not these.
    cage->placeText = WorldLabel("Place", root->transform(), {0, 4.5f, 0});
    cage->maxText = WorldLabel("FullNotice", root->transform(), {0, 5.2f, 0}, "FULL")->gameObject();
    cage->maxText->SetActive(false);
    cage->levelText = WorldLabel("StandLevel", root->transform(), {0, 3.9f, 0});
    cage->fenceUpgrades = fences;
    cage->dino = animals;
    cage->upgrades = stand;
    return cage;
}

// `over` is a ground position in the area's space. The root keeps the area's origin, so it can be
// used unchanged for the local points below.
HelicopterSystem* BuildHelicopter(Transform* area, Vector3 over) {
    GameObject* root = GameObject::Create("HelicopterSystem", area);
    auto* heli = root->AddComponent<HelicopterSystem>();
    GameObject* body = Block("Helicopter", root->transform(), kHeliStart, {2.5f, 1.5f, 5}, {0.3f, 0.45f, 0.3f});
    heli->helicopter = body->transform();
    heli->heliStartPos = Point("HeliStart", root->transform(), kHeliStart);
    // For the cage at (-14, 0, -4) the helicopter's target is (-14, 14, -4) and the drop target
    // (-14, 1, -4).
    heli->heliTargetPos = Point("HeliTarget", root->transform(), over + Vector3(0, kHeliHeight, 0));
    heli->containerDropTarget = Point("DropTarget", root->transform(), over + Vector3(0, kDropHeight, 0));
    // A sibling of the helicopter and not its child, so the container can move down while the
    // helicopter stays up.
    GameObject* container = GameObject::Create("Container", root->transform());
    container->transform()->SetLocalPosition(kHeliStart);
    const Color steel(0.55f, 0.6f, 0.65f);
    // Block lifts by half the height, so a wall 2 high placed at y -1 is centred on the
    // container's origin, and the lid at y 1 rests on the walls. Each side is handed over
    // separately so that it can move by itself.
    heli->wallLeft = Block("WallLeft", container->transform(), {-1, -1, 0}, {0.1f, 2, 2}, steel)->transform();
    heli->wallRight = Block("WallRight", container->transform(), {1, -1, 0}, {0.1f, 2, 2}, steel)->transform();
    heli->wallFront = Block("WallFront", container->transform(), {0, -1, 1}, {2, 2, 0.1f}, steel)->transform();
    heli->wallBack = Block("WallBack", container->transform(), {0, -1, -1}, {2, 2, 0.1f}, steel)->transform();
    heli->wallTop = Block("WallTop", container->transform(), {0, 1, 0}, {2, 0.1f, 2}, steel)->transform();
    container->SetActive(false);
    heli->container = container->transform();
    heli->unlockParticles = Burst("UnlockParticles", root->transform(), over + Vector3(0, 1, 0));
    return heli;
}

Marrowind::FreePlayHealthSystem* BuildHealthBar(Transform* canvas) {
    // The component lives on an object of its own, outside the bar, so hiding the bar does not
    // switch off the health system.
    auto* health = GameObject::Create("FreePlayHealthSystem")->AddComponent<Marrowind::FreePlayHealthSystem>();
    GameObject* bar = ui_blocks::Box("FreePlayHealthBar", canvas, 0, 620, 520, 60);
    bar->AddComponent<Image>()->color = Color(0.15f, 0.05f, 0.05f, 0.8f);
    // Shifted to the right to leave the bar's left end to the level label.
    auto* fill = ui_blocks::Box("Fill", bar->transform(), 40, 0, 420, 40)->AddComponent<Image>();
    fill->color = Color(0.9f, 0.2f, 0.2f);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->set_fillAmount(1);
    fill->raycastTarget = false;
    health->filler = fill;
    health->levelText = ui_blocks::Label("Level", bar->transform(), -220, 0, "", {70, 50});
    health->animation = ui_blocks::Punch(bar, "Hit", 0.15f, 0.25f);
    health->TotaiHitRequired = kHitsThatKill;
    bar->SetActive(false);  // shown at the hub entry
    health->healthobject = bar;
    return health;
}

}  // namespace

std::string PedestrianTemplatePath(int kind) {
    // Shifts to 1-based and pads to two digits: kind 0 gives 01 and kind 9 gives 10. Registration
    // and lookup both go through here, so their keys agree.
    const int n = kind + 1;
    return std::string("Hub/Pedestrian") + (n < 10 ? "0" : "") + std::to_string(n);
}

void RegisterHubTemplates() {
    // The factory captures `kind` by value because it runs after the loop has ended, when a
    // reference would dangle.
    for (int kind = 0; kind < kPedestrianKinds; ++kind)
        Templates::Register(PedestrianTemplatePath(kind), [kind] { return BuildPedestrian(kind); });
}

// Builds in dependency order, since later pieces store pointers to earlier ones. `canvas` is used
// at once and must exist, while `player` and `defeatPanel` may be null. The returned pointers do
// not own the objects.
HubContents BuildHubContents(Transform* area, SpiderController* player, Camera* camera, GameObject* canvas,
                             GameObject* defeatPanel, SceneHandler* scenes) {
    HubContents h;
    // The argument true includes inactive objects in the search; when none is found, FillClip does
    // nothing.
    SoundHandler* sound = FindObjectOfType<SoundHandler>(true);
    FillClip(sound, &SoundHandler::humainEat, "HumanEat");
    FillClip(sound, &SoundHandler::bossEat, "BossEat");
    FillClip(sound, &SoundHandler::hurt, "Hurt");
    FillClip(sound, &SoundHandler::enemyEatClip, "EnemyEat");
    FillClip(sound, &SoundHandler::hurdleClip, "Hurdle");

    h.health = BuildHealthBar(canvas->transform());

    GameObject* arrowGo = GameObject::Create("BossArrow");
    h.arrow = arrowGo->AddComponent<Marrowind::ArrowIndicator3D>();
    GameObject* model = Block("ArrowModel", arrowGo->transform(), {0, 0, 2.2f}, {0.5f, 0.3f, 1.8f}, {1, 0.9f, 0.1f});
    // The model is hidden separately from its parent, so activating the arrow object alone does
    // not show it.
    model->SetActive(false);
    h.arrow->tweenerArrow = model->transform();
    h.arrow->player = player ? player->transform() : nullptr;
    h.arrow->mainCamera = camera;
    h.arrow->offsetDistance = 2;
    h.arrow->disableDistance = 6;
    arrowGo->SetActive(false);  // the house manager shows it with its first target

    h.houses = GameObject::Create("HouseManager", area)->AddComponent<Marrowind::HouseManager>();
    h.houses->arrowIndicator = h.arrow;
    for (const BossSpec& spec : kBosses) {
        // The house is built first, as an argument, because the boss stores it. Both lists keep
        // the table's order, so index 0 is the Fox.
        Marrowind::AreaBoss* boss = BuildBoss(spec, area, BuildHouse(spec, area));
        h.bosses.push_back(boss);
        h.houses->areaBosses.push_back(boss);
    }

    h.pedestrians = GameObject::Create("Pedestrians", area)->AddComponent<Marrowind::PedestrainManager>();
    // Stores the templates themselves and not copies in the scene; the position in the list is the
    // kind.
    for (int kind = 0; kind < kPedestrianKinds; ++kind) h.pedestrians->pedestrain.push_back(Templates::Find(PedestrianTemplatePath(kind)));
    for (std::size_t i = 0; i < std::size(kPedestrianPoints); ++i)
        h.pedestrians->pedestrainsPoint.push_back(Point("PedestrianPoint" + std::to_string(i + 1), area,
                                                        {kPedestrianPoints[i].x, 0, kPedestrianPoints[i].y}));

    GameObject* pickupGo = GameObject::Create("LevelPickup", area);
    pickupGo->transform()->SetLocalPosition({kLevelPickupAt.x, 0, kLevelPickupAt.y});
    auto* pickupTrigger = pickupGo->AddComponent<BoxCollider>();
    pickupTrigger->isTrigger = true;
    pickupTrigger->size = {2, 3, 2};
    pickupTrigger->center = {0, 1.5f, 0};
    Block("Visual", pickupGo->transform(), {0, 0.5f, 0}, {1, 1, 1}, {0.2f, 0.85f, 0.35f});
    WorldLabel("Label", pickupGo->transform(), {0, 2.4f, 0}, "LEVEL UP");
    h.levelPickup = pickupGo->AddComponent<Marrowind::UpgradeInFreePlay>();

    // Values go in by position, and price, deductor and required level are three ints in a row
    // (150, 10, 0), so a swapped pair would still compile.
    const CageSpec dino{"DinoCage", "DinoStand", AnimalType::Baryonyx, -14, 150, 10, 0, {100, 250, 1500}, {0.35f, 0.65f, 0.3f}};
    // The title on the stand's panel comes from the kind, AnimalType::Bear, and not from the
    // object names.
    const CageSpec other{"RabbitCage", "RabbitStand", AnimalType::Bear, 14, 300, 15, 3, {150, 400, 2000}, {0.55f, 0.4f, 0.3f}};
    // Stands come before cages because BuildCage stores the stand it is given.
    Upgrades* dinoStand = BuildStand(dino, area, canvas->transform());
    Upgrades* otherStand = BuildStand(other, area, canvas->transform());
    DinoCage* dinoCage = BuildCage<DinoCage>(dino, area, dinoStand);
    RabbitCage* otherCage = BuildCage<RabbitCage>(other, area, otherStand);
    h.cages = {dinoCage, otherCage};
    h.stands = {dinoStand, otherStand};

    h.helicopter = BuildHelicopter(area, {dino.x, 0, kCageZ});
    Ref<HelicopterSystem> heliRef = h.helicopter;
    // First link of the delivery: the cage's unlock starts the helicopter. The handler asks the
    // Ref whether the helicopter still exists, where a raw pointer could dangle.
    dinoCage->OnUnlock.AddPersistentListener(h.helicopter, [heliRef] {
        if (HelicopterSystem* heli = heliRef.alive()) heli->StartUnlockSequence();
    });
    Ref<DinoCage> dinoRef = dinoCage;
    // Second link: the animals come out on the helicopter's event. That event belongs to the class
    // and not to this one helicopter, so the handler also checks that its cage is still alive.
    HelicopterSystem::OnDinoUnlocked.Subscribe(dinoCage, [dinoRef] {
        if (DinoCage* c = dinoRef.alive()) c->SpawnAnimals();
    });
    Ref<RabbitCage> otherRef = otherCage;
    otherCage->OnUnlock.AddPersistentListener(otherCage, [otherRef] {
        if (RabbitCage* c = otherRef.alive()) c->SpawnAnimals();
    });

    // Without a panel continueButton stays null, so users of HubContents must check it.
    if (defeatPanel) {
        ui_blocks::Label("Defeated", defeatPanel->transform(), 0, 200, "DEFEATED", {400, 80});
        Ref<SceneHandler> scenesRef = scenes;
        h.continueButton = ui_blocks::OnceButton(kHubContinueButtonName, defeatPanel->transform(), 0, -300, "CONTINUE", defeatPanel,
                                                 [scenesRef] {
                                                     if (SceneHandler* s = scenesRef.alive())
                                                         s->ReloadSceneThroughIndex(SceneHandler::kMainLevelIndex);
                                                 });
    }
    return h;
}

}  // namespace content
