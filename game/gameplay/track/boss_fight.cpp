/*
 * Runs the fight that ends a boss level, from the player's arrival to the boss's fall. Entering
 * the area arms shooting; each press then sends a projectile towards the hit point, and a contact
 * with the boss's trigger becomes damage in its health system. When that system reports death, the
 * boss is taken down and completion is raised, while the level-complete event disarms shooting.
 */
#include "game/gameplay/track/boss_fight.hpp"

#include <algorithm>

#include "game/core/framework/particle_manager.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/contact.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/spline_follower.hpp"
#include "platform/tween.hpp"

using namespace platform;

// --- fight area -------------------------------------------------------------------------------

void FightArea::Awake() { GameManagers::onLevelComplete.Subscribe(this, &FightArea::OnComplete); }

void FightArea::OnTriggerEnter(Collider* other) {
    SpiderController* controller = track_contact::Carried<SpiderController>(other);
    if (!controller) return;
    if (entered_) return;
    // Set before the steps below so that the camera, the growth and the stored track are handled
    // once per area.
    entered_ = true;
    canShoot = true;
    if (Animator* a = animator.alive()) a->SetTrigger("Alert");
    if (Animator* rig = controller->cameraRigAnimator.alive()) rig->SetTrigger("Fight");
    if (Marrowind::SpiderHandler* creature = controller->spiderHandler.alive())
        if (Animator* a = creature->currentAnimator.alive()) a->SetTrigger("Idle");
    // The tween ends a second later, when the hint may be gone, so it keeps a checked handle of
    // its own.
    Ref<GameObject> hint = tap;
    DOScale(controller->transform(), kPlayerScale, kGrowSeconds).OnComplete([hint] {
        if (GameObject* t = hint.alive()) t->SetActive(true);
    });
    if (Rigidbody* body = controller->PhysicsBody()) body->isKinematic = true;
    // With the follower gone, a timed boost that is still waiting finds none and writes no speed
    // back.
    if (SplineFollower* follower = controller->splineMove.alive()) Destroy(follower);
    if (EndPointUpdater* end = endPointUpdater.alive()) end->UpDateTrack();
    OnFightStarted.RaiseIfAny(this);
}

void FightArea::Update() {
    if (!canShoot || !Input::GetMouseButtonDown(0)) return;
    ShootParticle();
    if (GameObject* t = tap.alive()) t->SetActive(false);
}

void FightArea::ShootParticle() {
    if (!particalprefeb) {
        Debug::LogError("FightArea '" + gameObject()->name() + "': no projectile template");
        return;
    }
    GameObject* shot = Instantiate(particalprefeb);
    if (!shot) return;
    shot->transform()->SetPosition(transform()->position());
    // The flight and the removal below both take one second, so the shot disappears as it arrives;
    // without a hit point it stays where it appeared for that second.
    if (Transform* target = hitPoint.alive()) DOJump(shot->transform(), target->position(), kJumpPower, 1, kFlightSeconds);
    Destroy(shot, kFlightSeconds);
}

// --- boss ---------------------------------------------------------------------------------------

void FightAi::Awake() {
    aiHealthSystem.m_MaxHealth = static_cast<float>(Health);
    aiHealthSystem.m_Health = static_cast<float>(Health);
    if (HealthUIHandler* badge = aiHealthSystem.healthUiHandler.alive()) badge->SetLevel(Health);
    aiHealthSystem.OnDeath().Subscribe(this, &FightAi::DestroyObject);
}

void FightAi::OnTriggerEnter(Collider* /*other*/) {
    Damage(kContactDamage, Vector3::zero());
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
}

void FightAi::Damage(float damageAmount, Vector3 hitPoint) {
    // A defeated boss takes no damage, so it pays nothing either.
    if (!aiHealthSystem.isAlive()) return;
    // Death can be raised inside this call, running DestroyObject before the lines below; they
    // still pay the coins for that last hit.
    aiHealthSystem.TakeDamage(damageAmount, hitPoint);
    if (HealthUIHandler* badge = aiHealthSystem.healthUiHandler.alive())
        badge->SetLevel(std::max(0, static_cast<int>(aiHealthSystem.m_Health)));
    if (Marrowind::CurrencyManager* wallet = Marrowind::CurrencyManager::Instance()) wallet->CollectCoin(kHitCoins, true);
    // Held while a pop runs: a second relative pop begun at an enlarged size would come back to
    // that size, not to the original.
    if (DoRestart) return;
    DoRestart = true;
    if (ParticleSystem* p = hit.alive()) p->Play();
    if (SoundHandler* sound = SoundHandler::Instance()) sound->PlayOneShot(sound->BossFight(), 1.0f);
    if (Animator* a = animator.alive()) a->SetTrigger("Hit");
    // The defeating hit leaves the model to its shrink.
    GameObject* model = isDestroyed_ ? nullptr : visual.alive();
    // With no tween to clear it, the flag is released here, or later hits would give no feedback.
    if (!model) {
        DoRestart = false;
        return;
    }
    Ref<FightAi> self = this;
    // At a scale of 1 the default popvalue takes the model to 1.3 and the yoyo loop brings it back
    // to 1, 0.15 seconds each way.
    DOScale(model->transform(), Vector3(popvalue, popvalue, popvalue), duration)
        .SetRelative()
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([self] {
            if (FightAi* boss = self.alive()) boss->DoRestart = false;
        });
}

void FightAi::DestroyObject() {
    if (isDestroyed_) return;
    isDestroyed_ = true;
    if (Collider* c = GetComponent<Collider>()) c->set_enabled(false);
    if (GameObject* model = visual.alive()) {
        DOScale(model->transform(), 0.0f, kShrinkSeconds);
        DOLocalMoveY(model->transform(), kSinkDistance, kSinkSeconds).SetRelative();
    }
    if (auto* particles = Vostrel::ParticleSystem::ParticleManager::Instance())
        particles->PlayParticle(Vostrel::ParticleSystem::ParticleType::Death, transform()->position());
    // Raised ahead of the completion call, so listeners hear of the defeat before this boss asks
    // for Complete.
    OnBossDefeated.RaiseIfAny(this);
    RaiseLevelComplete();
}
