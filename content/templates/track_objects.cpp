#include "content/templates/track_objects.hpp"

#include <string>

#include "content/templates/track_trigger.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "game/gameplay/track/shield.hpp"
#include "platform/physics.hpp"
#include "platform/resources.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

namespace content {

using namespace platform;
using Marrowind::TrackObjectsDesign;

namespace {

struct Placer {
    const Marrowind::LevelDesign& design;
    SplinePath path;
    Transform* parent;

    GameObject* At(const std::string& name, double at, float x, Transform* under = nullptr) const {
        GameObject* go = GameObject::Create(name, under ? under : parent);
        const Quaternion rotation = path.EvaluateRotation(at);
        go->transform()->SetLocalPosition(path.EvaluatePosition(at) + rotation * Vector3(x, 0, 0));
        go->transform()->SetLocalRotation(rotation);
        return go;
    }
};

BoxCollider* Trigger(GameObject* go, Vector3 size) { return TrackTrigger(go, size); }

void GateRow(const Placer& p, const TrackObjectsDesign::GateRow& row, int index) {
    GameObject* holder = p.At("GateRow_" + std::to_string(index), row.at, 0);
    Transform* gatesParent = holder->transform();
    GameObject* moving = nullptr;
    if (row.moving) {
        // The row rides its own short spline across the track once the run starts.
        auto* spline = holder->AddComponent<SplineComputer>(
            std::vector<Vector3>{{-row.sweep, 0, 0}, {row.sweep, 0, 0}}, SplineComputer::Space::Local,
            SplinePath::Type::Linear);
        spline->SetClosed(true);
        moving = GameObject::Create("Gates", holder->transform());
        auto* follower = moving->AddComponent<SplineFollower>();
        follower->SetSpline(spline);
        follower->wrapMode = SplineFollower::Wrap::Loop;
        follower->applyRotation = false;  // the row slides across the track, facing the runner
        follower->followSpeed = 0;
        auto* gf = holder->AddComponent<GateFollwer>();
        gf->gates = moving;
        gf->splineFollower = follower;
        gf->speed = row.speed;
        gatesParent = GameObject::Create("Row", moving->transform())->transform();
    }
    std::vector<Marrowind::Gate*> gates;
    std::vector<Ref<Collider>> triggers;
    for (std::size_t g = 0; g < row.gates.size(); ++g) {
        const auto& d = row.gates[g];
        GameObject* go = GameObject::Create("Gate_" + std::to_string(g), gatesParent);
        go->transform()->SetLocalPosition({d.x, 0, 0});
        triggers.push_back(Trigger(go, {kGateWidth, 3, 0.5f}));
        auto* gate = go->AddComponent<Marrowind::Gate>();
        gate->gateType = d.kind;
        gate->_Count = d.count;
        gate->gateMultiplierText = GameObject::Create("Label", go->transform())->AddComponent<Text3D>();
        gate->SetText();
        gates.push_back(gate);
    }
    for (auto* gate : gates) gate->colliders = triggers;
    if (moving) moving->SetActive(false);  // shown when the run starts
}

}  // namespace

void KeepMagnetToFood() {
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(kMagnetLayer, layer, layer != kFoodLayer);
}

void BuildTrackObjects(const Marrowind::LevelDesign& design, Transform* root) {
    BuildScope scope;
    const TrackObjectsDesign& t = design.trackObjects;
    Transform* parent = GameObject::Create("TrackObjects", root)->transform();
    Placer p{design, design.TrackPath(), parent};

    for (std::size_t i = 0; i < t.gateRows.size(); ++i) GateRow(p, t.gateRows[i], static_cast<int>(i));

    std::vector<Ref<GameObject>> pads;
    for (std::size_t i = 0; i < t.speedPads.size(); ++i) {
        const auto& d = t.speedPads[i];
        GameObject* go = p.At("SpeedPad_" + std::to_string(i), d.spot.at, d.spot.x);
        auto* pad = go->AddComponent<SpeedBooster>();
        pad->collider = Trigger(go, {1.6f, 1, 1.6f});
        pad->boosterSpeed = d.speed;
        pad->boosterTime = d.time;
        pads.push_back(go);
    }
    for (std::size_t i = 0; i < t.shields.size(); ++i) {
        GameObject* go = p.At("ShieldPickup_" + std::to_string(i), t.shields[i].at, t.shields[i].x);
        Trigger(go, {1, 1.5f, 1});
        go->AddComponent<ApplyShield>();
    }
    for (std::size_t i = 0; i < t.magnets.size(); ++i) {
        GameObject* go = p.At("MagnetPickup_" + std::to_string(i), t.magnets[i].at, t.magnets[i].x);
        Trigger(go, {1, 1.5f, 1});
        go->AddComponent<MagnetBooster>();
    }
    for (std::size_t i = 0; i < t.food.size(); ++i) {
        const auto& d = t.food[i];
        GameObject* go = p.At("Food_" + std::to_string(i), d.spot.at, d.spot.x);
        Trigger(go, {1, 1.5f, 1});
        go->layer = kFoodLayer;
        GameObject::Create("Visual", go->transform());
        go->AddComponent<Marrowind::Food>()->cashAmount = d.coins;
    }
    for (std::size_t i = 0; i < t.diamonds.size(); ++i) {
        GameObject* go = p.At("Diamond_" + std::to_string(i), t.diamonds[i].at, t.diamonds[i].x);
        Trigger(go, {1, 1.5f, 1});
        go->AddComponent<Marrowind::Diamond>()->visual = GameObject::Create("Visual", go->transform());
    }
    for (std::size_t i = 0; i < t.hurdles.size(); ++i) {
        const auto& d = t.hurdles[i];
        GameObject* go = p.At("Hurdle_" + std::to_string(i), d.spot.at, d.spot.x);
        Trigger(go, {1.6f, 1, 0.5f});
        GameObject::Create("Visual", go->transform());
        go->AddComponent<Marrowind::SpiderHurdle>()->haveJumpHurdle = d.jump;
    }
    if (t.superBooster) {
        auto* go = GameObject::Create("SuperBooster", parent);
        auto* super = go->AddComponent<SuperBooster>();
        super->boosterSpeed = t.superBooster->speed;
        super->boosterTime = t.superBooster->time;
        if (auto* refs = FindObjectOfType<RefrenceManager>()) super->spiderHandler = refs->spiderHandler;
        go->AddComponent<AllBosster>()->allBosster = pads;
        if (BombUIControll* button = FindObjectOfType<BombUIControll>(true)) button->gameObject()->SetActive(true);
    }

    if (!t.endCreatureLevels.empty()) {
        EndPointUpdater* updater = FindObjectOfType<EndPointUpdater>(true);
        Transform* row = GameObject::Create("EndCreatures", parent)->transform();
        for (std::size_t i = 0; i < t.endCreatureLevels.size(); ++i) {
            GameObject* go = p.At("EndCreature_" + std::to_string(i), t.endCreatureAt[i], 0, row);
            auto* creature = go->AddComponent<EndPointCollectable>();
            creature->_collider = Trigger(go, {3.2f, 2, 1});
            creature->_visual = GameObject::Create("Visual", go->transform());
            GameObject* badgeGo = GameObject::Create("LevelBadge", go->transform());
            badgeGo->transform()->SetLocalPosition({0, 2.5f, 0});
            auto* badge = badgeGo->AddComponent<HealthUIHandler>();
            badge->levelTextCount = GameObject::Create("Level", badgeGo->transform())->AddComponent<Text>();
            creature->_levelCanvas = badge;
            creature->_level = static_cast<SpiderLevel>(t.endCreatureLevels[i] - 1);
            if (updater) updater->character.push_back(go);
        }
        GameObject* final = p.At("GameEnd", t.finalAt, 0);
        Trigger(final, {6, 3, 1});
        final->AddComponent<GameEnd>();
    }
}

TrackSceneParts BuildTrackSceneParts(GameObject* endPoint, Marrowind::SpiderHandler* player) {
    BuildScope scope;  // the updater wakes with its variants listed
    TrackSceneParts parts;
    // The boosts' and the end stretch's sounds, on the scene's sound service.
    if (auto* sound = FindObjectOfType<SoundHandler>(true)) {
        auto fill = [](AudioClipRef& clip, const char* name, float seconds) {
            if (!clip) clip = AudioClip::Create(name, seconds);
        };
        fill(sound->boosterClip, "Booster", 0.6f);
        fill(sound->highLevelClip, "HighLevel", 0.6f);
        fill(sound->endPointEnemyClip, "EndPointEnemy", 0.4f);
        fill(sound->bossEat, "BossEat", 0.8f);
        fill(sound->foodClip, "Food", 0.3f);
        fill(sound->diamond, "Diamond", 0.4f);
        fill(sound->hurdleClip, "Hurdle", 0.5f);
    }
    auto* updater = endPoint->AddComponent<EndPointUpdater>();
    updater->endPointPrefeb = endPoint;
    for (const char* name : {"EndTrack_Plain", "EndTrack_Boss"}) {
        GameObject* visual = GameObject::Create(name, endPoint->transform());
        visual->SetActive(false);
        updater->TrackVisual.push_back(visual);
    }
    GameObject* detection = GameObject::Create("EndPointDetection", endPoint->transform());
    Trigger(detection, {6, 3, 1});
    detection->AddComponent<EndPointDetaction>()->EndPointspeed = kEndPointSpeed;
    parts.endPoint = updater;

    auto* shield = GameObject::Create("ShieldBoost")->AddComponent<ShieldBoost>();
    shield->spiderHandler = player;
    shield->boosterSpeed = kShieldBoostSpeed;
    parts.shield = shield;

    // The super boost's button on the run's panel: a ring that fills while the boost gets ready
    // and a count of the seconds left. Shown only in levels that carry a super boost.
    auto* ui = FindObjectOfType<Marrowind::UIHandler>(true);
    GameObject* panel = ui ? ui->gamplayPanel.get() : nullptr;
    GameObject* widget = GameObject::Create("SuperBoostButton", panel ? panel->transform() : nullptr);
    auto* rect = widget->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.85f, 0.12f};
    rect->sizeDelta = {180, 180};
    widget->AddComponent<Image>()->sprite = "BoostButton";
    widget->AddComponent<Button>()->onClick.AddListener(widget, [] {
        if (SuperBooster* boost = SuperBooster::instance.alive()) boost->ApplyBooster();
    });
    auto* bomb = widget->AddComponent<BombUIControll>();
    bomb->delayDur = kSuperBoostReadySeconds;
    GameObject* ringGo = GameObject::Create("Ring", widget->transform());
    ringGo->AddComponent<RectTransform>()->sizeDelta = {180, 180};
    auto* ring = ringGo->AddComponent<Image>();
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->raycastTarget = false;
    bomb->bombFiller = ring;
    GameObject* counterGo = GameObject::Create("Counter", widget->transform());
    counterGo->AddComponent<RectTransform>()->sizeDelta = {120, 80};
    auto* counter = counterGo->AddComponent<Text>();
    counter->raycastTarget = false;
    bomb->counter = counter;
    widget->SetActive(false);
    parts.superBoostButton = bomb;
    return parts;
}

}  // namespace content
