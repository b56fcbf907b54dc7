/*
 * Turns a level's design data into live track objects, and builds the scene-wide parts that those
 * objects expect to find. BuildTrackObjects walks the design list by list, and a Placer converts
 * each entry's share of the track and sideways offset into a pose; small helpers then add
 * triggers, visuals and behaviours. The scene side (BuildSwordRing, BuildTrackSceneParts) comes
 * first, because level building searches the scene for the sword handler, the boost buttons and
 * the end point updater, then fills them in or switches them on. Most of these searches tolerate a
 * missing part and leave the feature unconnected.
 */
#include "content/templates/track_objects.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/templates/junctions.hpp"
#include "content/templates/level_end.hpp"
#include "content/templates/run_enemies.hpp"
#include "content/templates/track_trigger.hpp"
#include "content/templates/ui_blocks.hpp"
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
#include "game/gameplay/variants/firing_system.hpp"
#include "game/gameplay/variants/shooting.hpp"
#include "game/gameplay/variants/sword_pieces.hpp"
#include "game/gameplay/variants/sword_ring.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/tween_animation.hpp"
#include "platform/resources.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

namespace content {

using namespace platform;
using Marrowind::TrackObjectsDesign;

namespace {

// Carries what the build helpers share. The design is held by reference and must outlive the
// placer; the path is a copy made once per level.
struct Placer {
    const Marrowind::LevelDesign& design;
    SplinePath path;
    Transform* parent;

    // `at` is a share of the track and `x` an offset to the side in metres. The pose is computed
    // in the space of `parent`, so an object passed as `under` has to sit at that parent's origin
    // without a turn, or everything below it shifts.
    GameObject* At(const std::string& name, double at, float x, Transform* under = nullptr) const {
        GameObject* go = GameObject::Create(name, under ? under : parent);
        const Quaternion rotation = path.EvaluateRotation(at);
        // The offset is turned by the track's rotation first, so an x of 2 means two metres to the
        // track's own side even in a bend, not two metres along the parent's x axis.
        go->transform()->SetLocalPosition(path.EvaluatePosition(at) + rotation * Vector3(x, 0, 0));
        go->transform()->SetLocalRotation(rotation);
        return go;
    }
};

BoxCollider* Trigger(GameObject* go, Vector3 size) { return TrackTrigger(go, size); }

// Pickups and hurdles, each on its own object, so that a switch can show or hide them.
GameObject* FoodPiece(GameObject* go, int coins) {
    Trigger(go, {1, 1.5f, 1});
    // KeepMagnetToFood lets the magnet layer touch this layer alone, so a food piece on another
    // layer would not be pulled in.
    go->layer = kFoodLayer;
    GameObject::Create("Visual", go->transform());
    go->AddComponent<Marrowind::Food>()->cashAmount = coins;
    return go;
}
GameObject* DiamondPiece(GameObject* go) {
    Trigger(go, {1, 1.5f, 1});
    go->AddComponent<Marrowind::Diamond>()->visual = GameObject::Create("Visual", go->transform());
    return go;
}
GameObject* HurdlePiece(GameObject* go, bool jump) {
    Trigger(go, {1.6f, 1, 0.5f});
    GameObject::Create("Visual", go->transform());
    go->AddComponent<Marrowind::SpiderHurdle>()->haveJumpHurdle = jump;
    return go;
}
GameObject* Child(const char* name, GameObject* parent) { return GameObject::Create(name, parent->transform()); }

// A trampoline squashes down and springs back.
TweenAnimation* Bounce(GameObject* go) { return ui_blocks::Punch(go, "Bounce", {0.3f, -0.3f, 0.3f}, 0.4f); }

// Builds one row of gates across the track. A standing row hangs its gates straight on the holder;
// a moving row puts two more objects between them, so that the follower can move the gates while
// the holder keeps its place on the track.
void GateRow(const Placer& p, const TrackObjectsDesign::GateRow& row, int index) {
    GameObject* holder = p.At("GateRow_" + std::to_string(index), row.at, 0);
    Transform* gatesParent = holder->transform();
    GameObject* moving = nullptr;
    if (row.moving) {
        // The row rides its own short spline across the track once the run starts.
        auto* spline = holder->AddComponent<SplineComputer>(
            std::vector<Vector3>{{-row.sweep, 0, 0}, {row.sweep, 0, 0}}, SplineComputer::Space::Local,
            SplinePath::Type::Linear);
        // Closing the two-point line adds the way back: with a sweep of 2 the row travels from -2
        // to 2 and returns to -2, and the loop mode repeats this without a jump.
        spline->SetClosed(true);
        moving = GameObject::Create("Gates", holder->transform());
        auto* follower = moving->AddComponent<SplineFollower>();
        follower->SetSpline(spline);
        follower->wrapMode = SplineFollower::Wrap::Loop;
        follower->applyRotation = false;  // the row slides across the track, facing the runner
        // The follower starts at rest; the row's speed is given to GateFollwer instead, together
        // with the objects it drives.
        follower->followSpeed = 0;
        auto* gf = holder->AddComponent<GateFollwer>();
        gf->gates = moving;
        gf->splineFollower = follower;
        gf->speed = row.speed;
        // From here on the gates are parented below the moving object, so their x offsets are
        // relative to the row's current position and not to the track's centre.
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
        // Called after the kind, the count and the label are set, since the text is made from
        // them.
        gate->SetText();
        gates.push_back(gate);
    }
    // A second pass, because each gate needs the triggers of the whole row, its own included, and
    // the list is complete only after the last gate is built.
    for (auto* gate : gates) gate->colliders = triggers;
    if (moving) moving->SetActive(false);  // shown when the run starts
}

// A row of sword gates side by side: passing one switches off the whole row's triggers.
void SwordGateRow(const Placer& p, const TrackObjectsDesign::SwordGateRow& row, int index) {
    // The holder stands on the centre line and turns with the track, so each gate needs just its x
    // offset to line up across it.
    GameObject* holder = p.At("SwordGateRow_" + std::to_string(index), row.at, 0);
    std::vector<SwordGates*> gates;
    std::vector<Ref<Collider>> triggers;
    for (std::size_t g = 0; g < row.gates.size(); ++g) {
        const auto& d = row.gates[g];
        GameObject* go = GameObject::Create("SwordGate_" + std::to_string(g), holder->transform());
        go->transform()->SetLocalPosition({d.x, 0, 0});
        triggers.push_back(Trigger(go, {kGateWidth, 3, 0.5f}));
        auto* gate = go->AddComponent<SwordGates>();
        gate->gateType = d.kind;
        gate->_Count = d.count;
        gate->visual = Child("Visual", go);
        gate->gateMultiplierText = GameObject::Create("Label", go->transform())->AddComponent<Text3D>();
        gate->SetText();
        gates.push_back(gate);
    }
    for (auto* gate : gates) gate->colliders = triggers;
}

// The run's sword ring at the start, the sword gates and pickups, and the fire-rate gates.
void BuildSwordsAndGuns(const Placer& p, const TrackObjectsDesign& t) {
    // The ring belongs to the scene and the level only sets its sword count. BuildSwordRing must
    // therefore have run before; otherwise the error names the level's source and the rest of the
    // level is still built.
    if (t.swordRing) {
        SwordHandler* handler = FindObjectOfType<SwordHandler>(true);
        SwordGenerator* generator = handler ? handler->swordGenerator.alive() : nullptr;
        if (generator) {
            generator->numSwords = *t.swordRing;
            GameObject::Create("SwordRing", p.parent)->AddComponent<ShootingSwordManager>()->swordGenerator = generator;
        } else {
            Debug::LogError(p.design.source + ": swordRing: the scene has no sword ring to start");
        }
    }
    for (std::size_t i = 0; i < t.swordGates.size(); ++i) SwordGateRow(p, t.swordGates[i], static_cast<int>(i));
    for (std::size_t i = 0; i < t.swordPickups.size(); ++i) {
        GameObject* go = p.At("SwordPickup_" + std::to_string(i), t.swordPickups[i].at, t.swordPickups[i].x);
        Trigger(go, {1, 1.5f, 1});
        Child("Visual", go);
        go->AddComponent<PickUpSowrd>();
    }
    for (std::size_t i = 0; i < t.swordAdders.size(); ++i) {
        const auto& d = t.swordAdders[i];
        GameObject* go = p.At("SwordAdder_" + std::to_string(i), d.spot.at, d.spot.x);
        Trigger(go, {kGateWidth, 3, 0.5f});
        Child("Visual", go);
        auto* gate = go->AddComponent<SwordGate>();
        // The id is the position in the design's list, which makes it unique among this level's
        // adders but not across levels.
        gate->gateId = static_cast<int>(i);
        gate->multiplyCount = d.count;
        gate->gateMultiplierText = GameObject::Create("Label", go->transform())->AddComponent<Text3D>();
        gate->SetText();
    }
    for (std::size_t i = 0; i < t.fireRateGates.size(); ++i) {
        const auto& d = t.fireRateGates[i];
        GameObject* go = p.At("FireRateGate_" + std::to_string(i), d.spot.at, d.spot.x);
        Trigger(go, {kGateWidth, 3, 0.5f});
        Child("Visual", go);
        go->AddComponent<FireRateGate>()->fireratevalue = d.seconds;
        char label[32];
        // %g drops trailing zeros, so 0.5 reads "-0.5s" and 1 reads "-1s". The minus sign is part
        // of the text: a positive value in the design is shown as a reduction.
        std::snprintf(label, sizeof label, "-%gs", static_cast<double>(d.seconds));
        GameObject::Create("Label", go->transform())->AddComponent<Text3D>()->text = label;
    }
}

// Trampolines, fall-off zones, timed magnets, both switches, the special boost and the
// level-marked end pieces.
void BuildLevelPieces(const Placer& p, const TrackObjectsDesign& t) {
    for (std::size_t i = 0; i < t.trampolines.size(); ++i) {
        const auto& d = t.trampolines[i];
        GameObject* go = p.At("Trampoline_" + std::to_string(i), d.spot.at, d.spot.x);
        Trigger(go, {1.6f, 0.5f, 1.6f});
        auto* jump = go->AddComponent<Marrowind::Jump>();
        // The landing is an object of its own with its own share of the track and its own x, so it
        // can lie in another lane or round a bend from the trampoline.
        jump->jumpTarget = p.At("TrampolineLanding_" + std::to_string(i), d.landing.at, d.landing.x)->transform();
        jump->jumpHight = d.height;
        jump->jumpSpeed = d.seconds;
        // Only the visual child is animated; the trigger on the parent keeps its size during the
        // squash.
        jump->trempolineAnimation = Bounce(Child("Visual", go));
    }
    for (std::size_t i = 0; i < t.fallOffs.size(); ++i) {
        const auto& d = t.fallOffs[i];
        GameObject* go = p.At("FallOff_" + std::to_string(i), d.spot.at, d.spot.x);
        Trigger(go, {1.4f, 1, 2});
        Child("Visual", go);
        auto* zone = go->AddComponent<Marrowind::CuttFail>();
        zone->DelayInDead = d.delay;
        // The zone reads its throw as an offset from where the runner is; the file gives it in
        // the track's own frame at the zone.
        GameObject* centre = GameObject::Create("CenterPoint", p.parent);
        // The object hangs below the track root and not below the zone, so its local position is
        // the bare offset. With the zone as its parent, the zone's rotation would be applied a
        // second time.
        centre->transform()->SetLocalPosition(p.path.EvaluateRotation(d.spot.at) * d.throwBy);
        zone->centerPoint = centre->transform();
        zone->rotation = d.turn;
    }
    for (std::size_t i = 0; i < t.timedMagnets.size(); ++i) {
        const auto& d = t.timedMagnets[i];
        GameObject* go = p.At("TimedMagnet_" + std::to_string(i), d.spot.at, d.spot.x);
        auto* magnet = go->AddComponent<Magnet>();
        magnet->collider = Trigger(go, {1, 1.5f, 1});
        magnet->visual = Child("Visual", go);
        magnet->magnetTime = d.time;
    }
    for (std::size_t i = 0; i < t.switches.size(); ++i) {
        const auto& d = t.switches[i];
        GameObject* go = p.At("Switch_" + std::to_string(i), d.spot.at, d.spot.x);
        auto* sw = go->AddComponent<HurdleHandling>();
        sw->CanPlay = d.canPlay;
        // Both pieces are built at the switch's own spot, one on top of the other, and the switch
        // holds them as a pair to choose between.
        sw->item = HurdlePiece(Child("Hurdle", go), d.jump);
        sw->food = FoodPiece(Child("Food", go), d.coins);
    }
    for (std::size_t i = 0; i < t.remoteSwitches.size(); ++i) {
        const auto& d = t.remoteSwitches[i];
        GameObject* go = p.At("RemoteSwitch_" + std::to_string(i), d.spot.at, d.spot.x);
        auto* sw = go->AddComponent<RemoteHandling>();
        sw->CanPlay = d.canPlay;
        // A remote switch has a single item. The design gives no details for it, so a hurdle is of
        // the kind without a jump and food is worth a fixed 5 coins.
        switch (d.item) {
            case TrackObjectsDesign::SwitchItem::Hurdle: sw->item = HurdlePiece(Child("Hurdle", go), false); break;
            case TrackObjectsDesign::SwitchItem::Food: sw->item = FoodPiece(Child("Food", go), 5); break;
            case TrackObjectsDesign::SwitchItem::Diamond: sw->item = DiamondPiece(Child("Diamond", go)); break;
        }
    }
    if (t.specialBooster) {
        auto* special = GameObject::Create("SpecialBooster", p.parent)->AddComponent<SpecialBooster>();
        special->boosterSpeed = t.specialBooster->speed;
        special->boosterTime = t.specialBooster->time;
        // This search covers active objects only. If there is no reference manager, the booster's
        // handler is left unset.
        if (auto* refs = FindObjectOfType<RefrenceManager>()) special->spiderHandler = refs->spiderHandler;
        GameObject* button = nullptr;
        // The button is hidden when the scene is built, so the search has to include inactive
        // objects. It is matched by object name; should two buttons share that name, the last one
        // found is used.
        for (Button* b : FindObjectsOfType<Button>(true))
            if (b->gameObject()->name() == kSpecialBoostButton) button = b->gameObject();
        if (button) {
            button->SetActive(true);
            // Gone once the boost has started; until the ad's reward comes the player may ask again.
            Ref<GameObject> shown = button;
            // The callback keeps a Ref and asks whether the button is still alive, so an event
            // raised after the button is gone does nothing.
            SpecialBooster::onSpecialBoostEnter.Subscribe(button, [shown] {
                if (GameObject* b = shown.alive()) b->SetActive(false);
            });
        }
    }
    for (std::size_t i = 0; i < t.endPieces.size(); ++i) {
        const auto& d = t.endPieces[i];
        GameObject* go = p.At("EndPiece_" + std::to_string(i), d.spot.at, d.spot.x);
        Trigger(go, {6, 3, 1});
        auto* body = go->AddComponent<Rigidbody>();
        body->isKinematic = true;  // it falls once set off
        auto* piece = go->AddComponent<EndPointHandler>();
        GameObject* visual = Child("Visual", go);
        auto* renderer = visual->AddComponent<MeshRenderer>();
        // Each piece gets its own material, so changing the look of one piece leaves the others as
        // they are.
        renderer->sharedMaterial = std::make_shared<Material>("EndPiece");
        piece->TrackRenderer = renderer;
        auto* confetti = Child("Confetti", go)->AddComponent<ParticleSystem>();
        confetti->playOnAwake = false;
        piece->conffeti = confetti;
        // The design counts levels from 1 and SpiderLevel from 0: a piece marked 1 is stored as 0.
        piece->spiderLevel = static_cast<SpiderLevel>(d.level - 1);
    }
}

// The level data and the enemy table each hold their own count of kinds; the build stops here if
// only one of them is changed.
static_assert(kWalkingEnemyKindCount == TrackObjectsDesign::kWalkingEnemyKinds, "the level files name every kind");
static_assert(kJunctionWidth <= TrackObjectsDesign::kSidePathMinOffset, "a side path's junctions stay off the track's lanes");

constexpr float kWavePathStep = 5.0f;  // metres between the wave path's points along the track

// The track's centre line from share `from` to share `to`, either way.
std::vector<Vector3> WavePath(const SplinePath& track, double from, double to) {
    // The distance is rounded up to whole steps, so no gap is longer than the step size. A stretch
    // of 23 m gives 5 steps of 4.6 m and 6 points. At least one step is used, so equal shares
    // still give two points, which coincide. When `to` is smaller than `from` the points simply
    // run back along the track.
    const double metres = std::fabs(to - from) * track.Length();
    const int steps = std::max(1, static_cast<int>(std::ceil(metres / kWavePathStep)));
    std::vector<Vector3> points;
    for (int i = 0; i <= steps; ++i) points.push_back(track.EvaluatePosition(from + (to - from) * i / steps));
    return points;
}

// The wave with the walking enemies it counts, the fences that stop them and the fail lines they
// must not reach, the side paths and the track cages.
void BuildRunEnemyPieces(const Placer& p, const TrackObjectsDesign& t, SplineComputer* track) {
    // Stays null in a level without a wave; enemies that are meant to walk then stand where they
    // are placed.
    SplineComputer* wavePath = nullptr;
    if (t.wave) {
        const std::vector<Vector3> path = WavePath(p.path, t.wave->from, t.wave->to);
        std::vector<WaveEntry> entries;
        // Every entry starts at the first point of the path, so the enemies differ in kind and
        // order but not in place.
        for (const auto& e : t.wave->entries) entries.push_back({e.kind, path.front()});
        wavePath = BuildWave(path, entries, p.parent)->splineComputer.alive();
    }
    for (std::size_t i = 0; i < t.walkingEnemies.size(); ++i) {
        const auto& d = t.walkingEnemies[i];
        // The same sum as Placer::At, written out because PlaceWalkingEnemy creates the object
        // itself and needs only the pose.
        const Quaternion rotation = p.path.EvaluateRotation(d.spot.at);
        const Vector3 position = p.path.EvaluatePosition(d.spot.at) + rotation * Vector3(d.spot.x, 0, 0);
        AI* enemy = PlaceWalkingEnemy(d.kind, position, rotation, p.parent, d.walk ? wavePath : nullptr);
        // The offset below matters just for an enemy that really follows the path. Past this check
        // the level surely has a wave, since wavePath comes from it, so t.wave can be read.
        if (!enemy || !d.walk || !wavePath) continue;
        // It keeps its place across the track while it walks; the path may run back along it.
        if (SplineFollower* f = enemy->splineFollower.alive()) {
            // The offset is measured in the direction of the path. On a path running back along
            // the track, left and right change places, so an x of 1.5 becomes -1.5 and the enemy
            // stays on the same side.
            f->offset = {t.wave->to > t.wave->from ? d.spot.x : -d.spot.x, 0, 0};
            // PlaceWalkingEnemy put the follower on the path before the offset was known, so its
            // position has to be worked out again.
            f->Rebuild();
        }
    }
    // Fences and fail lines have the same fields and their makers the same signature, so one loop
    // serves both and only the maker and the name prefix differ.
    const auto walls = [&p](const char* name, const auto& list, auto make) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            GameObject* go = p.At(name + std::to_string(i), list[i].spot.at, list[i].spot.x);
            make(go, list[i].width);
            Child("Visual", go);
        }
    };
    walls("Fence_", t.fences, MakeFence);
    walls("FailLine_", t.failLines, MakeFailLine);
    for (std::size_t i = 0; i < t.sidePaths.size(); ++i) {
        const auto& d = t.sidePaths[i];
        // The optional offer point is split into a flag and a value; the 0 passed for a missing
        // one has no meaning unless the flag is set.
        BuildSidePath(p.path, track, {d.from, d.to, d.x, d.offerAt.has_value(), d.offerAt.value_or(0)}, p.parent);
    }
    for (std::size_t i = 0; i < t.cages.size(); ++i)
        MakeTrackCage(p.At("Cage_" + std::to_string(i), t.cages[i].at, t.cages[i].x));
}

}  // namespace

void KeepMagnetToFood() {
    // Goes through all 32 layers, the magnet's own included, and ignores each pair except magnet
    // with food, for which the call passes false and so allows contact. The setting belongs to the
    // physics world and not to one level, so it lasts beyond the level being built.
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(kMagnetLayer, layer, layer != kFoodLayer);
}

void BuildTrackObjects(const Marrowind::LevelDesign& design, Transform* root) {
    // Opened before the first object is made, so that components wake with their fields filled in
    // and not halfway through the build.
    BuildScope scope;
    const TrackObjectsDesign& t = design.trackObjects;
    Transform* parent = GameObject::Create("TrackObjects", root)->transform();
    Placer p{design, design.TrackPath(), parent};

    for (std::size_t i = 0; i < t.gateRows.size(); ++i) GateRow(p, t.gateRows[i], static_cast<int>(i));

    // Kept for the super boost further down, which is given the list of all the level's speed
    // pads.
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
    for (std::size_t i = 0; i < t.food.size(); ++i)
        FoodPiece(p.At("Food_" + std::to_string(i), t.food[i].spot.at, t.food[i].spot.x), t.food[i].coins);
    for (std::size_t i = 0; i < t.diamonds.size(); ++i)
        DiamondPiece(p.At("Diamond_" + std::to_string(i), t.diamonds[i].at, t.diamonds[i].x));
    for (std::size_t i = 0; i < t.hurdles.size(); ++i)
        HurdlePiece(p.At("Hurdle_" + std::to_string(i), t.hurdles[i].spot.at, t.hurdles[i].spot.x), t.hurdles[i].jump);
    BuildLevelPieces(p, t);
    BuildSwordsAndGuns(p, t);
    // The level's own spline, the one the loader puts the runner on: side paths lead back to it.
    Transform* trackGo = root->Find("Track");
    BuildRunEnemyPieces(p, t, trackGo ? trackGo->GetComponent<SplineComputer>() : nullptr);
    if (t.superBooster) {
        auto* go = GameObject::Create("SuperBooster", parent);
        auto* super = go->AddComponent<SuperBooster>();
        super->boosterSpeed = t.superBooster->speed;
        super->boosterTime = t.superBooster->time;
        if (auto* refs = FindObjectOfType<RefrenceManager>()) super->spiderHandler = refs->spiderHandler;
        // Has to come after the speed pad loop, because the list is copied here and pads added
        // later would be missing from it.
        go->AddComponent<AllBosster>()->allBosster = pads;
        // BuildTrackSceneParts leaves this button hidden, so it is searched for among inactive
        // objects too and appears only in levels with a super boost.
        if (BombUIControll* button = FindObjectOfType<BombUIControll>(true)) button->gameObject()->SetActive(true);
    }

    if (!t.endCreatureLevels.empty()) {
        EndPointUpdater* updater = FindObjectOfType<EndPointUpdater>(true);
        Transform* row = GameObject::Create("EndCreatures", parent)->transform();
        for (std::size_t i = 0; i < t.endCreatureLevels.size(); ++i) {
            // The positions are a second list read with the same index, so the design must give at
            // least as many positions as levels.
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
            // Added in the order of the design. Without an updater the creatures still stand on
            // the track, but nothing lists them.
            if (updater) updater->character.push_back(go);
        }
        // The closing trigger belongs to the row of creatures: a level without them gets none, and
        // its finalAt is not read.
        GameObject* final = p.At("GameEnd", t.finalAt, 0);
        Trigger(final, {6, 3, 1});
        final->AddComponent<GameEnd>();
    }

    if (t.shootingBoss) {
        const auto& d = *t.shootingBoss;
        FightAi* boss = BuildShootingBoss(parent, trackGo ? trackGo->GetComponent<SplineComputer>() : nullptr, d.at,
                                          d.health, d.speed, d.delay);
        // The target is a child of the boss, so it moves with it. A scene without a shooting
        // controller keeps the boss but has nothing to aim at it.
        if (ShootingController* shooting = FindObjectOfType<ShootingController>(true))
            shooting->shootTarget = boss->transform()->Find("HitPoint");
    }

    if (t.boss) {
        // Both poses lie on the centre line and face along the track; unlike Placer::At this makes
        // no object, since the boss builder takes poses.
        auto pose = [&](double at) { return Pose{p.path.EvaluatePosition(at), p.path.EvaluateRotation(at)}; };
        BuildBossFight(parent, pose(t.boss->areaAt), pose(t.boss->bossAt), t.boss->health,
                       FindObjectOfType<EndPointUpdater>(true));
    }
}

// Must run before BuildSwordRing, which looks the template up once and stores the result.
void RegisterSwordTemplate() {
    Templates::Register(kSwordTemplate, [] {
        GameObject* go = GameObject::Create("Sword");
        auto* sword = go->AddComponent<Sword>();
        sword->visual = GameObject::Create("Visual", go->transform());
        auto* kill = GameObject::Create("KillParticle", go->transform())->AddComponent<ParticleSystem>();
        // The effect belongs to a kill, so it must not play as soon as a sword appears.
        kill->playOnAwake = false;
        sword->killParticle = kill;
        return go;
    });
}

SwordHandler* BuildSwordRing(GameObject* player) {
    GameObject* go = GameObject::Create("SwordHandler");
    auto* handler = go->AddComponent<SwordHandler>();
    auto* generator = go->AddComponent<SwordGenerator>();
    // The container hangs on the player so that the swords travel with it, while the handler and
    // the generator stay on an object of their own.
    Transform* container = GameObject::Create("SwordContainer", player->transform())->transform();
    generator->swordPrefab = Templates::Find(kSwordTemplate);
    generator->radius = kSwordRingRadius;
    // No swords by default. A level that has a ring sets the count in BuildSwordsAndGuns, so
    // levels without one leave the generator at 0.
    generator->numSwords = 0;
    generator->container = container;
    generator->player = player->transform();
    handler->swordContainer = container;
    handler->swordGenerator = generator;
    handler->rotationSpeed = kSwordRingTurn;
    return handler;
}

// Makes the scene's permanent parts once, ahead of any level. The boost buttons are created
// hidden; building a level finds them and shows those it needs.
TrackSceneParts BuildTrackSceneParts(GameObject* endPoint, Marrowind::SpiderHandler* player) {
    BuildScope scope;  // the updater wakes with its variants listed
    TrackSceneParts parts;
    // The boosts' and the end stretch's sounds, on the scene's sound service.
    if (auto* sound = FindObjectOfType<SoundHandler>(true)) {
        // Fills only the empty slots, so a clip that the sound service already has is kept.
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
        fill(sound->jumpClip, "Jump", 0.5f);
        fill(sound->swordGate, "SwordGate", 0.4f);
        fill(sound->swordPick, "SwordPick", 0.4f);
    }
    auto* updater = endPoint->AddComponent<EndPointUpdater>();
    updater->endPointPrefeb = endPoint;
    // The order counts, because the variants go into a list and are told apart by index: 0 is the
    // plain track and 1 the boss track. Both start hidden.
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
    // Without a UI handler or its panel the buttons are still made, but at the top of the scene
    // with no parent.
    GameObject* panel = ui ? ui->gamplayPanel.get() : nullptr;
    GameObject* widget = GameObject::Create("SuperBoostButton", panel ? panel->transform() : nullptr);
    auto* rect = widget->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.85f, 0.12f};
    rect->sizeDelta = {180, 180};
    widget->AddComponent<Image>()->sprite = "BoostButton";
    // The booster is looked up at the moment of the click, because it is made by a level after
    // this button exists. With no booster alive a click does nothing.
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
    // The ring and the counter lie over the button, so both are left out of hit testing and a tap
    // reaches the button's own image.
    ring->raycastTarget = false;
    bomb->bombFiller = ring;
    GameObject* counterGo = GameObject::Create("Counter", widget->transform());
    counterGo->AddComponent<RectTransform>()->sizeDelta = {120, 80};
    auto* counter = counterGo->AddComponent<Text>();
    counter->raycastTarget = false;
    bomb->counter = counter;
    widget->SetActive(false);
    parts.superBoostButton = bomb;

    // The name is the link to the level code, which finds this button by comparing names; it has
    // no component of its own to search for.
    GameObject* special = GameObject::Create(kSpecialBoostButton, panel ? panel->transform() : nullptr);
    auto* specialRect = special->AddComponent<RectTransform>();
    specialRect->anchorMin = specialRect->anchorMax = {0.15f, 0.12f};
    specialRect->sizeDelta = {180, 180};
    special->AddComponent<Image>()->sprite = "SpecialBoostButton";
    parts.specialBoostButton = special->AddComponent<Button>();
    parts.specialBoostButton->onClick.AddListener(special, [] {
        if (SpecialBooster* boost = SpecialBooster::instance.alive()) boost->ApplyBoosterAD();
    });
    special->SetActive(false);
    return parts;
}

}  // namespace content
