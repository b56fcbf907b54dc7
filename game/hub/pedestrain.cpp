/*
 * Moves pedestrians about the hub, turns the player's contact into coins, and fills the spawn
 * points. Hub entry starts both the walking and the spawning; after that `Update` picks a new
 * destination at each arrival. `eaten_` is the gate for everything later: once set, neither
 * wandering nor another contact has any effect.
 */
#include "game/hub/pedestrain.hpp"

#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/hub/hub_feedback.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace Marrowind {

// --- Pedestrain --------------------------------------------------------------------------------

void Pedestrain::Awake() { PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &Pedestrain::SetRandomDestination); }

void Pedestrain::Start() {
    agent = GetComponent<NavMeshAgent>();
    if (NavMeshAgent* a = agent.alive()) a->set_enabled(true);
}

void Pedestrain::SetRandomDestination() {
    CanMove = true;
    if (Animator* a = animator.alive()) a->SetTrigger("Walk");
    const Vector3 at = transform()->position();
    // The range is measured from the present position, not the spawn point: at z 5 with the
    // default limits the next spot lies between -5 and 15.
    const float z = Random::Range(at.z + minZ, at.z + maxZ);
    if (NavMeshAgent* a = agent.alive(); a && a->isActiveAndEnabled()) a->SetDestination({at.x, at.y, z});
}

void Pedestrain::Update() {
    if (!CanMove || eaten_) return;
    NavMeshAgent* a = agent.alive();
    if (!a || !a->isActiveAndEnabled()) return;
    if (a->remainingDistance() < kArrived) SetRandomDestination();
}

void Pedestrain::OnTriggerEnter(Collider* other) {
    if (eaten_) return;
    SpiderController* player = hub_feedback::Carried<SpiderController>(other);
    if (!player) return;
    // Set before the jump rather than in `Eaten`, because contacts can still arrive during the 0.3
    // s it takes.
    eaten_ = true;
    SpiderHandler* creature = player->spiderHandler.alive();
    if (creature && creature->ismagnet) {
        if (NavMeshAgent* a = agent.alive()) a->isStopped = true;  // the jump alone moves it
        Ref<Pedestrain> self = this;
        DOJump(transform(), creature->transform()->position(), kJumpPower, 1, kJumpSeconds).OnComplete([self] {
            if (Pedestrain* p = self.alive()) p->Eaten();
        });
        return;
    }
    Eaten();
}

void Pedestrain::Eaten() {
    hub_feedback::LightVibrate();
    CanMove = false;
    if (ParticleSystem* burst = hit.alive()) {
        // The burst is detached so that destroying the pedestrian below does not take it along; it
        // then gets its own timed removal.
        burst->transform()->SetParent(nullptr);
        burst->Play();
        Destroy(burst->gameObject(), kBurstSeconds);
    }
    hub_feedback::Play(&SoundHandler::humainEat);
    if (CurrencyManager* wallet = CurrencyManager::Instance()) wallet->CollectCoin(coinAmount, true);
    // Raised before the destroy request, so listeners receive a pedestrian that still exists.
    OnPedestrainEaten.Invoke(this);
    Destroy(gameObject());
}

// --- PedestrainManager -------------------------------------------------------------------------

void PedestrainManager::Awake() {
    PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &PedestrainManager::GenratePedestrains);
}

// Earlier copies are not removed here, so every call adds another set.
void PedestrainManager::GenratePedestrains() {
    if (pedestrain.empty()) {
        Debug::LogWarning("PedestrainManager: no pedestrian templates; the hub's spawn points stay empty");
        return;
    }
    const int count = static_cast<int>(pedestrain.size());
    for (const Ref<Transform>& point : pedestrainsPoint) {
        Transform* at = point.alive();
        if (!at) continue;
        // The index relies on the integer range leaving out its upper bound: with 3 templates it
        // must be 0, 1 or 2.
        pedestrainPrefeb = pedestrain[static_cast<std::size_t>(Random::Range(0, count))];
        GameObject* made = pedestrainPrefeb ? Instantiate(pedestrainPrefeb, at->position(), at->rotation()) : nullptr;
        if (!made) {
            Debug::LogWarning("PedestrainManager: a pedestrian template is missing; spawn point " +
                              at->gameObject()->name() + " stays empty");
            continue;
        }
        Pedestrain* walker = made->GetComponent<Pedestrain>();
        // Lets the copy's own `Update` choose a destination, without depending on the hub entry
        // event that is being handled now.
        if (walker) walker->CanMove = true;
        made->transform()->SetParent(transform());
        if (walker) OnPedestrainSpawned.Invoke(walker);
    }
}

}  // namespace Marrowind
