/*
 * Binds movement logic to a host's init, update and fixed-update events, then moves that host on
 * each physics step. One mode slides it sideways from a virtual axis within a range. The other
 * samples a joystick on update and uses the latest direction on the fixed step to drive, turn and
 * animate the host.
 */
#include "game/gameplay/player/spider_behaviour.hpp"

#include <cmath>

#include "platform/animator.hpp"
#include "platform/physics.hpp"
#include "platform/time.hpp"
#include "platform/virtual_input.hpp"

using namespace platform;

void SpiderBehaviour::Init(GameDevUtils::GameDevBehaviour* host) {
    behaviour = host;
    if (!host) return;
    // The asset outlives each host it binds: the host's events die with the host.
    host->OnInit.Subscribe([this] { Init(); });
    host->OnFixedUpdate.Subscribe([this] { DoFixedUpdate(); });
    host->OnUpdate.Subscribe([this] { DoUpdate(); });
}

void Movement::DoFixedUpdate() {
    if (!CanControl()) return;
    GameDevUtils::GameDevBehaviour* host = behaviour.alive();
    if (!host) return;
    Transform* t = host->transform();
    const float h = VirtualInput::GetAxis("Horizontal");
    Vector3 p = t->localPosition();
    // An axis of 0.5 at speed 10 over 0.02 s shifts x by 0.1; the clamp follows the move so the
    // stored position stays in range.
    p.x += h * moveSpeed * Time::deltaTime;
    p.x = movementRange.Clamp(p.x);
    t->SetLocalPosition(p);
}

void FreePlay::Init() {
    SetCanControl(false);
    joyStickInput = std::make_unique<TARNWICK::CharacterController3::JoyStickInput>(kJoystickRadius, false, true);
}

void FreePlay::DoUpdate() {
    if (joyStickInput) joyStickInput->Calculate();
}

void FreePlay::DoFixedUpdate() {
    if (!CanControl()) {
        currentVelocity = Vector3::zero();
        return;
    }
    GameDevUtils::GameDevBehaviour* host = behaviour.alive();
    if (!host) return;
    const Vector2 dir = joyStickInput ? joyStickInput->JoystickDirection() : Vector2::zero();
    const bool moving = dir.magnitude() > 0;
    Transform* t = host->transform();

    Rigidbody* body = host->PhysicsBody();
    // Motion follows the current facing, not the stick, so the host curves as its rotation catches
    // up.
    Vector3 velocity = moving ? t->forward() * forwardSpeed : Vector3::zero();
    if (body) {
        // Keeps the body's own vertical speed, so falling is not cancelled on every step.
        velocity.y = body->velocity().y;
        body->set_velocity(velocity);
    }
    currentVelocity = velocity;

    if (moving) {
        // With x as the first argument the angle is measured from forward: stick (0, 1) gives 0
        // degrees and (1, 0) gives 90.
        const float heading = std::atan2(dir.x, dir.y) * Mathf::Rad2Deg;
        const Quaternion towards = Quaternion::AngleAxis(heading, Vector3::up());
        t->SetRotation(Quaternion::Slerp(t->rotation(), towards, rotationSpeed * Time::deltaTime));
    }
    if (Animator* a = host->Animator()) a->SetTrigger(moving ? "Walk" : "Idle");
}
