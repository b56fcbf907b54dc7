/*
 * Settles the meeting between the player's creature and one on the track by comparing their
 * levels, with a tie going to the player. Boost events lower this creature's level so that the
 * same comparison favours the player. The jump death is a separate exit, driven by tweens, that
 * ends by hiding the object.
 */
#include "game/gameplay/enemies/spider_enemy.hpp"

#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/shield.hpp"
#include "platform/random.hpp"
#include "platform/tween.hpp"

using namespace platform;

void SpiderEnemy::Awake() {
    RunCreatureBase::Awake();
    SpecialBooster::onSpecialBoostEnter.Subscribe(this, &SpiderEnemy::SetEatAble);
    SpecialBooster::onSpecialBoostExit.Subscribe(this, &SpiderEnemy::Reset);
    ShieldBoost::onShieldBoostEnter.Subscribe(this, &SpiderEnemy::SetEatAble);
}

void SpiderEnemy::Start() {
    // The upper end of the range is excluded, so this picks 0 or 1 with equal chance; it settles
    // the side of the death jump.
    canJumpLeft = Random::Range(0, 2) == 0;
    RunCreatureBase::Start();
}

void SpiderEnemy::SetEatAble() {
    aiLevel = static_cast<int>(_level);
    _level = SpiderLevel1;
}

void SpiderEnemy::Reset() { _level = static_cast<SpiderLevel>(aiLevel); }

void SpiderEnemy::GroundAction(Marrowind::SpiderHandler* player) {
    SoundHandler* sound = SoundHandler::Instance();
    ViberationManager* haptics = ViberationManager::Instance.alive();
    // Raised before the bar and the object change, so listeners still find the creature active.
    // Equal levels pass as true, the same split as the branch below.
    OnCreatureMet.Invoke(this, player->currentSpiderLevel >= _level);
    if (player->currentSpiderLevel < _level) {
        RefrenceManager* refs = RefrenceManager::Instance();
        if (CameraSateController* cam = refs ? refs->cameraSateController.alive() : nullptr) cam->ShakeCamera();
        if (haptics) haptics->HardVibrate();
        sound->PlayOneShot(sound->HighLevel(), 1.0f);
        player->UpdateBar(-kBarStep);
        player->HitSpider();
        return;
    }
    sound->PlayOneShot(sound->EnemyEat(), 1.0f);
    if (haptics) haptics->HardVibrate();
    if (ParticleSystem* p = player->eatParticle.alive()) p->Play();
    player->UpdateBar(kBarStep);
    gameObject()->SetActive(false);
    player->PopSpider();
}

void SpiderEnemy::MakeDinoDieWithJump() {
    if (HealthUIHandler* badge = _levelCanvas.alive()) badge->gameObject()->SetActive(false);
    if (Animator* a = _animator.alive()) a->SetTrigger("Death");
    // With canJumpLeft set, side is -1: the creature lands 20 units towards negative x and turns
    // by -45 degrees; otherwise both are positive.
    const float side = canJumpLeft ? -1.0f : 1.0f;
    Transform* t = transform();
    // The jump ends 2.5 seconds later, when the object may be gone; the Ref lets the callback find
    // that out and do nothing.
    Ref<GameObject> self = gameObject();
    DOJump(t, t->position() + Vector3(side * kDeathJumpSide, 0, 0), kDeathJumpPower, 1, kDeathJumpSeconds).OnComplete([self] {
        if (GameObject* go = self.alive()) go->SetActive(false);
    });
    DORotate(t, {0, 0, side * kDeathTurn}, kDeathTurnSeconds).SetRelative();
}
