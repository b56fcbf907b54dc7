/*
 * Builds, resizes and turns circles of pooled swords. The generator keeps the swords in a list and
 * their number in currentSword; growing replaces the whole ring, while shrinking takes off the
 * last sword and spreads the rest. The holders turn their container each frame and read the size
 * from currentSword, so whoever calls GenerateSwords directly must record the count afterwards.
 * Game events decide when a holder starts turning or is hidden.
 */
#include "game/gameplay/variants/sword_ring.hpp"

#include <algorithm>
#include <cmath>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "platform/log.hpp"
#include "platform/pool.hpp"
#include "platform/time.hpp"

using namespace platform;

// --- generator ---------------------------------------------------------------------------------

void SwordGenerator::SpwanSwords() {
    GenerateSwords(numSwords);
    currentSword = static_cast<int>(swords.size());
}

void SwordGenerator::PlaceOnRing(Transform* sword, int i, int n) const {
    const Vector3 centre = player.alive() ? player->position() : transform()->position();
    // The callers' loops do not run for an empty ring, so n is at least 1 here. With n = 4, radius
    // 2 and i = 1 the angle is 90 degrees and the sword stands 2 units along z from the centre.
    const float angle = 360.0f / static_cast<float>(n) * static_cast<float>(i) * Mathf::Deg2Rad;
    sword->SetPosition(centre + Vector3(std::cos(angle) * radius, 0, std::sin(angle) * radius));
    sword->LookAt(centre, Vector3::up());
}

void SwordGenerator::GenerateSwords(int n) {
    if (!swordPrefab) {
        Debug::LogError("Sword prefab is not assigned!");
        return;
    }
    // The old swords go back to the pool first, so the spawns below can reuse them. The template
    // test comes earlier, so a missing template leaves the ring untouched.
    ClearSwords();
    n = std::clamp(n, 0, kMaxSwords);
    swords.reserve(kMaxSwords);  // room for the fullest ring, so a gate that adds one grows nothing
    for (int i = 0; i < n; ++i) {
        GameObject* sword = PoolManager::Spawn(swordPrefab, Vector3::zero(), Quaternion::identity(), container.alive());
        // A failed spawn leaves its place on the circle empty, as the others are still spread for
        // n; the list is then shorter than n, which is why the callers count the list.
        if (!sword) continue;
        PlaceOnRing(sword->transform(), i, n);
        swords.emplace_back(sword);
    }
}

void SwordGenerator::AddSword() {
    GenerateSwords(static_cast<int>(swords.size()) + 1);
    currentSword = static_cast<int>(swords.size());
}

void SwordGenerator::RemoveSword() {
    if (!swords.empty()) {
        if (GameObject* last = swords.back().alive()) PoolManager::Despawn(last);
        swords.pop_back();
        // From 8 swords to 7 the step widens from 45 to about 51.4 degrees.
        AdjustSwordPositions();
    }
    currentSword = static_cast<int>(swords.size());
}

void SwordGenerator::ClearSwords() {
    for (const Ref<GameObject>& sword : swords)
        if (GameObject* go = sword.alive()) PoolManager::Despawn(go);
    swords.clear();
    currentSword = 0;
}

void SwordGenerator::AdjustSwordPositions() {
    const int n = static_cast<int>(swords.size());
    for (int i = 0; i < n; ++i)
        if (GameObject* go = swords[static_cast<std::size_t>(i)].alive()) PlaceOnRing(go->transform(), i, n);
}

// --- shared ring steps ---------------------------------------------------------------------------

void SwordRing::Resize(SwordGenerator* generator, int count) {
    if (!generator) {
        Debug::LogError("Sword ring: no sword generator; the ring stays as it is");
        return;
    }
    count = std::clamp(count, 0, SwordGenerator::kMaxSwords);
    // Goes one sword at a time: from 3 to 5 the ring is rebuilt with 4 and then with 5 swords. A
    // target of 120 has already been cut to 100.
    while (generator->currentSword < count) {
        const int before = generator->currentSword;
        generator->AddSword();
        if (generator->currentSword == before) return;  // no template: nothing can grow
    }
    while (generator->currentSword > count) generator->RemoveSword();
}

Quaternion SwordRing::Turned(Quaternion last, float degrees) { return last * Quaternion::AngleAxis(degrees, Vector3::up()); }

// --- run ring ------------------------------------------------------------------------------------

void SwordHandler::Awake() {
    GameManagers::onHome.Subscribe(this, &SwordHandler::OnHome);
    GameManagers::onFreePlay.Subscribe(this, &SwordHandler::OnFreePlay);
    Marrowind::PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &SwordHandler::OnPlayerInFreePlay);
}

void SwordHandler::Update() { Turn(true, Time::deltaTime); }

void SwordHandler::OnFreePlay() {
    if (Transform* c = swordContainer.alive()) c->gameObject()->SetActive(false);
}

// --- hub ring ------------------------------------------------------------------------------------

void BossSwordHandler::Awake() {
    Marrowind::PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &BossSwordHandler::OnPlayerInFreePlay);
}

void BossSwordHandler::Update() { Turn(false, Time::deltaTime); }

void BossSwordHandler::OnPlayerInFreePlay() {
    // A second entry starts over at numSwords rather than adding to the ring, because building
    // clears it first.
    if (SwordGenerator* g = swordGenerator.alive()) g->SpwanSwords();
    canRotate = true;
}

// --- ring built at the scene's start -------------------------------------------------------------

void ShootingSwordManager::Start() {
    if (SwordGenerator* g = swordGenerator.alive()) g->SpwanSwords();
}
