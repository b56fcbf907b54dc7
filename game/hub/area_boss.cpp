/*
 * Runs a hub boss from its first sight of the player to the end of a contact. The boss's own
 * trigger sets the target that Update feeds to the agent each frame, while the separate contact
 * zone compares levels and picks one of three paths: the boss is eaten, the player is killed, or
 * the player is hurt and a cool-down starts. The zone drives the boss through DestroyObject, Hit
 * and Rest, and reads its isDead before acting. Delayed steps hold Ref handles and test them
 * again, since objects can go during the wait.
 */
#include "game/hub/area_boss.hpp"

#include "game/core/framework/particle_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/hub/arrow_indicator_3d.hpp"
#include "game/hub/boss_house.hpp"
#include "game/hub/free_play_health_system.hpp"
#include "game/hub/hub_feedback.hpp"
#include "platform/log.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace Marrowind {

namespace {

void PlayDeath(Vector3 at) {
    using Vostrel::ParticleSystem::ParticleManager;
    using Vostrel::ParticleSystem::ParticleType;
    if (ParticleManager* particles = ParticleManager::Instance()) particles->PlayParticle(ParticleType::Death, at);
}

void ResetArrow() {
    HouseManager* houses = HouseManager::instance.alive();
    if (ArrowIndicator3D* arrow = houses ? houses->arrowIndicator.alive() : nullptr) arrow->ResetIndicator();
}

}  // namespace

// --- AreaBoss ----------------------------------------------------------------------------------

void AreaBoss::Awake() {
    GameManagers::onLevelFail.Subscribe(this, &AreaBoss::Rest);
    PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &AreaBoss::OnFreePlay);
    SpiderHandler::onCHaracterUpgrade.Subscribe(this, &AreaBoss::OnFreePlayCharacterUpGrade);
}

void AreaBoss::Start() {
    agent = GetComponent<NavMeshAgent>();
    if (NavMeshAgent* a = agent.alive()) a->speed = speed;
    StartCoroutine(StartUp(), "StartUp");
    if (HealthUIHandler* badge = healthUIHandler.alive()) badge->SetLevel(static_cast<int>(bossLevel) + 1);
}

Routine AreaBoss::StartUp() {
    co_await WaitForSeconds{kStartUpSeconds};
    if (NavMeshAgent* a = agent.alive()) a->set_enabled(true);
    inintialPos = transform()->position();
}

void AreaBoss::Update() {
    if (!canCatch) return;
    Transform* chased = target.alive();
    NavMeshAgent* a = agent.alive();
    // An agent that is not on yet would only refuse the destination.
    if (chased && a && a->isActiveAndEnabled()) a->SetDestination(chased->position());
}

void AreaBoss::OnTriggerEnter(Collider* other) {
    if (target.alive()) return;  // a boss chases its first target for good
    SpiderController* player = hub_feedback::Carried<SpiderController>(other);
    if (!player) return;
    target = player->transform();
    if (Animator* a = bossAnimator.alive()) a->SetTrigger("Walk");
    canCatch = true;
}

void AreaBoss::OnFreePlay() {
    // Passes on the creature's present level, so hub entry and upgrade colour the badge by the
    // same EdibleBy test that later decides the contact.
    if (SpiderHandler* player = hub_feedback::PlayerCreature()) OnFreePlayCharacterUpGrade(player->currentSpiderLevel);
}

void AreaBoss::OnFreePlayCharacterUpGrade(SpiderLevel level) {
    if (HealthUIHandler* badge = healthUIHandler.alive()) badge->UpdateColor(EdibleBy(level));
}

void AreaBoss::Hit() {
    canCatch = false;
    // While it is on, the agent moves the boss's transform and would work against the jump that
    // Attack runs on it. The target is kept, so Rest can resume the chase.
    if (NavMeshAgent* a = agent.alive()) a->set_enabled(false);
}

void AreaBoss::Rest() {
    if (Transform* chased = target.alive()) DOMove(chased, inintialPos, kRestSeconds);
    if (NavMeshAgent* a = agent.alive()) a->set_enabled(true);
    canCatch = true;
}

void AreaBoss::DestroyObject() {
    if (isDead) return;
    hub_feedback::LightVibrate();
    // Set before the payment and the event, so a repeated call leaves at the test above and the
    // coins are not paid twice.
    isDead = true;
    PlayDeath(transform()->position());
    hub_feedback::Play(&SoundHandler::hurdleClip);
    // Only the visual and the boss's own trigger are switched off; the object stays, so listeners
    // of OnBossEaten still receive a live boss.
    if (GameObject* v = visual.alive()) v->SetActive(false);
    canCatch = false;
    if (Collider* own = GetComponent<Collider>()) own->set_enabled(false);
    if (BossHouse* house = bossHouse.alive()) {
        // The saved entry and isClear are both needed: the house's Awake reads the entry at the
        // next visit, while the house manager tests isClear during this one.
        house->SetHouseStatus(1);
        house->flagToggel(true);
        house->isClear = true;
    } else {
        Debug::LogWarning("AreaBoss " + gameObject()->name() + " guards no house: nothing is cleared");
    }
    if (CurrencyManager* wallet = CurrencyManager::Instance()) wallet->CollectCoin(coinAmount, true);
    OnBossEaten.Invoke(this);
}

// --- PlayerDetaction ---------------------------------------------------------------------------

void PlayerDetaction::OnTriggerEnter(Collider* other) {
    SpiderController* player = hub_feedback::Carried<SpiderController>(other);
    if (!player) return;
    AreaBoss* boss = areaBoss.alive();
    // A dead boss's zone is spent: no second payment, arrow reset or clip.
    if (!boss || boss->isDead) return;
    SpiderHandler* creature = player->spiderHandler.alive();
    if (!creature) return;
    // Equal levels count as eating: with values 2 against 2 the boss goes, with the player at 1
    // against 2 the player takes the hit.
    if (boss->EdibleBy(creature->currentSpiderLevel)) {
        Eat(boss);
        return;
    }
    FreePlayHealthSystem* health = FreePlayHealthSystem::Instance.alive();
    if (!health) {
        Debug::LogError("PlayerDetaction: no hub health bar in this scene; the hit is not counted");
        return;
    }
    // A true result is handled as the killing hit, whatever the name suggests. The call comes
    // before the cool-down test, so a touch 1 s after the last feedback still counts but brings
    // none of its own.
    const bool killed = health->CheckPlayerAlive();
    OnPlayerHit.Invoke(boss, killed);
    if (killed) {
        Kill(boss, player, other);
        return;
    }
    // canHit is true while the cool-down runs, so true means no feedback.
    if (canHit) return;  // in the cool-down the hit counts, without feedback
    HitFeedback(player);
}

void PlayerDetaction::Eat(AreaBoss* boss) {
    // The boss leaves the list before the arrow is reset, because the reset makes the house
    // manager search that list, and isDead is not yet set to rule this boss out.
    if (HouseManager* houses = HouseManager::instance.alive()) houses->RemoveArea(boss);
    ResetArrow();
    boss->DestroyObject();
    hub_feedback::Play(&SoundHandler::enemyEatClip);
}

void PlayerDetaction::Kill(AreaBoss* boss, SpiderController* player, Collider* playerCollider) {
    ResetArrow();
    if (Collider* own = collider.alive()) own->set_enabled(false);
    if (playerCollider) playerCollider->set_enabled(false);
    StartCoroutine(Attack(player->transform(), player), "Attack");
    hub_feedback::Play(&SoundHandler::bossEat);
    boss->Hit();
}

Routine PlayerDetaction::Attack(Ref<Transform> player, Ref<SpiderController> controller) {
    hub_feedback::HardVibrate();
    AreaBoss* boss = areaBoss.alive();
    Transform* at = player.alive();
    if (boss && at) {
        Ref<PlayerDetaction> self = this;
        // The jump ends at 0.3 s, when the death effect plays and the player's model disappears;
        // the state changes at 1 s, which leaves about 0.7 s between them.
        DOJump(boss->transform(), at->position(), kJumpPower, 1, kJumpSeconds).OnComplete([self, controller] {
            PlayerDetaction* zone = self.alive();
            if (!zone) return;
            PlayDeath(zone->transform()->position());
            if (SpiderController* c = controller.alive())
                if (SpiderHandler* creature = c->spiderHandler.alive())
                    if (GameObject* model = creature->currentInsect.alive()) model->SetActive(false);
            hub_feedback::HardVibrate();
        });
    }
    // The wait is reached even when the boss or the player is gone, so the defeat still goes
    // through.
    co_await WaitForSeconds{kDefeatSeconds};
    GameManagers::changeGameState.Invoke(GameState::FreePlay);
    if (AreaBoss* b = areaBoss.alive()) b->Rest();
}

void PlayerDetaction::HitFeedback(SpiderController* player) {
    if (SpiderHandler* creature = player->spiderHandler.alive()) creature->HitSpider();
    hub_feedback::Play(&SoundHandler::hurt);
    hub_feedback::HardVibrate();
    canHit = true;
    if (RefrenceManager* refs = RefrenceManager::Instance())
        if (CameraSateController* cams = refs->cameraSateController.alive()) cams->ShakeFreePlayCamera();
    Ref<PlayerDetaction> self = this;
    Tween::DelayedCall(this, kCoolDownSeconds, [self] {
        PlayerDetaction* zone = self.alive();
        if (!zone) return;
        zone->canHit = false;
        // Off and on again: a player still inside enters afresh and is hit again.
        if (Collider* c = zone->collider.alive()) {
            c->set_enabled(false);
            c->set_enabled(true);
        }
    });
}

}  // namespace Marrowind
