// The parts a gameplay scene is built from, shared by the main level and the bonus scenes: the
// services, the camera rig, the canvas with the swerve input, the HUD, the five panels with their
// figures, the coin wallet, the player with its creature, the upgrade profiles and the rows of a
// level loader's table.
//
// Each builder makes its objects in the order a scene file would hold them and returns what the
// next builder links to; none searches the scene. The movement strategies are one pair for the
// whole process, rebound by every scene's run controller (which puts its own steering speed back).
#pragma once

#include <memory>
#include <string>

#include "content/levels/level_catalog.hpp"
#include "content/player_sheets.hpp"
#include "game/gameplay/player/spider_behaviour.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/camera_rig.hpp"
#include "platform/recorders.hpp"
#include "platform/spline_follower.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

class CameraSateController;
class SpiderController;
namespace Marrowind {
class CharacterUpgrade;
class CompletePanel;
class LevelHandler;
class MoveSpeedUpgrade;
class SpiderHandler;
class UIHandler;
}  // namespace Marrowind

namespace content::scene_parts {

using platform::Animator;
using platform::AudioClipRef;
using platform::Camera;
using platform::GameObject;
using platform::Image;
using platform::SplineFollower;
using platform::Text;
using platform::Transform;
using platform::TweenAnimation;
using platform::VirtualCamera;

// What the scene's editor would hold: the start balance, the lane's clamps, the fail panel's wait.
inline constexpr const char* kStartBalance = "100";
inline constexpr float kLaneHalfWidth = 1.5f;
inline constexpr float kFailPanelDelay = 1.0f;
inline constexpr const char* kCoinIconTemplate = "UI/CoinIcon";
inline constexpr const char* kDiamondIconTemplate = "UI/DiamondIcon";
// The scene's own captions are drawn larger than the templates' small ones.
inline constexpr platform::Vector2 kCaptionSize = {400, 80};

// A drag across a sixth of the screen gives an axis of about 0.17: 40 makes that a brisk swerve.
inline constexpr float kSteeringSpeed = 40;

// The movement strategies are shared assets: every scene's controller rebinds the same two.
struct Strategies {
    std::shared_ptr<Movement> steering = std::make_shared<Movement>();
    std::shared_ptr<FreePlay> walking = std::make_shared<FreePlay>();
    Strategies() { steering->moveSpeed = kSteeringSpeed; }
};

Strategies& SharedStrategies();

Text* Caption(const char* name, Transform* parent, float x = 0, float y = 0, const std::string& text = {});

TweenAnimation* Pulse(GameObject* go, const char* id);

AudioClipRef Clip(const char* name, float seconds = 0.5f);

void RegisterIconTemplates();

// The state machine, sound with its clips, and haptics.
void BuildServices();

// The connectivity watchdog with its cover panel, on a canvas above everything else.
void BuildWatchdog();

struct CameraParts {
    Camera* camera = nullptr;
    CameraSateController* states = nullptr;
    VirtualCamera* run = nullptr;
    VirtualCamera* hub = nullptr;
    Animator* rig = nullptr;
};

// The main camera and its rig of states: the rig's state picks the live camera (the hub's in
// "FreePlay", the run's otherwise); the virtual cameras get their targets with the player.
CameraParts BuildCamera();

// The screen canvas with the swerve input underneath everything drawn on it.
GameObject* BuildCanvas();

// Where the HUD and the panels' captions sit (canvas units from the screen's centre): the level
// and the run's bar at the top, the wallets under them, the end figures mid-screen.
struct Hud {
    GameObject* root = nullptr;
    Image* coinImage = nullptr;
    Text* coinCounter = nullptr;
    Image* diamondImage = nullptr;
    Text* diamondCounter = nullptr;
};

Hud BuildHud(Transform* canvas);

struct Panels {
    Marrowind::UIHandler* ui = nullptr;
    GameObject* home = nullptr;
    GameObject* run = nullptr;
    GameObject* complete = nullptr;
    GameObject* fail = nullptr;
    GameObject* hub = nullptr;
};

// The UI handler with its five panels: the home panel's level counter under a full-screen tap to
// play, the run's counter and progress bar.
Panels BuildPanels(Transform* canvas, bool isMainLevel);

struct EndFigures {
    Marrowind::CompletePanel* complete = nullptr;
    Text* runCoins = nullptr;
};

// What the complete and fail panels show: the run's coins, the level, the creature's level.
EndFigures BuildEndPanels(const Panels& p);

// The run's coin wallet on the HUD and the icon flyer that brings coins to it.
void BuildCoinWallet(const Hud& hud, const EndFigures& end, Transform* canvas, Camera* camera);

struct PlayerParts {
    SplineFollower* follower = nullptr;
    Marrowind::SpiderHandler* creature = nullptr;
    SpiderController* controller = nullptr;
};

// The creature on the player: its level badge, particles, moves, magnet and doors.
Marrowind::SpiderHandler* BuildCreature(GameObject* player, const PlayerSheets& sheets);

// The runner rides the track; the player steers on it; the creature sits on the player. The run
// camera rides behind and above the runner; the hub camera looks down from higher.
PlayerParts BuildPlayer(const CameraParts& cams, const PlayerSheets& sheets);

struct Profiles {
    Marrowind::CharacterUpgrade* character = nullptr;
    Marrowind::MoveSpeedUpgrade* speed = nullptr;
};

Profiles BuildProfiles(const PlayerSheets& sheets);

// One row of `loader`'s table per level of `catalog`: a hidden track root, the player's
// `follower`, and the level's fog and skybox; returns the roots' parent.
GameObject* FillLevelRows(Marrowind::LevelHandler* loader, const LevelCatalog& catalog, SplineFollower* follower);

}  // namespace content::scene_parts
