/*
 * Aims, fires and recycles pooled bullets. While the secondary button is held, Update casts a ray,
 * and Shot stores the hit point and arms the gun by clearing canShot. The Firing routine wakes on
 * that flag, spends a round, launches a bullet and sets the flag again after fireRate seconds. A
 * launched bullet sets its own velocity each physics step until a timeout or a contact sends it
 * through ReturnToPool.
 */
#include "game/core/framework/weapon.hpp"

#include <stdexcept>

#include "game/core/framework/damageable.hpp"
#include "platform/camera.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"

using platform::Quaternion;
using platform::Vector3;

namespace Vostrel::WeaponSystem {

// ---- bullet ----

void Bullet::Trigger(Vector3 dir) {
    // Must be cleared at launch, or ReturnToPool would ignore the end of this flight and the
    // bullet would not go back.
    isFree = false;
    if (platform::Rigidbody* body = physicsBody.alive()) body->set_velocity(Vector3::zero());
    direction = dir;
}

void Bullet::SetColor(const platform::MaterialRef& material) {
    if (platform::MeshRenderer* v = visual.alive()) v->sharedMaterial = material;
    if (platform::Renderer* t = trailRenderer.alive()) t->sharedMaterial = material;
}

void Bullet::EnableTrail(bool value) {
    if (platform::Renderer* t = trailRenderer.alive()) t->set_enabled(value);
}

void Bullet::Start() {
    if (!physicsBody.alive()) physicsBody = GetComponent<platform::Rigidbody>();
    if (platform::Rigidbody* body = physicsBody.alive()) body->useGravity = false;
}

void Bullet::ReturnToPool() {
    // A timeout and a contact, or two contacts, can both end one flight; the flag lets only the
    // first free the bullet.
    if (isFree) return;
    isFree = true;
    if (pool) pool->Free(this);
    else gameObject()->SetActive(false);
}

// With speed 500 and a step of 0.02, a unit direction gives a velocity of length 10.
void Bullet::FixedUpdate() {
    const float step = platform::Time::deltaTime;
    // The step length is part of the velocity: template speeds are tuned to it.
    if (platform::Rigidbody* body = physicsBody.alive()) body->set_velocity(direction * (speed * step));
    transform()->SetRotation(Quaternion::LookRotation(direction.normalized(), Vector3::up()));
    lifeTime -= step;
    if (lifeTime < 0) {
        ReturnToPool();
        // Refilled here for the next launch, since Trigger does not set the lifetime.
        lifeTime = 2;
    }
}

void Bullet::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    auto* target = other->gameObject()->GetComponent<TARNWICK::HealthSystem::IDamageable>();
    if (target) {
        lifeTime = 2;
        try {
            target->Damage(static_cast<float>(damage), Vector3::zero());
        } catch (...) {
            // The bullet goes back even when Damage throws, so its flight still ends at this
            // contact.
            ReturnToPool();
            throw;
        }
    }
    ReturnToPool();
}

// ---- rifle ----

void AssaultRifle::Reload() { currentAmo = static_cast<float>(magSize); }

void AssaultRifle::AddAmmo(float) { throw std::logic_error("The method or operation is not implemented."); }

void AssaultRifle::Shot(Vector3 point) {
    // An empty magazine arms nothing, so no new shot starts until Reload refills it.
    if (currentAmo == 0) return;
    aimPoint = point;
    canShot = false;
}

void AssaultRifle::Start() {
    currentAmo = static_cast<float>(magSize);
    pooler->Initialize(magSize, bullet, nullptr);
    StartCoroutine(Firing(), "Firing");
}

void AssaultRifle::Update() {
    if (platform::Input::GetMouseButton(1)) {
        if (platform::Camera* cam = platform::Camera::main()) {
            auto hit = platform::Physics::Raycast(cam->ScreenPointToRay(platform::Input::mousePosition()));
            if (hit) Shot(hit->point);
        } else {
            platform::Debug::LogWarning("AssaultRifle: no main camera to aim with");
        }
    }
    if (platform::Input::GetKeyDown(platform::KeyCode::R)) Reload();
}

platform::Routine AssaultRifle::Firing() {
    for (;;) {
        co_await platform::WaitUntil{[this] { return !canShot; }};
        currentAmo -= 1;
        Bullet* shot = pooler->GetNew();
        while (!shot) {
            // Every bullet is in flight: one comes back at its timeout or first contact.
            co_await platform::WaitNextFrame{};
            shot = pooler->GetNew();
        }
        const Vector3 from = muzzlePoint.alive() ? muzzlePoint->position() : transform()->position();
        shot->transform()->SetPosition(from);
        // The aim point is read after any wait, so a shot delayed by an exhausted pool flies
        // toward the latest stored point.
        shot->Trigger((aimPoint - from).normalized());
        co_await platform::WaitForSeconds{fireRate};
        canShot = true;
    }
}

}  // namespace Vostrel::WeaponSystem
