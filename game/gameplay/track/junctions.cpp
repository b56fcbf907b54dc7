/*
 * Moves the player's follower between splines, opens a bonus path after a rewarded ad and plays a
 * cage's opening as a timed routine. A junction hands itself to the switcher found on the
 * collider, which changes spline first and then sets lane and speed by the junction's kind. The
 * speed an exit gives back comes from a routine that the gameplay event starts. The bonus path
 * shuts its colliders at start, and the ad's callback enables them again.
 */
#include "game/gameplay/track/junctions.hpp"

#include "game/core/services/admob_manager.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/contact.hpp"

using namespace platform;

namespace Character_Systems::Junction_System {

void Junction::OnTriggerEnter(Collider* other) {
    if (Marrowind::JunctionSwitcher* switcher = track_contact::Carried<Marrowind::JunctionSwitcher>(other))
        switcher->SetJunctionSelf(this);
}

}  // namespace Character_Systems::Junction_System

namespace Marrowind {

namespace {
SpiderController* RunController() {
    RefrenceManager* refs = RefrenceManager::Instance();
    return refs ? refs->spiderController.alive() : nullptr;
}
}  // namespace

void JunctionSwitcher::Awake() { GameManagers::onGameplay.Subscribe(this, &JunctionSwitcher::OnStart); }

void JunctionSwitcher::OnStart() { StartCoroutine(SampleSpeed(), "SampleSpeed"); }

Routine JunctionSwitcher::SampleSpeed() {
    // The run's speed is whatever the follower holds 0.2 seconds after the gameplay event. A
    // junction crossed within that delay still sees the earlier value, which is 0 on the first
    // run.
    co_await WaitForSeconds{kSampleDelay};
    if (SplineFollower* f = splineFollower.alive()) cureentSpeed = f->followSpeed;
}

void JunctionSwitcher::SetJunctionSelf(Character_Systems::Junction_System::Junction* junction) {
    SplineFollower* follower = splineFollower.alive();
    SplineComputer* target = junction ? junction->splineToSwitch.alive() : nullptr;
    // Tested before anything is detached, so a null junction or one without a live spline leaves
    // the runner untouched. Past this point junction cannot be null, because target was read from
    // it.
    if (!follower || !target) return;
    SpiderController* controller = RunController();
    // Taken off its parent with its world place kept, so that moving the follower to the new
    // spline does not drag the controller along.
    if (controller) controller->transform()->SetParent(nullptr, true);
    // Must be computed before SetSpline, while the follower still stands where the runner left the
    // old spline. The search covers the whole target, from 0 to 1.
    const double percent = target->Project(follower->transform()->position(), 0.0, 1.0);
    follower->SetSpline(target);
    follower->SetPercent(percent);
    follower->Rebuild();
    // Attached again only after Rebuild, so the kept world place is measured against the carrier's
    // new position.
    if (controller)
        if (SplineFollower* carrier = controller->splineMove.alive()) controller->transform()->SetParent(carrier->transform(), true);
    // An entry writes lane 0.5 and speed 10. If 14 was sampled at the run's start, the later exit
    // writes lane 2.5 and speed 14.
    if (junction->gateType == GateType::Enter) {
        UpDateClampingValue(kEnterLane);
        follower->followSpeed = kEnterSpeed;
    } else {
        UpDateClampingValue(kExitLane);
        // Crossed before the run's speed was sampled: a saved 0 would stall the runner.
        if (cureentSpeed > 0) follower->followSpeed = cureentSpeed;
    }
    OnJunctionTaken.Invoke(junction);
}

void JunctionSwitcher::UpDateClampingValue(float clampValue) {
    SpiderController* controller = RunController();
    // The empty test has to stand before the index, since entry 0 exists only in a filled list.
    if (!controller || controller->spiderBehaviours.empty() || !controller->spiderBehaviours[0]) return;
    controller->spiderBehaviours[0]->movementRange.min = clampValue;
    controller->spiderBehaviours[0]->movementRange.max = clampValue;
}

// --- side bonus path ----------------------------------------------------------------------

void SideBonusLevel::Start() {
    instance = this;
    if (Collider* c = bonusGateFront.alive()) c->set_enabled(false);
    if (Collider* c = bonusGateBack.alive()) c->set_enabled(false);
}

void SideBonusLevel::OnTriggerEnter(Collider* other) {
    if (!track_contact::Carried<SpiderController>(other)) return;
    Collider* offer = bonusAdGate.alive();
    // The offer's own collider serves as the latch: it is disabled below before the ad is
    // requested, so the next contact stops here.
    if (offer && !offer->enabled()) return;  // made once
    if (offer) offer->set_enabled(false);
    SidBonusLevelAd();
    OnOffered.Invoke(this);
}

void SideBonusLevel::SidBonusLevelAd() {
    // The reward can arrive after this object is gone, so the callback holds a Ref and tests it
    // instead of capturing the raw pointer.
    Ref<SideBonusLevel> self = this;
    if (AdmobManager* ads = AdmobManager::Instance())
        ads->ShowAdmobRewardedAd([self] {
            if (SideBonusLevel* side = self.alive()) side->OnAdSuccessOpenGate();
        });
}

void SideBonusLevel::OnAdSuccessOpenGate() {
    if (Collider* c = bonusGateFront.alive()) c->set_enabled(true);
    if (Collider* c = bonusGateBack.alive()) c->set_enabled(true);
    OnOpened.Invoke(this);
}

// --- track cage ---------------------------------------------------------------------------

void Cage::OnTriggerEnter(Collider* other) {
    if (canHit) return;
    canHit = true;
    SpiderHandler* creature = track_contact::Carried<SpiderHandler>(other);
    if (!creature) return;
    spiderHandler = creature;
    StartCoroutine(Open(), "Open");
}

void Cage::UnlockDino() { StartCoroutine(Open(), "Open"); }

void Cage::PlayAd() { StartCoroutine(Open(), "Open"); }

namespace {
SplineFollower* PlayerFollower() {
    SpiderController* controller = RunController();
    return controller ? controller->splineMove.alive() : nullptr;
}
void CreatureTrigger(SpiderHandler* creature, const char* trigger) {
    if (Animator* a = creature ? creature->currentAnimator.alive() : nullptr) a->SetTrigger(trigger);
}
}  // namespace

Routine Cage::Open() {
    // UnlockDino and PlayAd start this routine without a contact, so the creature may still be
    // unset and is then taken from the reference manager.
    if (!spiderHandler.alive())
        if (RefrenceManager* refs = RefrenceManager::Instance()) spiderHandler = refs->spiderHandler;
    if (GameObject* label = uiObject.alive()) label->SetActive(false);
    if (TweenAnimation* opening = cage.alive()) opening->DORestart();
    // Switching the follower off holds the runner through both waits, 0.5 and then 1 second, until
    // it is switched on again at the end.
    if (SplineFollower* f = PlayerFollower()) f->set_enabled(false);
    CreatureTrigger(spiderHandler.alive(), "Idle");
    OnCageOpening.Invoke(this);
    co_await WaitForSeconds{kOpenSeconds};

    if (ParticleSystem* p = cagebreak.alive()) p->Play();
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->Progression(), 1.0f);
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->MediumVibrate();
    if (TweenAnimation* animal = animation.alive()) animal->DORestartById("Jump");
    co_await WaitForSeconds{kJumpOutSeconds};

    // Follower and creature are looked up afresh, since either may have gone during the 1.5
    // seconds of waiting.
    if (SplineFollower* f = PlayerFollower()) f->set_enabled(true);
    CreatureTrigger(spiderHandler.alive(), "Walk");
}

}  // namespace Marrowind
