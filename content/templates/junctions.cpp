/*
 * Builds side paths for the running track and cages that stand on it. BuildSidePath samples the
 * track, shifts the middle samples sideways and makes a spline of them, then sets a junction near
 * each end that names the spline to switch to: the side path on entering, the track on leaving. An
 * optional offer refers to the colliders of both gates, so it is made last. MakeTrackCage instead
 * adds its parts to an object the caller supplies.
 */
#include "content/templates/junctions.hpp"

#include <vector>

#include "content/templates/effects.hpp"
#include "content/templates/track_trigger.hpp"

#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace content {

using namespace platform;
using Character_Systems::Junction_System::Junction;

namespace {

// Must be at least 2, since the spacing divides by this minus 1; with 6, four points are moved
// aside.
constexpr int kSidePathPoints = 6;

BoxCollider* LaneTrigger(GameObject* go, float depth) { return TrackTrigger(go, {kJunctionWidth, 3, depth}); }

GameObject* Across(const char* name, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalRotation(rotation);
    return go;
}

Junction* MakeJunction(GameObject* go, Marrowind::GateType kind, SplineComputer* onto) {
    LaneTrigger(go, 0.5f);
    auto* junction = go->AddComponent<Junction>();
    junction->gateType = kind;
    junction->splineToSwitch = onto;
    return junction;
}

}  // namespace

SidePathParts BuildSidePath(const SplinePath& trackPath, SplineComputer* track, const SidePathPlace& place, Transform* parent) {
    SidePathParts parts;
    GameObject* root = GameObject::Create("SidePath", parent);
    // Leaves and rejoins on the track itself; in between it runs `x` beside it.
    std::vector<Vector3> points;
    for (int i = 0; i < kSidePathPoints; ++i) {
        // Even steps including both ends: from 0.2 to 0.7 the samples are 0.2, 0.3 and so on up to
        // 0.7.
        const double at = place.from + (place.to - place.from) * i / (kSidePathPoints - 1);
        Vector3 p = trackPath.EvaluatePosition(at);
        // The offset is turned by the track's rotation at the sample, so it stays sideways in
        // bends. The first and last points are left on the track, where the paths meet.
        if (i > 0 && i < kSidePathPoints - 1) p = p + trackPath.EvaluateRotation(at) * Vector3(place.x, 0, 0);
        points.push_back(p);
    }
    parts.path = GameObject::Create("Path", root->transform())
                     ->AddComponent<SplineComputer>(points, SplineComputer::Space::Local);
    // The same points as the component's spline, used here to place the exit gate.
    const SplinePath side(points);

    parts.enter = MakeJunction(Across("Enter", trackPath.EvaluatePosition(place.from), trackPath.EvaluateRotation(place.from),
                                      root->transform()),
                               Marrowind::GateType::Enter, parts.path);
    // The gate comes before the end of the side path, so the switch back happens while there is
    // still path left.
    const double exitAt = 1.0 - kExitBeforeRejoin;
    parts.exit = MakeJunction(Across("Exit", side.EvaluatePosition(exitAt), side.EvaluateRotation(exitAt), root->transform()),
                              Marrowind::GateType::Exit, track);

    if (place.behindOffer) {
        GameObject* offerGo = Across("Offer", trackPath.EvaluatePosition(place.offerAt),
                                     trackPath.EvaluateRotation(place.offerAt), root->transform());
        auto* offer = offerGo->AddComponent<Marrowind::SideBonusLevel>();
        // The offer's own trigger, separate from the two gates it refers to below.
        offer->bonusAdGate = LaneTrigger(offerGo, 0.5f);
        offer->bonusGateFront = parts.enter->GetComponent<Collider>();
        offer->bonusGateBack = parts.exit->GetComponent<Collider>();
        parts.offer = offer;
    }
    return parts;
}

Marrowind::Cage* MakeTrackCage(GameObject* go) {
    LaneTrigger(go, 1.0f);
    auto* cage = go->AddComponent<Marrowind::Cage>();
    GameObject* door = GameObject::Create("Door", go->transform());
    auto* lift = door->AddComponent<TweenAnimation>();
    lift->animationType = TweenAnimationType::LocalMove;
    lift->endValueV3 = {0, 3.5f, 0};
    // Taken from the Cage class, as is the jump's duration, so the tweens follow its timing when
    // those constants change.
    lift->duration = Marrowind::Cage::kOpenSeconds;
    lift->autoPlay = false;
    cage->cage = lift;
    GameObject* label = GameObject::Create("Label", go->transform());
    label->transform()->SetLocalPosition({0, 3.5f, 0});
    label->AddComponent<Text3D>()->text = "?";
    cage->uiObject = label;
    cage->cagebreak = OneShotEffect("CageBreak", go->transform());
    GameObject* animal = GameObject::Create("Animal", go->transform());
    auto* jump = animal->AddComponent<TweenAnimation>();
    jump->id = "Jump";
    jump->animationType = TweenAnimationType::LocalJump;
    jump->endValueV3 = {4, 0, 2};
    jump->jumpPower = 2;
    jump->duration = Marrowind::Cage::kJumpOutSeconds;
    jump->autoPlay = false;
    cage->animation = jump;
    return cage;
}

}  // namespace content
