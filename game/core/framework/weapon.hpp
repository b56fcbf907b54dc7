// The weapon system: an abstract gun with a fixed pool of bullets, the pooled bullet, and the
// framework's reference rifle driven by desktop input.
//
// A bullet flies in the physics step along the direction it was launched with and goes back to
// its pool once per flight: when its lifetime runs out or at its first contact of any kind. A
// contact with something damageable deals the bullet's damage (hit point always zero) and
// restarts its lifetime at 2 s; any other contact leaves the rest of its lifetime for the next
// launch. Pools never grow, so a gun whose bullets are all in flight waits for one to come back
// instead of giving up.
#pragma once

#include <memory>

#include "game/core/framework/object_pooler.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"

namespace Vostrel::WeaponSystem {

class Bullet;

class Weapon : public platform::Component {
public:
    platform::Ref<platform::Transform> muzzlePoint;
    float fireRate = 0;
    platform::TemplateRef bullet = nullptr;
    int magSize = 0;
    // Empty until a subclass fills it with `Initialize` or replaces it.
    std::shared_ptr<Vostrel::Pooler::ObjectPooler<Bullet>> pooler = std::make_shared<Vostrel::Pooler::ObjectPooler<Bullet>>();

    virtual void Reload() = 0;
    virtual void AddAmmo(float amount) = 0;
    virtual void Shot(platform::Vector3 aimPoint) = 0;
};

class Bullet : public platform::Component, public Vostrel::Pooler::IPooled<Bullet> {
public:
    float speed = 0;
    platform::Ref<platform::MeshRenderer> visual;
    // Optional; the engine has no trail of its own, so any renderer serves as the trail.
    platform::Ref<platform::Renderer> trailRenderer;
    platform::Ref<platform::Rigidbody> physicsBody;
    float lifeTime = 0;
    platform::Vector3 direction;
    int damage = 0;
    bool isFree = false;

    void Trigger(platform::Vector3 direction);
    void SetColor(const platform::MaterialRef& material);
    void SetDamage(int value) { damage = value; }
    void EnableTrail(bool value);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    void ReturnToPool();
};

// The framework's reference gun: the secondary pointer button aims through the main camera,
// R reloads, and a firing routine shoots every armed shot at `fireRate` intervals.
class AssaultRifle : public Weapon {
public:
    bool canShot = true;  // true: no shot armed
    float currentAmo = 0;
    platform::Vector3 aimPoint;

    void Reload() override;
    // Not supported by this gun.
    void AddAmmo(float amount) override;
    void Shot(platform::Vector3 aimPoint) override;

    void Start() override;
    void Update() override;

private:
    platform::Routine Firing();
};

}  // namespace Vostrel::WeaponSystem
