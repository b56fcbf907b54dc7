/*
 * Grants the shield and the magnet from trigger pickups. The shield and MagnetBooster put a
 * rewarded ad between the touch and the reward, while Magnet acts at once. ApplyShield finds the
 * scene's ShieldBoost through RefrenceManager, and that component shows the ad, applies the
 * effects and ends them when the level fails. Ad and tween callbacks hold a Ref to their component
 * and check it on arrival, because the object may be gone by then.
 */
#include "game/gameplay/track/shield.hpp"

#include "game/core/services/admob_manager.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/contact.hpp"
#include "platform/tween.hpp"

using namespace platform;

void ShieldBoost::Awake() {
    GameManagers::onLevelFail.Subscribe(this, &ShieldBoost::KillAllAnimation);
    GameManagers::onLevelFail.Subscribe(this, &ShieldBoost::EndSpecialBooster);
    GameManagers::onGameplay.Subscribe(this, &ShieldBoost::AddData);
}

void ShieldBoost::SetAnimatorSpeed(float speed) {
    Marrowind::SpiderHandler* creature = spiderHandler.alive();
    if (Animator* a = creature ? creature->currentAnimator.alive() : nullptr) a->speed = speed;
}

// Samples the speeds kRememberDelay after gameplay starts. The delay ignores the time scale, so
// slowed or paused game time doesn't hold it back. Ending the shield writes the sampled animator
// speed back; until the first sample that value is 1.
void ShieldBoost::AddData() {
    Ref<ShieldBoost> self = this;
    Tween::DelayedCall(this, kRememberDelay, [self] {
        ShieldBoost* s = self.alive();
        if (!s) return;
        if (SplineFollower* f = BoostBase::PlayerFollower()) s->currentSpeed = f->followSpeed;
        Marrowind::SpiderHandler* creature = s->spiderHandler.alive();
        if (Animator* a = creature ? creature->currentAnimator.alive() : nullptr) s->currentAnimatorSpeed = a->speed;
    }, /*ignoreTimeScale=*/true);
}

void ShieldBoost::ApplyBoosterAD() {
    Ref<ShieldBoost> self = this;
    if (AdmobManager* ads = AdmobManager::Instance()) ads->ShowAdmobRewardedAd([self] {
        if (ShieldBoost* s = self.alive()) s->ApplyBooster();
    });
}

void ShieldBoost::ApplyBooster() {
    Marrowind::SpiderHandler* creature = spiderHandler.alive();
    if (!creature) return;
    isShieldApply = true;
    onShieldBoostEnter.Invoke();
    creature->ApplySHield();
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->Booster(), 1.0f);
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
    // Adds to the current speed instead of replacing it: a follower at 6 with a boosterSpeed of 4
    // goes on at 10. The animator speed is set outright, so it becomes 2 whatever it was.
    if (SplineFollower* f = BoostBase::PlayerFollower()) f->followSpeed += boosterSpeed;
    SetAnimatorSpeed(2.0f);
}

void ShieldBoost::EndShieldBooster() {
    onShieldBoostExit.Invoke();
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive()) creature->ResetApplySHield();
    SetAnimatorSpeed(currentAnimatorSpeed);
}

void ShieldBoost::EndSpecialBooster() {
    if (!isShieldApply) return;
    EndShieldBooster();
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive()) creature->ResetApplySHield();
    onShieldBoostExit.Invoke();
    SetAnimatorSpeed(currentAnimatorSpeed);
    // The follow speed stays as the failure left it; the revive's run start sets it again.
}

void ApplyShield::OnTriggerEnter(Collider* other) {
    Marrowind::SpiderHandler* creature = track_contact::Carried<Marrowind::SpiderHandler>(other);
    // canHit works as a latch: it starts false and turns true on the first accepted touch, so a
    // second enter can't ask for another ad.
    if (!creature || canHit) return;
    canHit = true;
    spiderHandler = creature;
    if (RefrenceManager* refs = RefrenceManager::Instance())
        if (ShieldBoost* shield = refs->shieldBoost.alive()) shield->ApplyBoosterAD();
    gameObject()->SetActive(false);
}

void MagnetBooster::OnTriggerEnter(Collider* other) {
    SpiderController* controller = track_contact::Carried<SpiderController>(other);
    if (!controller) return;
    spiderController = controller;
    RefrenceManager* refs = RefrenceManager::Instance();
    Marrowind::SpiderHandler* creature = refs ? refs->spiderHandler.alive() : nullptr;
    // Leaves the pickup in place when a magnet is already running, so no ad is shown for nothing.
    // The pickup goes only in OnAdSuccess, so it also stays if the reward never comes.
    if (magnetstart || (creature && creature->ismagnet)) return;
    Ref<MagnetBooster> self = this;
    if (AdmobManager* ads = AdmobManager::Instance()) ads->ShowAdmobRewardedAd([self] {
        if (MagnetBooster* m = self.alive()) m->OnAdSuccess();
    });
}

void MagnetBooster::OnAdSuccess() {
    magnetstart = true;
    RefrenceManager* refs = RefrenceManager::Instance();
    if (Marrowind::SpiderHandler* creature = refs ? refs->spiderHandler.alive() : nullptr) creature->Magnetacive();
    Destroy(gameObject());
}

void Magnet::OnTriggerEnter(Collider* other) {
    Marrowind::SpiderHandler* creature = track_contact::Carried<Marrowind::SpiderHandler>(other);
    if (!creature) return;
    spiderHandler = creature;
    if (GameObject* v = visual.alive()) v->SetActive(false);
    // The object is hidden and made untouchable but not destroyed yet, because the RemoveLater
    // coroutine still has to run on it for magnetTime.
    if (Collider* c = collider.alive()) c->set_enabled(false);
    Action();
    OnMagnetPicked.Invoke(this);
}

void Magnet::Action() { StartCoroutine(RemoveLater(), "RemoveLater"); }

Routine Magnet::RemoveLater() {
    co_await WaitForSeconds{magnetTime};
    Destroy(gameObject(), 1.0f);
}
