/*
 * Passes control between the strategies by index and stops or restores the player around them as
 * game events arrive. Awake binds the strategies and subscribes to start, completion and failure;
 * the handlers then change the control flags, follower, body and creature together. Completion
 * destroys the follower and disables the collider, whereas failure leaves both in place.
 * RevivePlayer requests a rewarded ad, and its callback leads to Revive, which restores the player
 * and announces gameplay again.
 */
#include "game/gameplay/player/spider_controller.hpp"

#include "game/core/services/admob_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"

using namespace platform;

// An index out of range and an empty slot both give null, so callers need a single check for
// either case.
SpiderBehaviour* SpiderController::BehaviourAt(int index) const {
    if (index < 0 || index >= static_cast<int>(spiderBehaviours.size())) return nullptr;
    return spiderBehaviours[static_cast<std::size_t>(index)].get();
}

void SpiderController::Awake() {
    for (auto& b : spiderBehaviours)
        if (b) b->Init(this);
    GameManagers::onGameplay.Subscribe(this, &SpiderController::OnGameStart);
    GameManagers::onLevelComplete.Subscribe(this, &SpiderController::OnGameEnd);
    GameManagers::onLevelFail.Subscribe(this, &SpiderController::OnFail);
    // The steering asset is shared: undo what an earlier level's end point or a race left in it.
    if (SpiderBehaviour* steering = BehaviourAt(0)) {
        steering->movementRange.min = minClamp;
        steering->movementRange.max = maxClamp;
        steering->moveSpeed = steeringSpeed;
    } else {
        Debug::LogError("SpiderController on '" + gameObject()->name() + "' has no steering behaviour.");
    }
}

void SpiderController::Start() { GameDevBehaviour::Start(); }

void SpiderController::RunSpiderBehaviour(int index) {
    SpiderBehaviour* next = BehaviourAt(index);
    // The check comes before any change, so a bad index leaves the present strategy in control.
    if (!next) {
        Debug::LogError("SpiderController: no movement behaviour at index " + std::to_string(index) + ".");
        return;
    }
    // Control is taken away before it is granted. Choosing the index that is already current
    // therefore clears the flag and sets it again, instead of ending with no strategy in control.
    if (SpiderBehaviour* current = BehaviourAt(currentBehaviour)) current->SetCanControl(false);
    currentBehaviour = index;
    next->SetCanControl(true);
}

void SpiderController::StopController() {
    for (auto& b : spiderBehaviours)
        if (b) b->SetCanControl(false);
}

void SpiderController::RigTrigger(const char* trigger) {
    if (platform::Animator* rig = cameraRigAnimator.alive()) rig->SetTrigger(trigger);
}

void SpiderController::CreatureTrigger(const char* trigger) {
    // The animator is looked up through the creature at each call, because UpdateCharacter
    // replaces it along with the model; a copy kept here would go stale.
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive())
        if (platform::Animator* a = creature->currentAnimator.alive()) a->SetTrigger(trigger);
}

void SpiderController::ShowCreature(bool shown) {
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive())
        if (GameObject* model = creature->currentInsect.alive()) model->SetActive(shown);
}

void SpiderController::OnGameStart() {
    RunSpiderBehaviour(0);
    RigTrigger("GamePlay");
    // This is the place Revive puts the creature back to, before any hurdle set-back.
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive()) initialPos = creature->transform()->localPosition();
}

void SpiderController::OnGameEnd() {
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive()) creature->DisableLevelCanvus(false);
    StopController();
    if (SplineFollower* follower = splineMove.alive()) {
        follower->followSpeed = 0;
        Destroy(follower);
    }
    if (Rigidbody* body = PhysicsBody()) body->isKinematic = true;
    if (platform::Collider* c = Collider()) c->set_enabled(false);
    CreatureTrigger("Idle");
    ShowCreature(false);
}

void SpiderController::OnFail() {
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive()) creature->DisableLevelCanvus(false);
    StopController();
    // Only the speed is cleared here. Revive later undoes the kinematic body, the hidden badge and
    // the hidden model, so a new change made on failure needs its counterpart there.
    if (SplineFollower* follower = splineMove.alive()) follower->followSpeed = 0;
    if (Rigidbody* body = PhysicsBody()) body->isKinematic = true;
    CreatureTrigger("Idle");
    ShowCreature(false);
}

void SpiderController::RevivePlayer() {
    Ref<SpiderController> self = this;
    if (AdmobManager* ads = AdmobManager::Instance())
        ads->ShowAdmobRewardedAd([self] {
            if (SpiderController* c = self.alive()) c->Revive();
        });
    // This does not wait for the reward; the way back to Gameplay is through Revive in the
    // callback above.
    GameManagers::changeGameState.Invoke(GameState::Revive);
}

void SpiderController::Revive() {
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive()) {
        // Working on a copy keeps repeated revives from drifting backwards. With a stored z of 10
        // and haveJumpHurdle set, each revive lands at 7, not at 7 and then 4.
        Vector3 p = initialPos;
        if (haveJumpHurdle) p.z -= kJumpHurdleSetBack;
        creature->transform()->SetLocalPosition(p);
    }
    if (Rigidbody* body = PhysicsBody()) body->isKinematic = false;
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive()) creature->DisableLevelCanvus(true);
    GameManagers::OnRewardGranted.RaiseIfAny();
    RunSpiderBehaviour(0);
    RigTrigger("GamePlay");
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    ShowCreature(true);
    CreatureTrigger("Walk");
}

void SpiderController::Damage(float damageAmount, Vector3 hitPoint) { spiderHealthSystem.TakeDamage(damageAmount, hitPoint); }

void SpiderController::DestroyObject() { spiderHealthSystem.Death(); }
