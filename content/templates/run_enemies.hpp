// The run's enemies as the main scene's levels place them.
//
// Run creatures: one template per evolution level ("RunCreatures/Creature01" ...), the player's
// creature model of that level with a trigger, a level badge and the creature behaviour; the
// sheet of them is what a level's placer takes its creatures from. Walking enemies: one template
// per kind ("WalkingEnemies/Enemy01" ...), the follower on the root and the enemy below it with
// its trigger, a kinematic body (so fences and fail lines meet it), model, health badge and hit
// effect; the sheet of them is what a wave spawner takes its enemies from. Fences and fail lines
// are wide triggers across the track. The scene parts are what a wave level needs from its
// scene: the remaining-enemies bar on the run's panel (hidden until a level has a wave; its
// handler sits outside the panels, awake from the start, so that a level's spawner finds it and
// never makes a bare one), the pooled puff a walking enemy leaves, and the junction switcher on
// the player. Build them before the level is loaded.
#pragma once

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/core/framework/particle_manager.hpp"
#include "game/gameplay/enemies/fail_line.hpp"
#include "game/gameplay/enemies/spwan_manager.hpp"
#include "game/gameplay/enemies/walking_enemy.hpp"
#include "game/gameplay/player/insect_data_sheet.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/junctions.hpp"
#include "platform/math.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"

namespace content {

inline constexpr float kFailLineDepth = 1.0f;
inline constexpr float kWallHeight = 3.0f;

// Registers the run creatures, the walking enemies and the puff a walking enemy leaves. The
// creature models must be registered first; call once before the sheets below are read.
void RegisterRunEnemyTemplates();

// "RunCreatures/Creature01" for sheet level 0 ...; one per creature model.
std::string RunCreatureTemplatePath(int level);
// The run creatures by level, for a level's placer.
std::shared_ptr<const InsectDataSheet> RunCreatureSheet();

// A badge `height` above its parent: its number (a level or the health left) and, for health,
// a fill.
HealthUIHandler* HealthBadge(platform::Transform* parent, float height, bool withFill);

// The kinds of walking enemy, by sheet level: health, walking speed, size.
struct WalkingEnemyKind {
    int health;
    float speed;
    float size;
};
inline constexpr WalkingEnemyKind kWalkingEnemyKinds[] = {{2, 4.0f, 1.0f}, {4, 3.5f, 1.25f}, {8, 3.0f, 1.6f}};
inline constexpr int kWalkingEnemyKindCount = static_cast<int>(std::size(kWalkingEnemyKinds));

// "WalkingEnemies/Enemy01" for kind 0 ...
std::string WalkingEnemyTemplatePath(int kind);
// The walking enemies by kind, for a wave spawner.
std::shared_ptr<const InsectDataSheet> WalkingEnemySheet();

// One walking enemy that a level places itself (the one more than its wave that a wave level
// needs): at `position`/`rotation` in `parent`'s space, shown at once; it walks `path` from the
// point nearest to it when one is given, else it stands.
AI* PlaceWalkingEnemy(int kind, platform::Vector3 position, platform::Quaternion rotation, platform::Transform* parent,
                      platform::SplineComputer* path = nullptr);

struct WaveEntry {
    int kind = 0;
    platform::Vector3 spawnAt;  // in the parent's space; the enemy then walks the wave's path
};
// A wave under `parent`: its path (points in the parent's space), its entries in spawn order and
// its win effect. The scene's remaining-enemies bar is shown, since the wave counts on it.
SpwanManager* BuildWave(const std::vector<platform::Vector3>& pathPoints, const std::vector<WaveEntry>& entries,
                        platform::Transform* parent);

// A fail line or a fence across the track at `go` (placed and turned by the caller).
::Fail* MakeFailLine(platform::GameObject* go, float width);
Marrowind::Fence* MakeFence(platform::GameObject* go, float width);

struct RunEnemySceneParts {
    EnemyBarHandler* enemyBar = nullptr;
    Marrowind::JunctionSwitcher* junctionSwitcher = nullptr;
    Vostrel::ParticleSystem::ParticleManager* particles = nullptr;
};
// `player` is the run controller's object (it carries the player's collider), `follower` the
// player's spline follower, `runPanel` the run's UI panel.
RunEnemySceneParts BuildRunEnemySceneParts(platform::GameObject* player, platform::SplineFollower* follower,
                                           platform::GameObject* runPanel);

}  // namespace content
