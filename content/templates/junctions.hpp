// Side paths and track cages as the main scene's levels place them.
//
// A side path leaves the level's track at one share of its length, runs beside it and comes back
// at a later share. A junction across the lane where it leaves moves the runner onto it, and one
// on the path just before it rejoins moves the runner back. A side bonus path holds both
// junctions shut behind an offer across the lane a little before it leaves: the path opens only
// on the offer's rewarded ad. A track cage is a trigger across the lane with a door that lifts,
// a label, a break effect and the caged animal that jumps out ("Jump").
#pragma once

#include "game/gameplay/track/junctions.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline.hpp"
#include "platform/spline_follower.hpp"

namespace content {

inline constexpr float kJunctionWidth = 6.0f;  // wider than the widest lane (2 x 2.5 m)
inline constexpr double kExitBeforeRejoin = 0.1;  // share of the side path

struct SidePathParts {
    platform::SplineComputer* path = nullptr;
    Character_Systems::Junction_System::Junction* enter = nullptr;
    Character_Systems::Junction_System::Junction* exit = nullptr;
    Marrowind::SideBonusLevel* offer = nullptr;  // null for an open side path
};

struct SidePathPlace {
    double from = 0;     // share of the track where the path leaves it
    double to = 0;       // and where it comes back (after `from`)
    float x = 0;         // how far beside the track it runs (right positive)
    bool behindOffer = false;
    double offerAt = 0;  // share of the track where the offer stands (before `from`)
};

// `trackPath` is the level's track in `parent`'s space and `track` the spline object that the
// runner follows on it.
SidePathParts BuildSidePath(const platform::SplinePath& trackPath, platform::SplineComputer* track, const SidePathPlace& place,
                            platform::Transform* parent);

// A track cage at `go` (placed and turned by the caller).
Marrowind::Cage* MakeTrackCage(platform::GameObject* go);

}  // namespace content
