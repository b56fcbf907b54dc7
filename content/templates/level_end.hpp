// The level-end parts of a main level, as the scene places them.
//
// - The bonus bar on the complete panel: five segments (x2 x3 x4 x3 x2) under a pointer that
//   sweeps back and forth, the amount and claim labels, and the "ClaimButton" whose press asks for
//   the rewarded ad that pays the bonus. The pointer and segments meet through 2D triggers in the
//   bar's own space; the pointer's picture follows its trigger.
// - The claim countdown on the same panel: the claim shows for ten seconds, then gives way to
//   "NoThanksButton", which shows an interstitial and goes on without a bonus.
// - The skin bar: three skins (the first on its own, shorter list), the percentage, the bar and
//   the weapon-try offer ("TryWeaponButton"), which the bar hides once the skin is won.
// - The boss fight: the fight area across the track, the boss behind it with its health badge,
//   and the projectile template the taps throw.
// - The hub arrival: the walkable area of the hub beside the track, its spawn point, the hub's
//   next button (hidden until the shift shows it, then it loads the main level) and the shifter.
#pragma once

#include <vector>

#include "game/core/framework/particle_manager.hpp"
#include "game/gameplay/level/bonus_choser.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/fight_timer.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/progression_system.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/track/boss_fight.hpp"
#include "platform/math.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui.hpp"

class SpiderController;
class EndPointUpdater;

namespace content {

inline constexpr const char* kBossProjectileTemplate = "Boss/Projectile";
inline constexpr const char* kClaimButtonName = "ClaimButton";
inline constexpr const char* kNoThanksButtonName = "NoThanksButton";
inline constexpr const char* kTryWeaponButtonName = "TryWeaponButton";
inline constexpr const char* kHubNextButtonName = "HubNextButton";
inline constexpr const char* kSkinBarName = "SkinProgression";

// The bar's layout, in its own units.
inline constexpr float kBarSegmentWidth = 120;
inline constexpr float kBarSweepSeconds = 1.2f;
inline constexpr float kClaimSeconds = 10;

// Registers the boss's projectile and the puff it leaves. Call once before a boss fight is built.
void RegisterLevelEndTemplates();

// Gives the scene's particle service a pool of the puff a defeated boss leaves; call before the
// service wakes (while the scene is built).
void AddBossDeathPuff(Vostrel::ParticleSystem::ParticleManager* particles);

struct BonusBarParts {
    Marrowind::BonusChoser* pointer = nullptr;
    std::vector<Marrowind::BarMultipliers*> segments;
    platform::Button* claim = nullptr;
};
BonusBarParts BuildBonusBar(platform::GameObject* panel, bool isRaceLevel);

// The countdown that swaps `claim` for a "NoThanksButton" bound to `claims` (in a bonus scene,
// `isRaceLevel`, the decline goes back to the main level as the claim does).
FightTimer* BuildClaimCountdown(platform::GameObject* panel, platform::GameObject* claim, ClaimHandler* claims,
                                bool isRaceLevel = false);

Marrowind::ProgressionSystem* BuildSkinBar(platform::GameObject* panel);

struct BossFightParts {
    FightArea* area = nullptr;
    FightAi* boss = nullptr;
};
// A place in the parent's space.
struct Pose {
    platform::Vector3 position;
    platform::Quaternion rotation = platform::Quaternion::identity();
};
// Under `parent`: the fight area at `area` across the track, the boss with `health` at `boss`.
BossFightParts BuildBossFight(platform::Transform* parent, Pose area, Pose boss, int health, EndPointUpdater* endPoint);

// The shooting level's boss: a boss standing at `at` on `track` (the level's own spline) that
// walks back along it at `speed` `delay` seconds after the tap and fails the run if it reaches the
// runner. It stands on a layer of its own, the one layer the gun's bullets meet
// (`KeepBulletsToTheBoss`), so that bullets fly through the track's pieces to it.
inline constexpr int kBulletLayer = 10;
inline constexpr int kShootingBossLayer = 11;
FightAi* BuildShootingBoss(platform::Transform* parent, platform::SplineComputer* track, double at, int health,
                           float speed, float delay);
void KeepBulletsToTheBoss();

struct HubParts {
    Marrowind::PlayerShifting* shifting = nullptr;
    platform::GameObject* area = nullptr;
    platform::Transform* spawn = nullptr;
    platform::GameObject* nextButton = nullptr;
};
// The hub's ground centred on `at`, its spawn point there; the next button on `canvas`.
HubParts BuildHubArrival(SpiderController* controller, EndPointUpdater* endPoint, platform::GameObject* canvas,
                         SceneHandler* scenes, platform::Vector3 at);

}  // namespace content
