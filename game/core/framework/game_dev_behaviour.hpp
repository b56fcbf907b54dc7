// A component base for movement strategies held as data: it caches its own collider, physics
// body and animation controller, and raises `OnInit` on its first frame, `OnUpdate` every frame
// and `OnFixedUpdate` every physics step, so a host component can drive behaviours that are not
// components themselves. A cached reference that went with its object is fetched again.
#pragma once

#include "platform/animator.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/scene_object.hpp"

namespace GameDevUtils {

class GameDevBehaviour : public platform::Component {
public:
    platform::Event<> OnInit;
    platform::Event<> OnUpdate;
    platform::Event<> OnFixedUpdate;

    platform::Collider* Collider();
    void SetCollider(platform::Collider* value) { collider = value; }
    platform::Rigidbody* PhysicsBody();
    // Of this object or, when it has none, of its first child that has one.
    platform::Animator* Animator();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

protected:
    platform::Ref<platform::Collider> collider;
    platform::Ref<platform::Rigidbody> physicsBody;
    platform::Ref<platform::Animator> animator;
};

}  // namespace GameDevUtils
