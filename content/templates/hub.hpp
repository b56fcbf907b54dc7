// What the free-play hub of the main scene holds, placed on the hub's ground (the arrival area,
// whose spawn point the player walks out of towards +z):
//
// - three area bosses of rising levels across the far side, each guarding its house behind it,
//   listed with the house manager in the order the arrow should lead to them;
// - the boss arrow over the player, and the hub's health bar at the top of the screen;
// - pedestrian spawn points in the open middle, filled at the hub entry from three templates;
// - the level pickup (an ad-paid level up) on the way in;
// - two animal cages with their pay-zones on the sides, each with its upgrade stand, whose
//   display (the "UpgradeButton" and its price) opens on the screen while the player stands at
//   it; the dinosaur cage's unlock calls the helicopter delivery, whose landing lets its animals
//   out, and the other cage lets its animals out at once;
// - the hub defeat panel's "HubContinueButton", which loads the main level (already the next
//   level, since the win advanced the counter).
//
// Every place is in the hub area's own space, and the hub stays inside its ground.
#pragma once

#include <string>
#include <vector>

#include "platform/camera.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

class SceneHandler;
class SpiderController;
class CageBase;
class Upgrades;
class HelicopterSystem;

namespace Marrowind {
class AreaBoss;
class ArrowIndicator3D;
class FreePlayHealthSystem;
class HouseManager;
class PedestrainManager;
class UpgradeInFreePlay;
}  // namespace Marrowind

namespace content {

inline constexpr const char* kHubContinueButtonName = "HubContinueButton";
inline constexpr const char* kStandButtonName = "UpgradeButton";
inline constexpr int kPedestrianKinds = 3;
// The hub's ground reaches this far from its centre on each side.
inline constexpr float kHubHalfSize = 20.0f;

// Template path of pedestrian kind `kind` (0-based): "Hub/Pedestrian01" ...
std::string PedestrianTemplatePath(int kind);
// Registers the pedestrian templates. Call once before a hub is built.
void RegisterHubTemplates();

struct HubContents {
    std::vector<Marrowind::AreaBoss*> bosses;
    Marrowind::HouseManager* houses = nullptr;
    Marrowind::ArrowIndicator3D* arrow = nullptr;
    Marrowind::FreePlayHealthSystem* health = nullptr;
    Marrowind::PedestrainManager* pedestrians = nullptr;
    Marrowind::UpgradeInFreePlay* levelPickup = nullptr;
    std::vector<CageBase*> cages;
    std::vector<Upgrades*> stands;
    HelicopterSystem* helicopter = nullptr;
    platform::Button* continueButton = nullptr;
};

// The hub's contents on the ground `area`; the bar and the stands' displays on `canvas`, the
// continue button on `defeatPanel`. `player` is the run controller the arrow sits on.
HubContents BuildHubContents(platform::Transform* area, SpiderController* player, platform::Camera* camera,
                             platform::GameObject* canvas, platform::GameObject* defeatPanel, SceneHandler* scenes);

}  // namespace content
