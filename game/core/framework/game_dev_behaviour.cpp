/*
 * Finds sibling components on first use and keeps the references, looking again when one is no
 * longer alive, and passes the engine's frame callbacks on as events. The getters answer null when
 * the lookup finds nothing.
 */
#include "game/core/framework/game_dev_behaviour.hpp"

namespace GameDevUtils {

platform::Collider* GameDevBehaviour::Collider() {
    if (!collider.alive()) collider = GetComponent<platform::Collider>();
    return collider.alive();
}

platform::Rigidbody* GameDevBehaviour::PhysicsBody() {
    if (!physicsBody.alive()) physicsBody = GetComponent<platform::Rigidbody>();
    return physicsBody.alive();
}

platform::Animator* GameDevBehaviour::Animator() {
    if (!animator.alive()) animator = GetComponentInChildren<platform::Animator>();
    return animator.alive();
}

void GameDevBehaviour::Start() { OnInit.RaiseIfAny(); }
void GameDevBehaviour::Update() { OnUpdate.Invoke(); }
void GameDevBehaviour::FixedUpdate() { OnFixedUpdate.Invoke(); }

}  // namespace GameDevUtils
