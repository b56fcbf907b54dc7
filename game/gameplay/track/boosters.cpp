/*
 * Raises the player's follow speed and animation speed for a set time, then puts both back, and
 * drives the countdown ring of the boost button. A pad contact or a button call records the two
 * speeds, gives sound and vibration, and starts the shared routine, which calls into the derived
 * class before it restores. The recorded speeds live in the component, so they must be taken
 * before the routine raises anything. The super and special boosts announce their start and end
 * through static events.
 */
#include "game/gameplay/track/boosters.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/core/services/admob_manager.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/contact.hpp"
#include "platform/log.hpp"
#include "platform/recorders.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

namespace {

void BoostFeedback() {
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->Booster(), 1.0f);
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
}

void PlayBoosterParticle(Marrowind::SpiderHandler* creature) {
    if (ParticleSystem* p = creature->booster.alive()) p->Play();
}

void HideBombWidget() {
    if (BombUIControll* widget = BombUIControll::Instance.alive()) widget->Disable();
}

}  // namespace

// --- the shared boost ---------------------------------------------------------------------

SplineFollower* BoostBase::PlayerFollower() {
    // Looked up afresh on each call, from reference holder to controller to follower; a gap at any
    // step gives null, which callers take as nothing to do.
    RefrenceManager* refs = RefrenceManager::Instance();
    SpiderController* controller = refs ? refs->spiderController.alive() : nullptr;
    return controller ? controller->splineMove.alive() : nullptr;
}

// The routine is dropped at its wait, so BeforeRestore does not run; EndSpecialBooster therefore
// does the exit steps itself.
void BoostBase::KillAllAnimation() { StopCoroutine(kRoutineName); }

void BoostBase::RememberSpeed() {
    if (SplineFollower* f = PlayerFollower()) currentSpeed = f->followSpeed;
}

void BoostBase::RememberAnimatorSpeed() {
    Marrowind::SpiderHandler* creature = spiderHandler.alive();
    if (Animator* a = creature ? creature->currentAnimator.alive() : nullptr) currentAnimatorSpeed = a->speed;
}

void BoostBase::SetAnimatorSpeed(float speed) {
    Marrowind::SpiderHandler* creature = spiderHandler.alive();
    if (Animator* a = creature ? creature->currentAnimator.alive() : nullptr) a->speed = speed;
}

void BoostBase::StartBoost() { StartCoroutine(Boost(), kRoutineName); }

Routine BoostBase::Boost() {
    // With a follow speed of 10 and boosterSpeed 5 the player runs at 15 for boosterTime seconds,
    // then is set to the remembered 10. The restore assigns instead of subtracting, so a
    // followSpeed written by other code during the wait is overwritten.
    if (SplineFollower* f = PlayerFollower()) f->followSpeed += boosterSpeed;
    OnSpeedRaised();
    SetAnimatorSpeed(kBoostAnimatorSpeed);
    co_await WaitForSeconds{boosterTime};
    // Runs ahead of the follower check so that the exit event and the creature's reset still
    // happen when the follower has gone.
    BeforeRestore();
    // A level that ended meanwhile took the follower away: the run is over, nothing to restore.
    SplineFollower* f = PlayerFollower();
    if (!f) co_return;
    SetAnimatorSpeed(currentAnimatorSpeed);
    f->followSpeed = currentSpeed;
}

// --- speed pad ----------------------------------------------------------------------------

// The boosts started from the button: remember, show, boost, and take the button away.
void BoostBase::StartButtonBoost(Marrowind::SpiderHandler* creature) {
    RememberSpeed();
    RememberAnimatorSpeed();
    PlayBoosterParticle(creature);
    BoostFeedback();
    StartBoost();
    HideBombWidget();
}

void SpeedBooster::Awake() { GameManagers::onLevelFail.Subscribe(this, [this] { KillAllAnimation(); }); }

void SpeedBooster::OnTriggerEnter(Collider* other) {
    Marrowind::SpiderHandler* creature = track_contact::Carried<Marrowind::SpiderHandler>(other);
    if (!creature) return;
    spiderHandler = creature;
    RememberSpeed();
    // Turned off so that a second contact cannot start another boost from this pad.
    if (Collider* c = collider.alive()) c->set_enabled(false);
    RememberAnimatorSpeed();
    BoostFeedback();
    Action();
    OnSpeedPadTaken.Invoke(this);
}

void SpeedBooster::Action() { StartBoost(); }

// --- super boost --------------------------------------------------------------------------

void SuperBooster::Awake() {
    instance = this;
    GameManagers::onLevelFail.Subscribe(this, [this] { KillAllAnimation(); });
}

void SuperBooster::ApplyBooster() {
    // The creature has to be assigned beforehand; without it the call ends with no sound, boost or
    // change to the widget.
    Marrowind::SpiderHandler* creature = spiderHandler.alive();
    if (!creature) return;
    StartButtonBoost(creature);
}

void SuperBooster::Action() { StartBoost(); }

// Listeners receive the boost divided by 2.5, so a boosterSpeed of 5 is announced as 2.
void SuperBooster::OnSpeedRaised() { onSupperBoostEnter.Invoke(boosterSpeed / 2.5f); }

void SuperBooster::BeforeRestore() { onSupperBoostExit.Invoke(); }

// --- special boost ------------------------------------------------------------------------

void SpecialBooster::Awake() {
    instance = this;
    // Also stops a boost started through Action, which leaves isBoosterStarted unset and is
    // therefore passed over by EndSpecialBooster.
    GameManagers::onLevelFail.Subscribe(this, [this] { KillAllAnimation(); });
    GameManagers::onLevelFail.Subscribe(this, &SpecialBooster::EndSpecialBooster);
}

void SpecialBooster::ApplyBoosterAD() {
    // The reward can arrive after this component is destroyed, so the callback holds a handle and
    // checks it first.
    Ref<SpecialBooster> self = this;
    if (AdmobManager* ads = AdmobManager::Instance()) ads->ShowAdmobRewardedAd([self] {
        if (SpecialBooster* b = self.alive()) b->ApplyBooster();
    });
}

void SpecialBooster::ApplyBooster() {
    Marrowind::SpiderHandler* creature = spiderHandler.alive();
    if (!creature) return;
    onSpecialBoostEnter.Invoke();
    creature->ApplySpecialBooster();
    StartButtonBoost(creature);
    isBoosterStarted = true;
}

void SpecialBooster::Action() { StartBoost(); }

void SpecialBooster::BeforeRestore() {
    onSpecialBoostExit.Invoke();
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive()) creature->ResetSpecialBooster();
}

// Ends the boost early and repeats the steps of BeforeRestore, which the stopped routine will not
// reach. The speeds are not written back here; EndPointDetaction sets its own follow speed after
// calling this.
void SpecialBooster::EndSpecialBooster() {
    if (!isBoosterStarted) return;
    KillAllAnimation();
    onSpecialBoostExit.Invoke();
    if (Marrowind::SpiderHandler* creature = spiderHandler.alive()) creature->ResetSpecialBooster();
    isBoosterStarted = false;
}

// --- hidden by the super boost ------------------------------------------------------------

void AllBosster::Awake() { SuperBooster::onSupperBoostEnter.Subscribe(this, &AllBosster::CloseAllBooster); }

void AllBosster::CloseAllBooster(float) {
    for (auto& o : allBosster)
        if (GameObject* go = o.alive()) go->SetActive(false);
}

// --- countdown-fill widget ----------------------------------------------------------------

void BombUIControll::Awake() { Instance = this; }

void BombUIControll::Start() {
    remainingDuration = delayDur;
    MakeButtonWaitForClick();
    if (Image* ring = bombFiller.alive()) currentFillAmount = ring->fillAmount();
    StartCoroutine(Counter(), "Counter");
}

void BombUIControll::Update() {
    // The tween moves the ring and this copy carries its fill to Counter, so the shown seconds
    // follow the ring and not a clock of their own.
    if (Image* ring = bombFiller.alive()) currentFillAmount = ring->fillAmount();
}

void BombUIControll::FillDone(float value) {
    if (Image* ring = bombFiller.alive()) ring->set_fillAmount(value);
    if (TweenAnimation* h = hide.alive()) h->DORestart();
}

void BombUIControll::MakeButtonWaitForClick() {
    Image* ring = bombFiller.alive();
    if (!ring) return;
    ring->gameObject()->SetActive(true);
    ring->set_fillAmount(0);
    fill_.Kill();
    fill_ = DOFillAmount(ring, 1, delayDur).SetEase(Ease::Linear).OnComplete([this] { FillDone(1); });
}

void BombUIControll::Disable() { gameObject()->SetActive(false); }

void BombUIControll::DownProgression() {
    Tween::KillAll();
    Image* ring = bombFiller.alive();
    if (!ring) return;
    ring->set_fillAmount(1);
    fill_ = DOFillAmount(ring, 0, delayDur).SetEase(Ease::Linear).OnComplete([this] { FillDone(0); });
}

void BombUIControll::SetCounter(int seconds) {
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", seconds);
    if (Text* t = counter.alive()) t->text.assign(shown);
}

Routine BombUIControll::Counter() {
    for (;;) {
        if (remainingDuration <= 0) {
            SetCounter(0);
            co_return;
        }
        // With maxFillAmount 10 and a fill of 0.25 this gives 7.5, shown as 7 because the cast
        // drops the fraction. At a full ring it gives 0, and the next pass half a second later
        // ends the routine.
        remainingDuration = maxFillAmount * (1 - currentFillAmount);
        SetCounter(static_cast<int>(remainingDuration));
        Debug::Log("Count");
        co_await WaitForSeconds{0.5f};
    }
}
