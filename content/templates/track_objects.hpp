// The track objects of the main scene's levels and the scene's end-point group.
//
// `BuildTrackObjects` turns a level design's gate rows, speed pads, pickups, super boost and
// end-point row (and the sword ring's start, sword gates and pickups, fire-rate gates) into objects under the template root ("TrackObjects"), placed along the track in
// the template's own space. `BuildTrackSceneParts` fills the scene's end-point object (the end
// detection and the end track's visuals) and adds the scene-wide boost parts: the shield, the
// super boost's button (a countdown-fill widget that the boost hides when it starts) and the
// special boost's button.
#pragma once

#include "game/gameplay/level/level_file.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/shield.hpp"
#include "game/gameplay/variants/sword_ring.hpp"
#include "platform/scene_object.hpp"

namespace content {

// Trigger sizes in metres (width, height, depth).
inline constexpr float kGateWidth = 2.6f;
inline constexpr float kEndPointSpeed = 6.0f;
inline constexpr float kShieldBoostSpeed = 4.0f;
inline constexpr float kSuperBoostReadySeconds = 6.0f;
// The special boost's ad-paid button on the run's panel, shown in levels that have the boost.
inline constexpr const char* kSpecialBoostButton = "SpecialBoostButton";

// The magnet's sphere reaches the food of the neighbouring lanes (1.5 m apart, food 1 m wide)
// but not two lanes over. It sits on the creature's own object so that food finds the creature
// on it, and on a layer of its own that meets only the food layer, so that hurdles, fall-offs,
// diamonds and the end stretch still react to the body alone.
inline constexpr float kMagnetReach = 2.25f;
inline constexpr int kFoodLayer = 8;
inline constexpr int kMagnetLayer = 9;
// Lets the magnet layer meet the food layer only (the layer matrix belongs to the world).
void KeepMagnetToFood();

void BuildTrackObjects(const Marrowind::LevelDesign& design, platform::Transform* root);

// The run's sword ring: a pooled sword template, and the scene's `SwordHandler` whose ring (empty
// until a level starts it or a piece adds to it) turns round the player at `kSwordRingRadius`.
inline constexpr const char* kSwordTemplate = "Swords/Sword";
inline constexpr float kSwordRingRadius = 1.2f;
inline constexpr float kSwordRingTurn = 180.0f;  // degrees per second
void RegisterSwordTemplate();
SwordHandler* BuildSwordRing(platform::GameObject* player);

struct TrackSceneParts {
    ShieldBoost* shield = nullptr;
    EndPointUpdater* endPoint = nullptr;
    BombUIControll* superBoostButton = nullptr;  // on the run's panel, hidden until a level has a super boost
    platform::Button* specialBoostButton = nullptr;  // likewise, for the special boost
};
TrackSceneParts BuildTrackSceneParts(platform::GameObject* endPoint, Marrowind::SpiderHandler* player);

}  // namespace content
