// The gameplay scene's reference holder: the one place scene objects reach the scene-wide ones.
//
// It owns nothing: every slot is a handle to a component that its own scene object owns, set by
// the scene, and a slot whose object is not in this scene stays empty. Readers go through
// `Instance()` at the moment of use, so after a scene switch they see the new scene's holder.
// The slot types are only declared here; a reader includes the header of the one it uses.
#pragma once

#include "game/core/framework/singleton.hpp"
#include "game/gameplay/player/upgrade_type.hpp"
#include "platform/object.hpp"

namespace platform {
class Camera;
}
namespace Marrowind {
class SpiderHandler;
class ProgressionSystem;
class LevelHandler;
class UIHandler;
class PlayerShifting;
class MetaManager;
}  // namespace Marrowind
class SpiderController;
class CameraSateController;
class SpiderStoreHandler;
class FiringSystem;
class SceneHandler;
class ClaimHandler;
class ShieldBoost;

class RefrenceManager : public Vostrel::BasicGameSet::SingletonLocal<RefrenceManager> {
public:
    platform::Ref<platform::Camera> mainCam;
    platform::Ref<Marrowind::LevelHandler> levelHandler;
    platform::Ref<Marrowind::UIHandler> uiManager;
    platform::Ref<SpiderController> spiderController;
    platform::Ref<Marrowind::SpiderHandler> spiderHandler;
    platform::Ref<CameraSateController> cameraSateController;
    platform::Ref<Marrowind::ProgressionSystem> progressionSystem;
    platform::Ref<Marrowind::PlayerShifting> playerShifting;
    platform::Ref<SpiderStoreHandler> spiderStoreHandler;
    platform::Ref<FiringSystem> firingSystem;
    platform::Ref<SceneHandler> sceneHandler;
    platform::Ref<ClaimHandler> claimHandler;
    platform::Ref<Marrowind::MetaManager> metaManager;
    platform::Ref<ShieldBoost> shieldBoost;

    // The upgrade whose rewarded ad was asked for last (written by the price buttons).
    Marrowind::UpgradeType lastUpgradeType = Marrowind::UpgradeType::None;
};
