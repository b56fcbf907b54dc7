#include "autopilot.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>
#include <type_traits>

#include "finger.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/enemies/spider_enemy.hpp"
#include "game/gameplay/enemies/walking_enemy.hpp"
#include "game/gameplay/player/input_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/boss_fight.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "game/gameplay/track/shield.hpp"
#include "game/gameplay/variants/firing_system.hpp"
#include "game/gameplay/variants/sword_pieces.hpp"
#include "game/gameplay/variants/sword_ring.hpp"
#include "platform/application.hpp"
#include "platform/physics.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline.hpp"
#include "platform/spline_follower.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

using namespace platform;
using Marrowind::Gate;
using Marrowind::GateTypes;

Autopilot::Autopilot(Host& host, const PlayFeed& feed, std::uint64_t seed, double poorChoiceChance)
    : host_(host), feed_(feed), random_(seed), swordRandom_(seed ^ kSwordStream), poorChance_(poorChoiceChance) {}

int Autopilot::Outcome(const Gate& gate, int n) {
    switch (gate.gateType) {
        case GateTypes::Multipler: return n * gate._Count;
        case GateTypes::Addtion: return n + gate._Count;
        case GateTypes::Subtraction: return n - gate._Count;
    }
    return n;
}

void Autopilot::Reset() {
    pressed_ = false;
    boostTap_ = false;
    specialTapped_ = false;
    choices_.clear();
    dodged_.clear();
    throwTap_ = false;
    lastThrow_ = -1e9;
    throws_ = 0;
}

namespace {

// Calls `f` with each live piece of a list that is in sight.
template <class T, class F>
void ForEachInSight(const std::vector<Ref<T>>& pieces, F&& f) {
    for (const Ref<T>& r : pieces)
        if (T* piece = r.alive(); piece && piece->gameObject()->activeInHierarchy()) f(piece);
}

// The same for the pieces the track view could place within `horizon`: most of a level lies
// beyond it, and passing over those first spares the checks made of each piece before its place
// is looked up (which would find nothing).
template <class T, class View, class F>
void ForEachNear(const std::vector<Ref<T>>& pieces, const View& track, float horizon, F&& f) {
    for (const Ref<T>& r : pieces)
        if (T* piece = r.alive(); piece && piece->gameObject()->activeInHierarchy() && track.Reaches(piece, horizon)) f(piece);
}

float HalfWidth(Component* piece, float fallback) {
    auto* box = piece->GetComponent<BoxCollider>();
    return box ? box->size.x * 0.5f : fallback;
}

}  // namespace

void Autopilot::TrackView::Take(const PlayFeed::Cast& cast, int sceneLoads) {
    path_ = nullptr;
    eyes_.clear();
    // Ids never come back, so a scene's spots only need letting go of when the next one loads.
    if (sceneLoads != sceneLoads_) {
        spots_.clear();
        std::fill(slots_.begin(), slots_.end(), 0);
        sceneLoads_ = sceneLoads;
    }
    SplineFollower* follower = cast.follower.alive();
    SplineComputer* spline = follower ? follower->spline() : nullptr;
    if (!spline) return;
    path_ = &spline->path();
    length_ = path_->Length();
    runner_ = follower->percent();
    SpiderController* player = cast.controller.alive();
    eye_ = player ? player->transform()->position() : follower->transform()->position();
}

// Measured the way the player's own lane is (so a bend ahead does not shift the lanes). A
// trampoline's throw can land the player ahead of or behind its runner, so the distance is the
// player's own, not the runner's.
Autopilot::TrackSpot Autopilot::TrackView::Near(const Component* piece, float horizon) {
    const Vector3 world = piece->transform()->position();
    const double reach = (horizon + 10.0) / length_;
    auto eye = std::find_if(eyes_.begin(), eyes_.end(), [&](const Eye& e) { return e.horizon == horizon; });
    if (eye == eyes_.end()) {
        const double lo = std::max(0.0, runner_ - reach), hi = std::min(1.0, runner_ + reach);
        // A wider horizon's range holds this one's: its projection of the eye answers it.
        const Eye* wider = nullptr;
        for (const Eye& e : eyes_)
            if (e.horizon > horizon && (!wider || e.horizon > wider->horizon)) wider = &e;
        if (wider) {
            const SplinePath::Projection kept = wider->kept;
            eyes_.push_back({horizon, path_->Project(eye_, lo, hi, kept), kept});
        } else if (horizon < kHazardHorizon) {
            // The pickups' horizon is asked with the hazards' one most frames: one projection
            // over the wider range answers both.
            const double outer = (kHazardHorizon + 10.0) / length_;
            const SplinePath::Projection kept =
                path_->ProjectKept(eye_, std::max(0.0, runner_ - outer), std::min(1.0, runner_ + outer));
            eyes_.push_back({kHazardHorizon, kept.percent, kept});
            eyes_.push_back({horizon, path_->Project(eye_, lo, hi, kept), kept});
        } else {
            const SplinePath::Projection kept = path_->ProjectKept(eye_, lo, hi);
            eyes_.push_back({horizon, kept.percent, kept});
        }
        eye = eyes_.end() - 1;
    }
    const double from = eye->from;
    const double lo = std::max(0.0, from - 10.0 / length_), hi = std::min(1.0, from + reach);
    const ObjectId id = piece->id();
    if (id.index >= slots_.size()) slots_.resize(std::max<std::size_t>(id.index + 1, 2 * slots_.size()), 0);
    std::uint32_t& slot = slots_[id.index];
    const bool fresh = slot == 0 || spots_[slot - 1].id != id;
    if (fresh) {
        // An entry of another id at this index is a piece gone for good: its entry is taken over.
        if (slot == 0) {
            spots_.emplace_back();
            slot = static_cast<std::uint32_t>(spots_.size());
        }
        spots_[slot - 1] = Spot{};
        spots_[slot - 1].id = id;
    }
    Spot& spot = spots_[slot - 1];
    const bool moved = !fresh && !Vector3::SameBits(spot.at, world);
    double p;
    if (moved) {
        // Creatures, walking enemies and sweeping gates move: this frame's range only.
        spot.kept = path_->ProjectKept(world, lo, hi);
        spot.whole = false;
        spot.laneKnown = false;
        p = spot.kept.percent;
    } else {
        // Seen standing, or on a path rebuilt since: where it lies is kept over the whole path.
        if (fresh || !spot.whole || spot.kept.revision != eye->kept.revision) {
            if (spot.kept.revision != eye->kept.revision) spot.laneKnown = false;
            spot.kept = path_->ProjectKept(world, 0.0, 1.0);
            spot.whole = true;
        }
        p = path_->Project(world, lo, hi, spot.kept);
    }
    spot.at = world;
    return TrackSpot{static_cast<float>((p - from) * length_), p, slot};
}

float Autopilot::TrackView::Lane(const TrackSpot& at) {
    Spot& spot = spots_[at.slot - 1];
    const double p = at.percent;
    if (!spot.laneKnown || std::bit_cast<std::uint64_t>(spot.percent) != std::bit_cast<std::uint64_t>(p)) {
        const SplinePath::Frame frame = path_->Evaluate(p);
        const Vector3 local = Quaternion::Inverse(frame.rotation) * (spot.at - frame.position);
        spot.percent = p;
        spot.lane = local.x;
        spot.laneKnown = true;
    }
    return spot.lane;
}

void Autopilot::Release() {
    if (pressed_ || boostTap_ || throwTap_) host_.PointerUp(pointer_);
    pressed_ = false;
    boostTap_ = false;
    throwTap_ = false;
}

bool Autopilot::ThrowAtTheBoss() {
    FightArea* area = feed_.cast().fightArea.alive();
    if (!area || !area->canShoot) return false;
    if (pressed_ || throwTap_ || boostTap_) {
        Release();
        return true;
    }
    if (Time::time - lastThrow_ < kThrowEvery) return true;
    lastThrow_ = Time::time;
    pointer_ = {Screen::width * 0.5f, Screen::height * 0.45f};
    if (throws_++ == 0 && onDecision) onDecision("autopilot: tapping to throw at the boss");
    host_.PointerDown(pointer_);
    throwTap_ = true;
    return true;
}

bool Autopilot::Tap(GameObject* button, const std::string& why) {
    if (!button->GetComponent<RectTransform>()) return false;
    pointer_ = finger::Middle(button);
    if (onDecision) onDecision("autopilot: " + why);
    host_.PointerDown(pointer_);
    boostTap_ = true;
    return true;
}

bool Autopilot::TapBoostWhenReady() {
    if (boostTap_) {
        host_.PointerUp(pointer_);
        boostTap_ = false;
        return true;
    }
    if (pressed_) return false;
    if (Button* special = feed_.cast().specialButton.alive();
        !specialTapped_ && special && special->gameObject()->activeInHierarchy() && special->interactable) {
        specialTapped_ = true;
        return Tap(special->gameObject(), "tapping the special boost");
    }
    BombUIControll* button = BombUIControll::Instance.alive();
    if (!button || !button->gameObject()->activeInHierarchy() || !SuperBooster::instance.alive()) return false;
    Image* ring = button->bombFiller.alive();
    if (!ring || ring->fillAmount() < 1) return false;
    return Tap(button->gameObject(), "tapping the super boost");
}

// A run creature that still reacts (nothing has touched it yet), and whether the player's level
// reaches its badge (a boost that makes the creatures edible lowers their level).
bool Autopilot::Untouched(const SpiderEnemy* c) const { return !feed_.Met(c); }
bool Autopilot::Edible(const SpiderEnemy* c) const {
    Marrowind::SpiderHandler* player = feed_.cast().creature.alive();
    return player && player->currentSpiderLevel >= c->Level();
}

float Autopilot::LaneLimit() const {
    SpiderController* controller = feed_.cast().controller.alive();
    if (!controller || controller->spiderBehaviours.empty() || !controller->spiderBehaviours[0]) return kLaneLimit;
    const auto& range = controller->spiderBehaviours[0]->movementRange;
    return std::clamp(std::min(range.min, range.max) - 0.05f, 0.0f, kLaneLimit);
}

bool Autopilot::NearestPickup(float& lateral, float& ahead) {
    bool found = false;
    ahead = kPickupHorizon;
    const float limit = LaneLimit();
    auto consider = [&](Component* piece) {
        const TrackSpot at = track_.Near(piece, kPickupHorizon);
        if (at.ahead < 0.5f || at.ahead >= ahead) return;
        const float lane = track_.Lane(at);
        if (std::fabs(lane) > limit + 0.3f) return;
        ahead = at.ahead;
        lateral = lane;
        found = true;
    };
    const PlayFeed::Cast& cast = feed_.cast();
    ForEachNear(cast.food, track_, kPickupHorizon, consider);
    ForEachNear(cast.diamonds, track_, kPickupHorizon, [&](Marrowind::Diamond* d) {
        if (GameObject* v = d->visual.alive(); v && v->activeSelf()) consider(d);
    });
    ForEachNear(cast.timedMagnets, track_, kPickupHorizon, [&](Magnet* m) {
        if (!feed_.Met(m)) consider(m);
    });
    // A trampoline's trigger is off only between a failure and the revive, never while steering.
    ForEachNear(cast.trampolines, track_, kPickupHorizon, consider);
    // Sword pickups and fire-rate gates hide themselves once taken.
    ForEachNear(cast.swordPickups, track_, kPickupHorizon, consider);
    ForEachNear(cast.fireRateGates, track_, kPickupHorizon, consider);
    // The run creatures are walked once for this and for KeepClear, which takes those within the
    // hazards' wider reach, in the list's order.
    nearCreatures_.clear();
    ForEachInSight(cast.creatures, [&](SpiderEnemy* c) {
        const float apart = track_.Apart(c);
        if (TrackView::InReach(apart, kHazardHorizon)) nearCreatures_.push_back(c);
        if (TrackView::InReach(apart, kPickupHorizon) && Untouched(c) && Edible(c)) consider(c);
    });
    ForEachNear(cast.walkingEnemies, track_, kPickupHorizon, [&](AI* enemy) {
        if (!enemy->isHuman && !enemy->IsDestroyed())
            if (GameObject* v = enemy->visual.alive(); v && v->activeInHierarchy()) consider(enemy);
    });
    return found;
}

float Autopilot::KeepClear(float wanted, float current) {
    std::vector<Hazard>& hazards = hazards_;
    hazards.clear();
    auto add = [&](Component* piece, const char* kind, std::optional<int> badge, float margin, bool ends) {
        const TrackSpot at = track_.Near(piece, kHazardHorizon);
        if (at.ahead < -kHazardBehind || at.ahead > kHazardHorizon) return;
        hazards.push_back({piece->id(), track_.Lane(at), HalfWidth(piece, 0.8f) + margin, at.ahead, kind, badge, ends});
    };
    const PlayFeed::Cast& cast = feed_.cast();
    ForEachNear(cast.fallOffs, track_, kHazardHorizon, [&](Marrowind::CuttFail* f) {
        if (!feed_.Met(f)) add(f, "fall-off zone", std::nullopt, kBodyHalfWidth, true);
    });
    if (!feed_.shieldOn())
        ForEachNear(cast.hurdles, track_, kHazardHorizon, [&](Marrowind::SpiderHurdle* h) {
            if (!feed_.Met(h)) add(h, "hurdle", std::nullopt, kBodyHalfWidth, true);
        });
    for (SpiderEnemy* c : nearCreatures_)
        if (Untouched(c) && !Edible(c)) add(c, "creature", static_cast<int>(c->Level()) + 1, kCreatureMargin, false);
    // A swerve towards a hazard close by carries the body on past where the finger stops: near
    // ones that would end the run are given room for that where the lane has it.
    auto blocking = [&](float x, float slack) -> const Hazard* {
        for (const Hazard& h : hazards)
            if (std::fabs(x - h.x) < h.halfWidth + (h.ends && h.ahead < kHazardHold ? slack : 0.0f)) return &h;
        return nullptr;
    };
    const Hazard* first = blocking(wanted, kSwerveOvershoot);
    // Close to a hazard a swerve across it could overshoot into it, and the way to a free spot
    // may lead through it: a close hazard between here and the wanted spot is not crossed.
    const float lo = std::min(current, wanted), hi = std::max(current, wanted);
    const Hazard* close = nullptr;
    for (const Hazard& h : hazards)
        if (h.ahead < kHazardHold && h.x + h.halfWidth > lo && h.x - h.halfWidth < hi && (!close || h.ahead < close->ahead))
            close = &h;
    if (!first && !close) return wanted;
    if (!first) first = close;
    // Close by, a free lane is kept; further off, the free spot nearest to where it wanted to go.
    const float from = close ? current : wanted;
    const float limit = LaneLimit();
    float best = from;
    float bestDistance = 1e9f;
    for (const float slack : {kSwerveOvershoot, 0.0f})
        for (int pass = 0; pass < 2 && bestDistance > 1e8f; ++pass)
            for (int step = 0; step <= 2 * kLaneSteps; ++step) {
                const float x = -limit + limit * static_cast<float>(step) / kLaneSteps;
                // Never across a hazard that is close, unless there is no room on this side.
                if (pass == 0 && close && (x - close->x) * (current - close->x) <= 0) continue;
                if (blocking(x, slack) || std::fabs(x - from) >= bestDistance) continue;
                best = x;
                bestDistance = std::fabs(x - from);
            }
    if (bestDistance < 1e8f && std::find(dodged_.begin(), dodged_.end(), first->id) == dodged_.end()) {
        dodged_.push_back(first->id);
        if (onDecision) {
            const std::string name =
                first->badge ? std::string(first->kind) + " " + LevelNumberText(*first->badge) : std::string(first->kind);
            char text[96];
            std::snprintf(text, sizeof text, "autopilot: keeping clear of the %s at %+.1f m", name.c_str(),
                          static_cast<double>(first->x));
            onDecision(text);
        }
    }
    return best;
}

namespace {

// What a gate row's gate does, for either kind of row: the creature's level or the sword count.
int GateOutcome(const Gate& g, int n) { return Autopilot::Outcome(g, n); }
int GateOutcome(const SwordGates& g, int n) { return g.Outcome(n); }
std::string GateLabel(GateTypes type, int count) { return std::string(Marrowind::GatePrefix(type)) + std::to_string(count); }

}  // namespace

template <class G>
bool Autopilot::PickRow(const std::vector<Ref<G>>& pieces, int current, const char* what, const char* unit,
                        std::mt19937_64& random, float& lateral, float& ahead) {
    // The nearest row ahead whose gates still react.
    ObjectId nearest;
    float nearestAhead = 1e9f;
    auto rowPassed = [&](G* g) {
        const Collider* first = g->colliders.front().get();
        if constexpr (std::is_same_v<G, Gate>)
            if (feed_.GateRowPassed(g)) return true;
        return !first || !first->enabled();
    };
    // Each gate's spot is read once a frame: the row's gates are looked at again below.
    spots_.clear();
    auto spotOf = [&](Component* g) {
        for (const auto& [piece, at] : spots_)
            if (piece == g) return at;
        return track_.Along(g, kGateHorizon);
    };
    ForEachNear(pieces, track_, kGateHorizon, [&](G* g) {
        if (g->colliders.empty() || rowPassed(g)) return;
        const TrackSpot at = track_.Near(g, kGateHorizon);
        spots_.emplace_back(g, at);
        // The lane is worked out only for a row nearer than the one found.
        const ObjectId id = g->colliders.front().id();
        if (at.ahead < 0.5f || !(at.ahead < nearestAhead - 0.01f && id != nearest)) return;
        if (std::fabs(track_.Lane(at)) > kOffLane) return;  // beside a side path
        nearestAhead = at.ahead;
        nearest = id;
    });
    if (!nearest) return false;
    ahead = nearestAhead;
    std::vector<Component*>& row = row_;
    row.clear();
    ForEachInSight(pieces, [&](G* g) {
        if (!g->colliders.empty() && g->colliders.front().id() == nearest && !feed_.Met(g)) row.push_back(g);
    });
    auto gate = [](Component* c) { return static_cast<G*>(c); };

    auto known = std::find_if(choices_.begin(), choices_.end(), [&](const Choice& c) { return c.row == nearest; });
    if (known == choices_.end()) {
        std::sort(row.begin(), row.end(), [&](Component* a, Component* b) {
            return GateOutcome(*gate(a), current) > GateOutcome(*gate(b), current);
        });
        std::size_t pick = 0;
        std::uniform_real_distribution<double> chance(0, 1);
        const bool poor = row.size() > 1 && chance(random) < poorChance_;
        if (poor) pick = 1 + std::uniform_int_distribution<std::size_t>(0, row.size() - 2)(random);
        G* chosen = gate(row[pick]);
        if (onDecision)
            onDecision("autopilot: aiming at " + std::string(what) + " " + GateLabel(chosen->gateType, chosen->_Count) +
                       " (" + std::to_string(current) + " -> " + std::to_string(GateOutcome(*chosen, current)) + unit +
                       ")" + (poor ? ", a poor choice" : ""));
        choices_.push_back({nearest, Ref<Component>(chosen)});
        known = choices_.end() - 1;
    }
    Component* target = known->gate.alive();
    if (!target) return false;
    const auto targetAt = spotOf(target);
    if (!targetAt) return false;
    lateral = track_.Lane(*targetAt);
    // Keep clear of the row's nearest other gate: pass off-centre on the side away from it.
    float nearestOther = 1e9f;
    for (Component* g : row) {
        if (g == target) continue;
        const auto at = spotOf(g);
        if (!at) continue;
        const float x = track_.Lane(*at);
        if (std::fabs(x - lateral) < std::fabs(nearestOther - lateral)) nearestOther = x;
    }
    if (nearestOther < 1e8f) lateral += nearestOther < lateral ? kClearance : -kClearance;
    return true;
}

bool Autopilot::PickGate(int levelNumber, float& lateral, float& ahead) {
    float swordX = 0, swordAhead = 1e9f;
    const bool gate = PickRow(feed_.cast().gates, levelNumber, "gate", "", random_, lateral, ahead);
    SwordHandler* ring = feed_.cast().swordRing.alive();
    const bool sword = ring && PickRow(feed_.cast().swordGates, ring->totalSword(), "sword gate", " swords", swordRandom_, swordX,
                                  swordAhead);
    if (sword && (!gate || swordAhead < ahead)) {
        lateral = swordX;
        ahead = swordAhead;
    }
    return gate || sword;
}

void Autopilot::Steer() {
    if (feed_.state() != GameState::Gameplay) {
        Release();
        return;
    }
    const PlayFeed::Cast& cast = feed_.cast();
    SpiderController* controller = cast.controller.alive();
    Marrowind::SpiderHandler* creature = cast.creature.alive();
    InputManager* input = cast.input.alive();
    if (!controller || !creature || !input) return;
    if (ThrowAtTheBoss()) return;
    if (TapBoostWhenReady()) return;
    track_.Take(cast, feed_.sceneLoads());

    // The next gate row once it is close; before that whatever pickup comes first.
    float target = controller->transform()->localPosition().x;
    float gateX = 0, gateAhead = 1e9f, pickupX = 0, pickupAhead = 1e9f;
    const bool gate = PickGate(creature->currentLevelCount, gateX, gateAhead);
    const bool pickup = NearestPickup(pickupX, pickupAhead);
    if (gate && (gateAhead < kGateCommit || !pickup || gateAhead < pickupAhead)) target = gateX;
    else if (pickup) target = pickupX;
    else if (gate) target = gateX;
    const float limit = LaneLimit();
    target = KeepClear(std::clamp(target, -limit, limit), controller->transform()->localPosition().x);
    const float error = target - controller->transform()->localPosition().x;

    const float width = static_cast<float>(Screen::width);
    const float height = static_cast<float>(Screen::height);
    const float wanted = std::clamp(error * kSteerGain, -1.0f, 1.0f);
    if (!pressed_) {
        if (std::fabs(error) < 0.05f) return;
        // Put the finger down with room to drag the way it must go.
        pointer_ = {width * (wanted > 0 ? 0.2f : 0.8f), height * kPressHeight};
        host_.PointerDown(pointer_);
        pressed_ = true;
        return;
    }
    // Hold the finger ahead of the swerve anchor by the share of the screen that gives the
    // wanted axis; the anchor follows, so the finger keeps moving while the player must.
    const float goal = input->Ini_Pos.x + wanted * width;
    const float step = std::clamp(goal - pointer_.x, -kMaxPointerStep, kMaxPointerStep);
    const float next = pointer_.x + step;
    if (next < 1 || next > width - 1) {
        Release();
        return;
    }
    pointer_.x = next;
    host_.PointerMove(pointer_);
}
