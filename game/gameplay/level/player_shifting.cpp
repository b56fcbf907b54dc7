/*
 * Moves the player from the end of a run into the hub as a chain of timed steps. `SpiderShifting`
 * lets the chain start once; `OnLevelComplete` walks the model into the entry portal,
 * `AfterWalkIn` shrinks both, and after a delay `PlayerSwitch` relocates the controller, opens the
 * exit portal and hands control back. The steps are linked by tween callbacks, which hold
 * references and check them again when they fire, as the objects may be gone by then. Missing
 * parts are skipped so that the chain still reaches its end.
 */
#include "game/gameplay/level/player_shifting.hpp"

#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/rendering.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace Marrowind {

namespace {

void LightVibrate() {
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->LightVibrate();
}

// Gives null both for a missing controller and for a missing creature, so callers need a single
// check. It is looked up afresh in each step, not kept across the delays.
SpiderHandler* CreatureOf(SpiderController* controller) { return controller ? controller->spiderHandler.alive() : nullptr; }

}  // namespace

void PlayerShifting::PortalClip() {
    if (SoundHandler* sound = SoundHandler::Instance()) sound->PlayOneShot(sound->InDoor(), 1.0f);
}

void PlayerShifting::ModelTrigger(const char* trigger) {
    if (SpiderHandler* creature = CreatureOf(spiderController.alive()))
        if (Animator* a = creature->currentAnimator.alive()) a->SetTrigger(trigger);
}

void PlayerShifting::SpiderShifting() {
    // Leaves before `shifted_` is set, so a call in a bounce level does not use up the one shift.
    if (isPlayerInBounceLeve) return;
    if (shifted_) {
        Debug::Log("The player is already in the hub; the shift is not repeated");
        return;
    }
    // Set before the event is raised, so a subscriber that calls back into this method is stopped
    // by the check above.
    shifted_ = true;
    OnPlayerInFreePlay.RaiseIfAny();
    OnLevelComplete();
}

void PlayerShifting::OnLevelComplete() {
    RenderSettings::Current().fog = false;
    if (EndPointUpdater* end = endPoint.alive()) end->DisableAllCharacter();
    LightVibrate();
    InDoorParticleSetting();

    SpiderHandler* creature = CreatureOf(spiderController.alive());
    GameObject* model = creature ? creature->currentInsect.alive() : nullptr;
    // With no model there is no walk whose end could continue the chain, so the next step is
    // called directly and the player still reaches the hub.
    if (!model) {
        Debug::LogWarning("PlayerShifting: the player has no model to walk into the portal");
        AfterWalkIn();
        return;
    }
    model->SetActive(true);
    ModelTrigger("Walk");
    GameObject* portal = creature->inDoor.alive();
    // The target is in local space: a portal at local z 4 sends the model to 4 +
    // `kWalkInDistance`, past the portal. Using the portal's z for the model relies on both
    // sharing a parent space. Without a portal the model walks the same distance from its own
    // place.
    const float portalZ = portal ? portal->transform()->localPosition().z : model->transform()->localPosition().z;
    Ref<PlayerShifting> self = this;
    DOLocalMoveZ(model->transform(), portalZ + kWalkInDistance, kWalkInSeconds).OnComplete([self] {
        if (PlayerShifting* s = self.alive()) s->AfterWalkIn();
    });
}

void PlayerShifting::InDoorParticleSetting() {
    PortalClip();
    SpiderHandler* creature = CreatureOf(spiderController.alive());
    GameObject* portal = creature ? creature->inDoor.alive() : nullptr;
    if (!portal) return;
    portal->SetActive(true);
    // Relative, so the growth is added to the portal's present scale: from 0.5 it ends at 0.5 +
    // `kPortalGrow` on each axis.
    DOScale(portal->transform(), Vector3(kPortalGrow, kPortalGrow, kPortalGrow), kPortalGrowSeconds)
        .SetRelative()
        .SetEase(Ease::OutQuart);
}

void PlayerShifting::AfterWalkIn() {
    ModelTrigger("Idel");
    SpiderHandler* creature = CreatureOf(spiderController.alive());
    // The model is left at scale 0 here; `ResetAccordinglyFreePlay` grows it back to 1 after the
    // move.
    if (GameObject* model = creature ? creature->currentInsect.alive() : nullptr)
        DOScale(model->transform(), 0.0f, kShrinkModelSeconds);
    GameObject* portal = creature ? creature->inDoor.alive() : nullptr;
    if (portal) DOScale(portal->transform(), 0.0f, kShrinkPortalSeconds);
    Ref<PlayerShifting> self = this;
    // Held from here so that the portal shrunk above is the one destroyed later. Its lifetime
    // starts counting only at the switch, after `kSwitchDelay` has passed.
    Ref<GameObject> portalRef = portal;
    Tween::DelayedCall(this, kSwitchDelay, [self, portalRef] {
        if (PlayerShifting* s = self.alive()) s->PlayerSwitch();
        if (GameObject* p = portalRef.alive()) Destroy(p, kPortalLifetime);
    });
}

void PlayerShifting::PlayerSwitch() {
    LightVibrate();
    if (EndPointUpdater* end = endPoint.alive()) end->DisableEndPoint();
    // The move must come before the walk out below, whose distance is relative and so is measured
    // from the hub spawn point.
    ResetAccordinglyFreePlay();
    OutDoorParticleSetting();

    ModelTrigger("Walk");
    if (SpiderController* controller = spiderController.alive()) {
        Ref<PlayerShifting> self = this;
        DOMoveZ(controller->transform(), kWalkOutDistance, kWalkOutSeconds).SetRelative().OnComplete([self] {
            if (PlayerShifting* s = self.alive()) s->ModelTrigger("Idel");
        });
    }
    // Runs at once, while the walk out is still in progress; only the return to the idle animation
    // waits for the walk to end.
    SetSpiderInFreePlay();
    if (SpiderHandler* creature = CreatureOf(spiderController.alive()))
        if (ParticleSystem* trail = creature->booster.alive()) trail->Stop();
    EndableNextButton();
}

void PlayerShifting::ResetAccordinglyFreePlay() {
    SpiderController* controller = spiderController.alive();
    if (!controller) {
        Debug::LogError("PlayerShifting: no run controller to move into the hub");
        return;
    }
    Transform* t = controller->transform();
    // Unparented first, so the scale tween at the end sets the player's actual size, not one
    // multiplied by a parent's scale.
    t->SetParent(nullptr);
    if (SpiderHandler* creature = CreatureOf(controller))
        if (GameObject* model = creature->currentInsect.alive()) {
            // The walk into the portal moved the model away from its controller; zeroing the
            // offset puts it back on the body that is placed at the spawn point.
            model->transform()->SetLocalPosition(Vector3::zero());
            DOScale(model->transform(), 1.0f, kModelRegrowSeconds);
        }
    if (Transform* spawn = PlayerSpwanPosition.alive()) {
        t->SetPosition(spawn->position());
        t->SetRotation(spawn->rotation());
    } else {
        Debug::LogError("PlayerShifting: no hub spawn point; the player stays where it stood");
    }
    DOScale(t, kHubScale, kHubScaleSeconds);
}

void PlayerShifting::OutDoorParticleSetting() {
    PortalClip();
    SpiderHandler* creature = CreatureOf(spiderController.alive());
    GameObject* portal = creature ? creature->outDoor.alive() : nullptr;
    if (!portal) return;
    // Detached so that the portal stays where it opened while the player walks away from it.
    portal->transform()->SetParent(nullptr);
    portal->SetActive(true);
    // An absolute target, unlike the relative growth of the entry portal.
    DOScale(portal->transform(), kExitPortalScale, kExitPortalSeconds);
    Destroy(portal, kPortalLifetime);
}

void PlayerShifting::SetSpiderInFreePlay() {
    SpiderController* controller = spiderController.alive();
    if (!controller) return;
    if (SpiderHandler* creature = CreatureOf(controller)) {
        if (GameObject* model = creature->currentInsect.alive()) model->SetActive(true);
        if (GameObject* badge = creature->levelCanvus.alive()) badge->SetActive(true);
    }
    if (Animator* rig = controller->cameraRigAnimator.alive()) rig->SetTrigger("FreePlay");
    controller->RunSpiderBehaviour(1);
    if (Collider* c = controller->Collider()) c->set_enabled(true);
    if (Rigidbody* body = controller->PhysicsBody()) {
        // From here physics moves the body. The constraints wait for `kFreezeDelay`, which leaves
        // the body free to settle in height before that height is locked.
        body->isKinematic = false;
        Ref<Rigidbody> bodyRef = body;
        Tween::DelayedCall(this, kFreezeDelay, [bodyRef] {
            Rigidbody* b = bodyRef.alive();
            if (!b) return;
            // This assignment replaces whatever constraints were set before; the next line adds
            // the height lock to it, leaving only movement along x and z free.
            b->constraints = RigidbodyConstraints::FreezeRotation;
            b->constraints = b->constraints | RigidbodyConstraints::FreezePositionY;
        });
    }
    if (SoundHandler* sound = SoundHandler::Instance()) sound->CheckBGState();
}

void PlayerShifting::EndableNextButton() {
    // The callback needs just the button, so it holds that reference and not this component.
    Ref<GameObject> button = nextButton;
    Tween::DelayedCall(this, kNextButtonDelay, [button] {
        if (GameObject* b = button.alive()) b->SetActive(true);
    });
    // Plays right away and does not wait for the button to appear.
    PortalClip();
}

}  // namespace Marrowind
