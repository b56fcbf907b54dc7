// Pickups and hurdles on the track: food that pays coins, diamonds for the diamond wallet,
// trampolines that throw the runner ahead (off between a failure and the revive), hurdles that end the run unless the shield is on, fall-off zones that throw the player off the
// track, and the two switches that pick, at creation, which of their objects a template shows.
//
// Each acts on a trigger contact that carries the player's creature. Food is gone once collected
// (pulled in first when the magnet is on); a diamond keeps its trigger, so every touch pays; a
// hurdle fails the run once and never again, so a revived player passes it. A fall-off ignores
// the shield and fails the run only after the throw has played out; the revive's run start puts
// the player back as it stood before the throw, so the paid-for run can go on.
#pragma once

#include "platform/event.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/routine.hpp"
#include "platform/physics.hpp"
#include "platform/scene_object.hpp"
#include "platform/tween_animation.hpp"

class SpiderController;

namespace Marrowind {

class SpiderHandler;

class Food : public platform::Component {
public:
    static constexpr float kMagnetJumpPower = 3.0f;
    static constexpr float kMagnetJumpSeconds = 0.3f;

    int cashAmount = 1;
    platform::Ref<SpiderHandler> spiderHandler;  // the creature of the last contact

    void OnTriggerEnter(platform::Collider* other) override;
    void Collect();

private:
    bool pulled_ = false;  // the magnet's jump is under way; a second contact must not pay twice
};

class Diamond : public platform::Component {
public:
    platform::Ref<platform::GameObject> visual;
    platform::Ref<SpiderHandler> spiderHandler;

    void OnTriggerEnter(platform::Collider* other) override;
};

class SpiderHurdle : public platform::Component {
public:
    // The player's creature hit this hurdle: the shield broke it (true), or the run failed on it.
    static inline platform::Event<SpiderHurdle*, bool> OnHurdleHit{platform::Lifetime::Scene};

    bool haveJumpHurdle = false;
    bool isShield = false;
    bool isSpiderDead = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    void ShieldOn() { isShield = true; }
    void ShieldOff() { isShield = false; }
};

class Jump : public platform::Component {
public:
    // This trampoline threw the player ahead.
    static inline platform::Event<Jump*> OnJumped{platform::Lifetime::Scene};

    platform::Ref<platform::Transform> jumpTarget;
    float jumpHight = 3;
    float jumpSpeed = 1;
    platform::Ref<platform::TweenAnimation> trempolineAnimation;

    void Awake() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    void JumpMover(platform::Transform* mover, platform::Rigidbody* body, bool isPlayer);
    void DisableCollider();
    void EnableCollider();
};

class CuttFail : public platform::Component {
public:
    // The player's creature came onto this fall-off zone and is thrown off the track.
    static inline platform::Event<CuttFail*> OnThrownOff{platform::Lifetime::Scene};

    static constexpr float kThrowPower = 3.0f;
    static constexpr float kThrowSeconds = 0.5f;
    static constexpr float kFallWait = 1.0f;

    float DelayInDead = 0;
    platform::Ref<platform::Transform> centerPoint;
    platform::Vector3 rotation;
    platform::Ref<SpiderController> spiderController;
    bool isSpiderDead = false;

    void Awake() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    // What the throw changes on the run controller, taken just before it.
    struct Stance {
        platform::Vector3 localPosition;
        platform::Quaternion localRotation;
        platform::RigidbodyConstraints constraints = platform::RigidbodyConstraints::None;
        bool colliderEnabled = true;
    };

    platform::Routine FallOff();
    void UndoFallOff();

    bool thrown_ = false;
    Stance before_;
};

}  // namespace Marrowind

class HurdleHandling : public platform::Component {
public:
    bool CanPlay = false;
    platform::Ref<platform::GameObject> item;
    platform::Ref<platform::GameObject> food;

    void Awake() override;
};

class RemoteHandling : public platform::Component {
public:
    bool CanPlay = false;
    platform::Ref<platform::GameObject> item;

    // Kept under the object's name; nothing in the run reads or writes it.
    int ToogleValue() const;
    void SetToogleValue(int value) const;

    void Awake() override;
};
