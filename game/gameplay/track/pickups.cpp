/*
 * Pays out food and diamonds, throws the runner from trampolines and fails the run on hurdles and
 * fall-off zones, all from trigger contacts. Handlers look for the creature or its controller on
 * the collider and reach the camera and the diamond wallet through the reference manager. Failures
 * go out as a game state change, while state events come back in to switch trampolines off and on
 * and to undo a throw. The undo relies on the stance that FallOff saves before it touches the
 * controller.
 */
#include "game/gameplay/track/pickups.hpp"

#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/meta_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/contact.hpp"
#include "game/gameplay/track/shield.hpp"
#include "platform/prefs.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace Marrowind {
namespace {

// Takes a getter instead of a clip, so the clip is fetched only once a sound handler is known to
// exist; without one nothing plays.
void Play(const AudioClipRef& (SoundHandler::*clip)() const, float volume) {
    if (SoundHandler* sound = SoundHandler::Instance()) sound->PlayOneShot((sound->*clip)(), volume);
}

void PlayFoodParticle(SpiderHandler* creature) {
    if (ParticleSystem* p = creature ? creature->food.alive() : nullptr) p->Play();
}

}  // namespace

void Food::OnTriggerEnter(Collider* other) {
    SpiderHandler* creature = track_contact::Carried<SpiderHandler>(other);
    spiderHandler = creature;
    if (!creature || pulled_) return;
    RefrenceManager* refs = RefrenceManager::Instance();
    SpiderHandler* player = refs ? refs->spiderHandler.alive() : nullptr;
    // The magnet flag is read from the level's player, not from the creature on the collider. With
    // no live player, or the magnet off, the food pays at once.
    if (!player || !player->ismagnet) {
        Collect();
        return;
    }
    pulled_ = true;
    // The jump ends 0.3 seconds later, when the food may already be gone, so the callback tests a
    // Ref. The landing point is where the creature stands at the contact.
    Ref<Food> self = this;
    DOJump(transform(), creature->transform()->position(), kMagnetJumpPower, 1, kMagnetJumpSeconds)
        .OnComplete([self] {
            if (Food* f = self.alive()) f->Collect();
        });
}

void Food::Collect() {
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->LightVibrate();
    Play(&SoundHandler::Food, 0.5f);
    PlayFoodParticle(spiderHandler.alive());
    if (CurrencyManager* wallet = CurrencyManager::Instance()) wallet->CollectCoin(cashAmount, true);
    // Hiding the object is what ends food taken without the magnet, since pulled_ is set only on
    // the magnet's path.
    gameObject()->SetActive(false);
}

void Diamond::OnTriggerEnter(Collider* other) {
    SpiderHandler* creature = track_contact::Carried<SpiderHandler>(other);
    spiderHandler = creature;
    if (!creature) return;
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->LightVibrate();
    Play(&SoundHandler::Diamond, 1.0f);
    PlayFoodParticle(creature);
    RefrenceManager* refs = RefrenceManager::Instance();
    if (MetaManager* wallet = refs ? refs->metaManager.alive() : nullptr) wallet->AddDiamond(1);
    if (GameObject* v = visual.alive()) v->SetActive(false);
}

void SpiderHurdle::OnEnable() {
    // Paired with OnDisable, so a disabled hurdle hears neither shield event and isShield keeps
    // its last value.
    ShieldBoost::onShieldBoostEnter.Subscribe(this, &SpiderHurdle::ShieldOn);
    ShieldBoost::onShieldBoostExit.Subscribe(this, &SpiderHurdle::ShieldOff);
}

void SpiderHurdle::OnDisable() {
    ShieldBoost::onShieldBoostEnter.Unsubscribe(this, &SpiderHurdle::ShieldOn);
    ShieldBoost::onShieldBoostExit.Unsubscribe(this, &SpiderHurdle::ShieldOff);
}

void SpiderHurdle::OnTriggerEnter(Collider* other) {
    SpiderHandler* creature = track_contact::Carried<SpiderHandler>(other);
    if (!creature || isSpiderDead) return;
    Play(&SoundHandler::Hurdle, 1.0f);
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
    // Leaves before isSpiderDead is set, so a hurdle broken by the shield does not count as one
    // that failed the run.
    if (isShield) {
        gameObject()->SetActive(false);  // broken by the shield
        OnHurdleHit.Invoke(this, true);
        return;
    }
    // Set before the event and the state change below, so a further contact during them cannot
    // fail the run twice.
    isSpiderDead = true;
    OnHurdleHit.Invoke(this, false);
    if (ParticleSystem* p = creature->deathParticle.alive()) p->Play();
    if (GameObject* model = creature->PlayerInsect()) model->SetActive(false);
    // haveJumpHurdle reaches the controller before the fail state is raised, so whoever handles
    // that change can already read which kind of hurdle ended the run.
    RefrenceManager* refs = RefrenceManager::Instance();
    if (SpiderController* controller = refs ? refs->spiderController.alive() : nullptr)
        controller->haveJumpHurdle = haveJumpHurdle;
    if (CameraSateController* cam = refs ? refs->cameraSateController.alive() : nullptr) cam->ShakeCamera();
    GameManagers::changeGameState.Invoke(GameState::Fail);
}

void Jump::Awake() {
    GameManagers::onLevelFail.Subscribe(this, &Jump::DisableCollider);
    GameManagers::OnRevive.Subscribe(this, &Jump::EnableCollider);
}

void Jump::DisableCollider() {
    if (Collider* c = GetComponent<Collider>()) c->set_enabled(false);
}

void Jump::EnableCollider() {
    if (Collider* c = GetComponent<Collider>()) c->set_enabled(true);
}

void Jump::OnTriggerEnter(Collider* other) {
    if (SpiderController* controller = track_contact::Carried<SpiderController>(other)) {
        Rigidbody* body = controller->PhysicsBody();
        // A kinematic body is not moved by gravity or collisions, which would otherwise pull
        // against the tween. JumpMover makes it dynamic again when the flight completes.
        if (body) body->isKinematic = true;
        JumpMover(controller->transform(), body, true);
        Play(&SoundHandler::Jump, 1.0f);
        if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
        OnJumped.Invoke(this);
    }
}

void Jump::JumpMover(Transform* mover, Rigidbody* body, bool isPlayer) {
    if (isPlayer) {
        RefrenceManager* refs = RefrenceManager::Instance();
        if (CameraSateController* cam = refs ? refs->cameraSateController.alive() : nullptr) cam->ShakeCamera();
    }
    if (TweenAnimation* anim = trempolineAnimation.alive()) anim->DORestart();
    Transform* target = jumpTarget.alive();
    // Without a live target the mover comes down where it took off.
    const Vector3 landing = target ? target->position() : mover->position();
    Ref<Rigidbody> landed = body;
    // jumpSpeed is passed as the duration, so a larger value gives a slower flight: 2 lasts twice
    // as long as 1.
    DOJump(mover, landing, jumpHight, 1, jumpSpeed).SetEase(Ease::Linear).OnComplete([landed] {
        if (Rigidbody* b = landed.alive()) b->isKinematic = false;
    });
}

void CuttFail::Awake() {
    if (RefrenceManager* refs = RefrenceManager::Instance()) spiderController = refs->spiderController;
    GameManagers::onGameplay.Subscribe(this, &CuttFail::UndoFallOff);
}

void CuttFail::OnTriggerEnter(Collider* other) {
    if (!track_contact::Carried<SpiderHandler>(other) || isSpiderDead) return;
    isSpiderDead = true;
    OnThrownOff.Invoke(this);
    // Awake may have run before a controller was available, so the lookup is repeated when the
    // kept reference is not alive.
    if (!spiderController.alive())
        if (RefrenceManager* refs = RefrenceManager::Instance()) spiderController = refs->spiderController;
    StartCoroutine(FallOff(), "FallOff");
}

Routine CuttFail::FallOff() {
    RefrenceManager* refs = RefrenceManager::Instance();
    if (SpiderController* controller = spiderController.alive()) {
        // Tells UndoFallOff that there is a stance to restore. Without the flag, an ordinary run
        // start, which raises the same gameplay event, would write an unfilled stance onto the
        // player.
        thrown_ = true;
        Transform* t = controller->transform();
        // Saved before StopController and the tweens change anything, and in local space, so the
        // undo puts the controller back relative to its parent.
        before_.localPosition = t->localPosition();
        before_.localRotation = t->localRotation();
        controller->StopController();
        if (Collider* c = controller->GetComponent<Collider>()) {
            before_.colliderEnabled = c->enabled();
            c->set_enabled(false);
        }
        if (Rigidbody* body = controller->GetComponent<Rigidbody>()) {
            before_.constraints = body->constraints;
            body->constraints = RigidbodyConstraints::None;
        }
        if (CameraSateController* cam = refs ? refs->cameraSateController.alive() : nullptr) cam->DisableBrain();
        // The centre point's local position serves as an offset, not as a place to land: (0, -5,
        // 3) takes a player at (1, 0, 20) to (1, -5, 23). With no centre point the jump ends where
        // it began.
        const Vector3 offset = centerPoint.alive() ? centerPoint->localPosition() : Vector3{};
        DOJump(t, t->position() + offset, kThrowPower, 1, kThrowSeconds);
        DORotate(t, rotation, kThrowSeconds).SetRelative();
    }
    co_await WaitForSeconds{kFallWait};
    // The two waits add up: with DelayInDead at 0.5 the fail state comes 1.5 seconds after the
    // throw starts, a full second after its tweens end.
    co_await WaitForSeconds{DelayInDead};
    // The pointer taken before the waits may be stale by now, so it is fetched again.
    refs = RefrenceManager::Instance();
    if (SpiderController* controller = spiderController.alive())
        if (Rigidbody* body = controller->GetComponent<Rigidbody>()) body->isKinematic = false;
    if (CameraSateController* cam = refs ? refs->cameraSateController.alive() : nullptr) cam->ShakeCamera();
    Play(&SoundHandler::Hurdle, 1.0f);
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
    GameManagers::changeGameState.Invoke(GameState::Fail);
}

// Only a revive raises `Gameplay` after a throw. The latch stays, so the revived player passes.
void CuttFail::UndoFallOff() {
    if (!thrown_) return;
    thrown_ = false;
    // If the routine is still waiting, it must not run on and fail the run that has just resumed.
    StopCoroutine("FallOff");
    SpiderController* controller = spiderController.alive();
    if (!controller) return;
    Transform* t = controller->transform();
    // Killed before the old place is written, because a tween still running would overwrite it at
    // its next step.
    Tween::Kill(t);
    t->SetLocalPosition(before_.localPosition);
    t->SetLocalRotation(before_.localRotation);
    if (Rigidbody* body = controller->GetComponent<Rigidbody>()) {
        body->constraints = before_.constraints;
        // Speed gathered during the fall would otherwise carry the body away from the restored
        // place.
        body->set_velocity({});
        body->set_angularVelocity({});
    }
    if (Collider* c = controller->GetComponent<Collider>()) c->set_enabled(before_.colliderEnabled);
    RefrenceManager* refs = RefrenceManager::Instance();
    if (CameraSateController* cam = refs ? refs->cameraSateController.alive() : nullptr)
        if (CameraBrain* brain = cam->cameraBrain.alive()) brain->set_enabled(true);
}

}  // namespace Marrowind

void HurdleHandling::Awake() {
    // CanPlay picks one of the two: true shows the item and hides the food, false does the
    // reverse.
    if (GameObject* i = item.alive()) i->SetActive(CanPlay);
    if (GameObject* f = food.alive()) f->SetActive(!CanPlay);
}

// The name follows the prefix directly, so an object called Saw uses the key ToogleValueSaw.
// Objects with the same name share one value, and a value never stored reads as 0.
int RemoteHandling::ToogleValue() const { return PlayerPrefs::GetInt("ToogleValue" + gameObject()->name(), 0); }

void RemoteHandling::SetToogleValue(int value) const { PlayerPrefs::SetInt("ToogleValue" + gameObject()->name(), value); }

void RemoteHandling::Awake() {
    if (GameObject* i = item.alive()) i->SetActive(CanPlay);
}
