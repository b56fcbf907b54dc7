/*
 * Carries a walking enemy from its health set-up to its single death. Body contact, health run
 * out, fences, swords and the fail line all end in DestroyBy, where a latch lets the first one
 * through and ignores the rest. Damage goes to the health record, whose death event leads back to
 * DestroyBy. A failure stops the walk and keeps the speed, which the next run start gives back.
 */
#include "game/gameplay/enemies/walking_enemy.hpp"

#include <algorithm>

#include "game/core/framework/particle_manager.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/enemies/spwan_manager.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/track/contact.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/variants/sword_ring.hpp"
#include "platform/tween.hpp"

using namespace platform;

AI* AI::On(Collider* other) { return track_contact::Carried<AI>(other); }

void AI::Awake() {
    aiHealthSystem.m_MaxHealth = static_cast<float>(Health);
    aiHealthSystem.m_Health = static_cast<float>(Health);
    if (HealthUIHandler* badge = aiHealthSystem.healthUiHandler.alive()) badge->SetLevel(Health);
    aiHealthSystem.OnDeath().Subscribe(this, [this] { DestroyBy(Killer::Damage); });
    GameManagers::onLevelFail.Subscribe(this, &AI::OnGameFail);
    GameManagers::onGameplay.Subscribe(this, &AI::OnGameResume);
    // Fences stand below this layer; they find walking enemies through the hook.
    Marrowind::Fence::findWalkingEnemy = [](Collider* other) -> TARNWICK::HealthSystem::IDamageable* { return On(other); };
}

void AI::Damage(float damageAmount, Vector3 hitPoint) {
    if (isDestroyed_) return;
    aiHealthSystem.TakeDamage(damageAmount, hitPoint);
    if (HealthUIHandler* badge = aiHealthSystem.healthUiHandler.alive())
        badge->SetLevel(std::max(0, static_cast<int>(aiHealthSystem.m_Health)));
    // Set by the first hit and not cleared in this class, so later hits end here with only the
    // health and the badge changed.
    if (DoRestart) return;
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->MediumVibrate();
    DoRestart = true;
    if (Marrowind::CurrencyManager* wallet = Marrowind::CurrencyManager::Instance()) wallet->CollectCoin(kHitCoins, true);
    if (ParticleSystem* p = hit.alive()) p->Play();
    GameObject* model = visual.alive();
    // The pop adds 0.3 to the scale and the second loop takes it back. Started in the middle of
    // another tween, it would take a passing size as its base.
    if (model && !Tween::IsTweening(model->transform())) {
        const float s = popvalue;
        DOScale(model->transform(), Vector3(s, s, s), duration).SetRelative().SetLoops(2, LoopType::Yoyo);
    }
}

void AI::OnTriggerEnter(Collider* other) {
    if (isHuman) return;
    if (track_contact::Carried<SpiderController>(other)) DestroyBy(Killer::Runner);
}

void AI::DestroyBy(Killer killer) {
    if (isDestroyed_) return;
    isDestroyed_ = true;
    OnKilled.Invoke(this, killer);
    // A hit pop still running would otherwise go on driving the transform of a model that is about
    // to be destroyed.
    if (GameObject* model = visual.alive()) Tween::Kill(model->transform());
    // Switched off at once, so the dying enemy makes no further contacts.
    if (Collider* c = GetComponent<Collider>()) c->set_enabled(false);
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->Hurdle(), 1.0f);
    if (auto* particles = Vostrel::ParticleSystem::ParticleManager::Instance())
        particles->PlayParticle(Vostrel::ParticleSystem::ParticleType::Merge, transform()->position());
    // This call can win the level on the spot, so it comes after the latch, the kill event and the
    // collider switch.
    SpwanManager::Instance()->KillCount();
    Destroy(gameObject());
}

void AI::StartWalking() {
    if (GameObject* model = visual.alive()) model->SetActive(true);
    StartWalk();
}

void AI::StartWalk() {
    if (Animator* a = animator.alive()) a->SetTrigger("Walk");
}

void AI::StopWalk() {
    // The old speed is lost here, which is why OnGameFail saves it before calling.
    if (SplineFollower* f = splineFollower.alive()) f->followSpeed = 0;
    if (Animator* a = animator.alive()) a->SetTrigger("idel");
}

void AI::OnSwordHit(Marrowind::SpiderHandler* /*player*/, Sword* /*sword*/) {
    // A dead enemy costs no sword.
    if (isDestroyed_) return;
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
    SwordHandler::Instance()->RemoveSwords(1);
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->SwordPick(), 1.0f);
    // This is the damage interface's kill, so OnKilled reports a sword death as Killer::Fence.
    DestroyObject();
}

void AI::OnGameFail() {
    // A second failure before a resume would read the speed already set to 0, so only the first
    // one saves it.
    if (!stoppedByFail_)
        if (SplineFollower* f = splineFollower.alive()) speedBeforeFail_ = f->followSpeed;
    stoppedByFail_ = true;
    StopWalk();
}

// It also runs at the ordinary run start, where an enemy no failure has stopped is left alone.
void AI::OnGameResume() {
    // Only a revive follows a failure: the paid-for run must be able to beat the wave.
    if (!stoppedByFail_) return;
    stoppedByFail_ = false;
    if (SplineFollower* f = splineFollower.alive()) f->followSpeed = speedBeforeFail_;
    // An enemy that stood still before the failure has a saved speed of 0 and stays idle instead
    // of walking on the spot.
    if (speedBeforeFail_ != 0) StartWalk();
}
