/*
 * Brings a run to its end: centres the player, sets their final speed, compares their level with
 * creatures and track pieces, and completes the level. Crossing the detection ends the shield and
 * the special boost before the new speed is set. After that, a creature too strong for the player
 * or the final trigger asks for completion through RaiseLevelComplete, which acts while the state
 * is still Gameplay. The track shown comes from a stored index, written by the boss fight and read
 * when the updater wakes.
 */
#include "game/gameplay/track/end_point.hpp"

#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/contact.hpp"
#include "game/gameplay/track/shield.hpp"
#include "platform/prefs.hpp"
#include "platform/random.hpp"
#include "platform/tween.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

namespace {

void MediumVibrate() {
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->MediumVibrate();
}

}  // namespace

// The check relies on listeners of changeGameState to move gameState off Gameplay, since nothing
// here writes it.
bool RaiseLevelComplete() {
    if (GameManagers::gameState != GameState::Gameplay) return false;
    GameManagers::changeGameState.Invoke(GameState::Complete);
    return true;
}

// --- end detection ------------------------------------------------------------------------

void EndPointDetaction::Start() {
    if (RefrenceManager* refs = RefrenceManager::Instance()) spiderController = refs->spiderController;
}

void EndPointDetaction::OnTriggerEnter(Collider* other) {
    Marrowind::SpiderHandler* creature = track_contact::Carried<Marrowind::SpiderHandler>(other);
    if (!creature) return;
    RefrenceManager* refs = RefrenceManager::Instance();
    if (ShieldBoost* shield = refs ? refs->shieldBoost.alive() : nullptr) shield->EndShieldBooster();
    // Has to come before the follow speed is set below: a boost left running would write its
    // remembered speed over EndPointspeed when its time ran out.
    if (SpecialBooster* special = SpecialBooster::instance.alive()) special->EndSpecialBooster();
    OnEndPointReached.RaiseIfAny();

    SpiderController* controller = spiderController.alive();
    if (controller) {
        // A range of 0 to 0 takes away the first behaviour's room to move before the controller is
        // centred; the list may be empty or start with a null entry.
        if (!controller->spiderBehaviours.empty() && controller->spiderBehaviours[0]) {
            controller->spiderBehaviours[0]->movementRange.min = 0;
            controller->spiderBehaviours[0]->movementRange.max = 0;
        }
        DOLocalMoveX(controller->transform(), kCentreX, kCentreSeconds);
        controller->StopController();
        if (SplineFollower* f = controller->splineMove.alive()) f->followSpeed = EndPointspeed;
        if (Animator* rig = controller->cameraRigAnimator.alive()) rig->SetTrigger("EndPointCam");
    }
    Marrowind::SpiderHandler* player = refs ? refs->spiderHandler.alive() : nullptr;
    if (!player) player = creature;
    if (GameObject* badge = player->levelCanvus.alive()) badge->SetActive(false);
}

// --- end-point creature -------------------------------------------------------------------

void EndPointCollectable::Action(Marrowind::SpiderHandler* player) {
    // Equal levels count as enough: a player at 4 eats a 4 and is stopped by a 5. Listeners hear
    // the outcome before this method changes the speed, the state or the creature.
    OnEndCreatureMet.Invoke(this, player->currentSpiderLevel >= _level);
    SoundHandler* sound = SoundHandler::Instance();
    if (player->currentSpiderLevel < _level) {
        RefrenceManager* refs = RefrenceManager::Instance();
        if (SpiderController* c = refs ? refs->spiderController.alive() : nullptr)
            if (SplineFollower* f = c->splineMove.alive()) f->followSpeed = 0;
        sound->PlayOneShot(sound->HighLevel(), 1.0f);
        MediumVibrate();
        RaiseLevelComplete();
        return;
    }
    if (ParticleSystem* p = player->endPointeatParticle.alive()) p->Play();
    JumpInAir();
    player->PopSpider();
    sound->PlayOneShot(sound->EndPointEnemy(), 1.0f);
    MediumVibrate();
}

void EndPointCollectable::JumpInAir() {
    const Vector3 target(Random::Range(-3.0f, 3.2f), Random::Range(4.2f, 8.0f), static_cast<float>(Random::Range(-2, -5)));
    // The object is switched off, not destroyed, when the 0.7 second jump ends, through a handle
    // that allows for it having gone earlier.
    Ref<GameObject> self = gameObject();
    DOLocalJump(transform(), target, 4, 1, 0.7f).OnComplete([self] {
        if (GameObject* go = self.alive()) go->SetActive(false);
    });
}

void EndPointCollectable::DownGradeLevel() {
    const int old = static_cast<int>(_level);
    _level = static_cast<SpiderLevel>(old - 1);
    aiLevel = old - 1;
    if (HealthUIHandler* badge = _levelCanvas.alive()) badge->SetLevel(old);
}

// --- level-marked track piece -------------------------------------------------------------

void EndPointHandler::Awake() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) _PhysicsBody = body;
    // The piece takes its own material, main colour set, while the level loads: its colour
    // change when it is set off then costs that frame nothing from the heap.
    if (MeshRenderer* r = TrackRenderer.alive()) {
        Material* own = r->material();
        own->SetColor(own->color());
    }
}

void EndPointHandler::OnTriggerEnter(Collider* other) {
    Marrowind::SpiderHandler* creature = track_contact::Carried<Marrowind::SpiderHandler>(other);
    // Overwritten on each contact, with null when no creature was found; the check below then
    // leaves the piece in place.
    spiderHandler = creature;
    if (creature && CanInteract(creature->currentSpiderLevel)) Action();
}

void EndPointHandler::Action() {
    if (ParticleSystem* p = conffeti.alive()) p->Play();
    if (MeshRenderer* r = TrackRenderer.alive()) DOColor(r, color, kColourSeconds);
    // Hands the piece to physics so that it can fall; the removal ten seconds later clears it
    // away.
    if (Rigidbody* body = _PhysicsBody.alive()) body->isKinematic = false;
    Destroy(gameObject(), kRemoveAfter);
    OnEndPieceSetOff.Invoke(this);
}

// --- final trigger ------------------------------------------------------------------------

void GameEnd::OnTriggerEnter(Collider*) {
    if (raised_) return;
    if (GameManagers::gameState != GameState::Gameplay) return;
    // Set after the state check, so a contact outside Gameplay does not use up the one sound and
    // completion. The collider is not examined, so anything that enters counts.
    raised_ = true;
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->BossEat(), 1.0f);
    RaiseLevelComplete();
}

// --- end track visuals --------------------------------------------------------------------

int EndPointUpdater::Track() { return PlayerPrefs::GetInt(kTrackKey, 0); }

void EndPointUpdater::SetTrack(int value) { PlayerPrefs::SetInt(kTrackKey, value); }

void EndPointUpdater::Awake() { EnableTrack(Track()); }

void EndPointUpdater::EnableTrack(int index) {
    if (TrackVisual.empty()) return;
    const int last = static_cast<int>(TrackVisual.size()) - 1;
    // An index outside the table falls to the last entry: with three visuals, 1 gives 1, while 7
    // and -1 both give 2. The chosen one is switched on and the others are left as they are.
    const int pick = index >= 0 && index < last ? index : last;
    if (GameObject* go = TrackVisual[pick].alive()) go->SetActive(true);
}

void EndPointUpdater::DisableAllCharacter() {
    for (auto& c : character)
        if (GameObject* go = c.alive()) go->SetActive(false);
}

void EndPointUpdater::DisableEndPoint() {
    if (GameObject* go = endPointPrefeb.alive()) go->SetActive(false);
}
