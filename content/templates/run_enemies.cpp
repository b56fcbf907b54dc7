/*
 * Builds the walking enemies, run creatures, waves and walls of a run from code, and the scene
 * parts a wave leans on. Registration stores one builder per level or kind under a numbered path;
 * the sheets and the placing functions later look those paths up, so registration has to come
 * first. A wave takes its enemies from the walking-enemy sheet, while PlaceWalkingEnemy
 * instantiates a single template itself. The enemy bar links the two builders at the end:
 * BuildRunEnemySceneParts creates it hidden and BuildWave finds it and shows it.
 */
#include "content/templates/run_enemies.hpp"

#include "content/templates/creatures.hpp"
#include "content/templates/effects.hpp"
#include "content/templates/track_trigger.hpp"
#include "content/templates/ui_blocks.hpp"
#include "game/gameplay/enemies/spider_enemy.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "platform/animator.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"

namespace content {

using namespace platform;

namespace {

constexpr const char* kMergePuffTemplate = "Particles/Merge";
constexpr int kMergePuffPool = 8;

// Turns a zero-based index into a one-based number of at least two digits: index 0 gives "01",
// index 8 gives "09" and index 9 gives "10". Templates are registered and looked up through the
// same function, so a change of format here reaches both sides.
std::string Numbered(const char* prefix, int index) {
    const int n = index + 1;
    return std::string(prefix) + (n < 10 ? "0" : "") + std::to_string(n);
}

// Collects the templates that are registered at the moment of the call. A path without a template
// is skipped, so a place in the list need not equal the level; read the level stored in the entry
// instead.
std::shared_ptr<const InsectDataSheet> Sheet(int count, std::string (*path)(int)) {
    auto sheet = std::make_shared<InsectDataSheet>();
    for (int i = 0; i < count; ++i)
        if (TemplateRef t = Templates::Find(path(i))) sheet->spiderDataSheets.push_back({t, static_cast<SpiderLevel>(i)});
    return sheet;
}

// The root carries the trigger and the behaviour, and the model hangs below it as a separate
// object.
GameObject* BuildRunCreature(int level) {
    GameObject* root = GameObject::Create(Numbered("RunCreature", level));
    auto* creature = root->AddComponent<SpiderEnemy>();
    creature->_collider = TrackTrigger(root, {1.6f, 2, 1.2f});
    GameObject* model = Instantiate(Templates::Find(CreatureTemplatePath(level)), root->transform());
    // An empty object takes the model's place when its template is not found, so _visual is set
    // either way; the animator search below then has nothing to find.
    if (!model) model = GameObject::Create("Visual", root->transform());
    creature->_visual = model;
    creature->_animator = model->GetComponentInChildren<Animator>();
    creature->_levelCanvas = HealthBadge(root->transform(), 2.5f, false);
    creature->_level = static_cast<SpiderLevel>(level);
    return root;
}

GameObject* BuildWalkingEnemy(int kind) {
    // Static, so the controller is made on the first call and shared by every walking enemy built
    // afterwards.
    static const auto controller = AnimatorController::TriggerPerState("WalkingEnemy", {"idel", "Walk"});
    const WalkingEnemyKind& k = kWalkingEnemyKinds[kind];
    GameObject* root = GameObject::Create(Numbered("WalkingEnemy", kind));
    // The follower sits on the root and moves the whole enemy along the path; trigger, body and
    // badge are below it and ride along.
    auto* follower = root->AddComponent<SplineFollower>();
    follower->followSpeed = k.speed;
    GameObject* body = GameObject::Create("Enemy", root->transform());
    TrackTrigger(body, {1.2f * k.size, 2 * k.size, 1.2f * k.size});
    auto* physics = body->AddComponent<Rigidbody>();
    physics->isKinematic = true;
    physics->useGravity = false;
    auto* enemy = body->AddComponent<AI>();
    enemy->Health = k.health;
    enemy->splineFollower = follower;
    enemy->animator = body->AddComponent<Animator>(controller);
    GameObject* visual = GameObject::Create("Visual", body->transform());
    // Only the visual is scaled, which is why the trigger and the badge height multiply by the
    // size themselves. Kind 2 with size 1.6 gets a trigger of 1.92 by 3.2 by 1.92 and a badge at
    // height 4. Scaling the body as well would apply the size twice.
    visual->transform()->SetLocalScale({k.size, k.size, k.size});
    visual->SetActive(false);  // shown when it starts walking
    enemy->visual = visual;
    enemy->hit = OneShotEffect("Hit", body->transform());
    enemy->aiHealthSystem.healthUiHandler = HealthBadge(body->transform(), 2.5f * k.size, true);
    return root;
}

}  // namespace

// A badge above a creature: its number (a level or the health left) and, for health, a fill.
HealthUIHandler* HealthBadge(Transform* parent, float height, bool withFill) {
    GameObject* go = GameObject::Create("Badge", parent);
    go->transform()->SetLocalPosition({0, height, 0});
    auto* badge = go->AddComponent<HealthUIHandler>();
    badge->_container = go;
    badge->levelTextCount = GameObject::Create("Number", go->transform())->AddComponent<Text>();
    if (withFill) {
        auto* fill = GameObject::Create("Fill", go->transform())->AddComponent<Image>();
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Horizontal;
        badge->_healthFill = fill;
    }
    return badge;
}

void RegisterRunEnemyTemplates() {
    // The level is captured by value because the builder is kept and run after this loop has
    // ended.
    for (int level = 0; level < kCreatureModelCount; ++level)
        Templates::Register(RunCreatureTemplatePath(level), [level] { return BuildRunCreature(level); });
    for (int kind = 0; kind < kWalkingEnemyKindCount; ++kind)
        Templates::Register(WalkingEnemyTemplatePath(kind), [kind] { return BuildWalkingEnemy(kind); });
    Templates::Register(kMergePuffTemplate, [] { return Puff("MergePuff"); });
}

std::string RunCreatureTemplatePath(int level) { return Numbered("RunCreatures/Creature", level); }

std::shared_ptr<const InsectDataSheet> RunCreatureSheet() { return Sheet(kCreatureModelCount, RunCreatureTemplatePath); }

std::string WalkingEnemyTemplatePath(int kind) { return Numbered("WalkingEnemies/Enemy", kind); }

std::shared_ptr<const InsectDataSheet> WalkingEnemySheet() { return Sheet(kWalkingEnemyKindCount, WalkingEnemyTemplatePath); }

// Returns null when the kind has no registered template, so callers have to check the result.
AI* PlaceWalkingEnemy(int kind, Vector3 position, Quaternion rotation, Transform* parent, SplineComputer* path) {
    GameObject* made = Instantiate(Templates::Find(WalkingEnemyTemplatePath(kind)), parent);
    if (!made) return nullptr;
    made->transform()->SetLocalPosition(position);
    made->transform()->SetLocalRotation(rotation);
    AI* enemy = made->GetComponentInChildren<AI>();
    SplineFollower* follower = enemy->splineFollower.get();
    if (path) {
        follower->SetSpline(path);
        // The pose is set before this point because the projection starts from the enemy's world
        // position; the spline has to be set first too, as the percent refers to it.
        follower->SetPercent(path->Project(made->transform()->position()));
        enemy->StartWalking();
    } else {
        // Without a path StartWalking is not called, so the visual that the template hides is
        // switched on here and the speed of the kind is cleared.
        follower->followSpeed = 0;
        enemy->visual->SetActive(true);
    }
    return enemy;
}

SpwanManager* BuildWave(const std::vector<Vector3>& pathPoints, const std::vector<WaveEntry>& entries, Transform* parent) {
    BuildScope scope;  // the spawner counts its entries when it wakes
    GameObject* wave = GameObject::Create("Wave", parent);
    auto* spawner = wave->AddComponent<SpwanManager>();
    spawner->dataHolder = WalkingEnemySheet();
    spawner->splineComputer = GameObject::Create("WavePath", wave->transform())
                                  ->AddComponent<SplineComputer>(pathPoints, SplineComputer::Space::Local);
    spawner->spiderContainer = GameObject::Create("Enemies", wave->transform())->transform();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Spawn points and path points are both local to the wave object, which is left at its
        // parent's origin, so coordinates in the parent's space can be used unchanged.
        Transform* at = GameObject::Create("Spawn_" + std::to_string(i), wave->transform())->transform();
        at->SetLocalPosition(entries[i].spawnAt);
        spawner->spiderData.push_back({static_cast<SpiderLevel>(entries[i].kind), at});
    }
    spawner->win = OneShotEffect("Win", wave->transform());
    // The search includes inactive objects. A scene without the bar still gets its wave, just with
    // nothing to show.
    if (EnemyBarHandler* bar = FindObjectOfType<EnemyBarHandler>(true))
        if (GameObject* shown = bar->visual.alive()) shown->SetActive(true);
    return spawner;
}

::Fail* MakeFailLine(GameObject* go, float width) {
    TrackTrigger(go, {width, kWallHeight, kFailLineDepth});
    return go->AddComponent<::Fail>();
}

Marrowind::Fence* MakeFence(GameObject* go, float width) {
    TrackTrigger(go, {width, kWallHeight, kFailLineDepth});
    return go->AddComponent<Marrowind::Fence>();
}

RunEnemySceneParts BuildRunEnemySceneParts(GameObject* player, SplineFollower* follower, GameObject* runPanel) {
    BuildScope scope;
    RunEnemySceneParts parts;

    // The handler stays awake outside the panels, so that a level's spawner finds it while the
    // run's panel is still hidden; its bar is drawn on that panel.
    auto* bar = GameObject::Create("EnemyBarHandler")->AddComponent<EnemyBarHandler>();
    GameObject* barGo = GameObject::Create("EnemyBar", runPanel ? runPanel->transform() : nullptr);
    auto* rect = barGo->AddComponent<RectTransform>();
    // Both anchors are the same point, so the size is a fixed 500 by 50 rather than a share of the
    // panel.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.84f};
    rect->sizeDelta = {500, 50};
    auto* fill = ui_blocks::Stretch("Fill", barGo->transform())->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    bar->filler = fill;
    Text* count = ui_blocks::Label("Count", barGo->transform(), 0, 0);
    bar->textCount = count;
    bar->textAnimation = ui_blocks::Punch(count->gameObject(), "", 0.2f, 0.25f);
    bar->visual = barGo;
    barGo->SetActive(false);  // shown by a level that has a wave
    parts.enemyBar = bar;

    // Without a player the switcher stays null in the returned parts.
    if (player) {
        auto* switcher = player->AddComponent<Marrowind::JunctionSwitcher>();
        switcher->splineFollower = follower;
        parts.junctionSwitcher = switcher;
    }

    auto merge = std::make_shared<Vostrel::ParticleSystem::ParticleDataHolder>();
    merge->poolerName = "Merge";
    merge->particleType = Vostrel::ParticleSystem::ParticleType::Merge;
    // Looked up by path, so RegisterRunEnemyTemplates must have run before the scene parts are
    // built.
    merge->particlePrefab = Templates::Find(kMergePuffTemplate);
    merge->poolSize = kMergePuffPool;
    GameObject* particlesGo = GameObject::Create("ParticleManager");
    auto* particles = particlesGo->AddComponent<Vostrel::ParticleSystem::ParticleManager>();
    particles->popupPoolers = {merge};
    particles->container = GameObject::Create("Particles", particlesGo->transform());
    parts.particles = particles;
    return parts;
}

}  // namespace content
