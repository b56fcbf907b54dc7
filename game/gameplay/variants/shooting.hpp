// The shooting level's controller, its boss's start, the weapon buttons, the character variant
// of each gun and the level's speed progression.
//
// Each load of the shooting scene counts one more "BounceLevel" (the race counter), shows the
// weapon buttons' model profile stored under "GunModelProgress" and applies the speed level
// stored under "SpeedProgress", each read within its table (the last entry past the end) and
// stored plus one; an empty table logs an error and leaves that part as the scene set it. While
// the game is in `Gameplay` the controller asks the firing system for a shot at its target every
// frame; `Complete` and `Fail` stop the asking in the same frame.
#pragma once

#include <vector>

#include "game/core/framework/singleton.hpp"
#include "platform/animator.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"
#include "platform/tween_animation.hpp"

class FiringSystem;
class BombUIControll;
namespace Marrowind {
class MoveSpeedUpgrade;
}

class ShootingController : public platform::Component {
public:
    platform::Ref<platform::Transform> shootTarget;
    platform::Ref<FiringSystem> firingSystem;
    bool canShoot = false;

    static int BounceLevel();

    void Awake() override;
    void Update() override;

private:
    void OnGameStart() { canShoot = true; }
    void OnGameStop() { canShoot = false; }
};

// The boss stands until `delay` seconds of game time after the tap, then walks its spline.
class ShootingLevelBoss : public platform::Component {
public:
    static constexpr float kWalkAnimatorSpeed = 0.7f;

    platform::Ref<platform::SplineFollower> splineFollower;
    float speed = 2;
    float delay = 1;
    platform::Ref<platform::Animator> animator;

    void Awake() override;

private:
    void OnGameStart();
    platform::Routine StartWalking();
};

// The shooting level is lost when its boss reaches the runner: the first contact of the player's
// run controller with the boss while the boss still stands fails the run (once).
class ShootingBossReach : public platform::Component {
public:
    void OnTriggerEnter(platform::Collider* other) override;

private:
    bool reached_ = false;
};

// One profile of models shown on the weapon buttons: [StartIndex, EndIndex) of `GunsModel`.
struct GunPrfile {
    int StartIndex = 0;
    int EndIndex = 0;
};

// The weapon buttons: the button of the gun in use pops up with its highlight, the one it
// replaces pops down; a gun change sets every other button's countdown fill going.
class GunSelectionSystem : public platform::Component {
public:
    static constexpr const char* kGunModelProgressKey = "GunModelProgress";

    std::vector<platform::Ref<platform::TweenAnimation>> Guns;  // one per gun button
    std::vector<platform::Ref<platform::GameObject>> selectedImage;
    std::vector<platform::Ref<platform::GameObject>> GunsModel;
    std::vector<GunPrfile> gunPrfiles;
    std::vector<platform::Ref<BombUIControll>> bombUIControlls;
    int selectedGunIndex = 0;
    bool isGameStarted = false;

    static int GunModelProgress();
    static void SetGunModelProgress(int value);

    void SelectGun(int index);
    void SetCoolDown(int index);

    void Awake() override;
    void Start() override;

private:
    void OnGameStart() { SelectGun(selectedGunIndex); }
};

// The player's look for each gun: one model and animation controller per gun index.
class ShootingCharacterManager : public Singleton<ShootingCharacterManager> {
public:
    std::vector<platform::Ref<platform::GameObject>> sprites;
    std::vector<platform::Ref<platform::Animator>> animators;

    // Shows the variant of `index` (held within the variants) and makes its animation controller
    // the player creature's.
    void ActivateData(int index);
};

class ShootingSpeedmanager : public platform::Component {
public:
    static constexpr const char* kSpeedProgressKey = "SpeedProgress";

    platform::Ref<Marrowind::MoveSpeedUpgrade> speedUpgrade;

    static int SpeedProgress();
    static void SetSpeedProgress(int value);

    void Start() override;
};

// Scene parts of the shooting level without behaviour of their own.
class GunProfile : public platform::Component {};
class EndAreaBullet : public platform::Component {};
class FootStep : public platform::Component {};
