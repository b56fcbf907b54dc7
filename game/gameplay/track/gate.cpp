/*
 * Turns the player's pass through a gate into a new creature count, and removes walking enemies
 * that reach the fence. The gate's trigger handler latches, keeps the controller and runs the
 * gate's arithmetic; only then does it hide the gate and tell the listeners. The row's follower
 * gets its speed from the gameplay event, subscribed on waking.
 */
#include "game/gameplay/track/gate.hpp"

#include <cstdio>

#include "game/core/framework/damageable.hpp"
#include "game/core/framework/saturating.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/contact.hpp"

using namespace platform;

namespace Marrowind {

const char* GatePrefix(GateTypes type) {
    switch (type) {
        case GateTypes::Multipler: return "x";
        case GateTypes::Addtion: return "+";
        case GateTypes::Subtraction: return "-";
    }
    return "";
}

void Gate::SetText() {
    const char* prefix = GatePrefix(gateType);
    if (!*prefix) return;
    // One prefix character, at most 11 for a 32-bit int and the terminator make 13, well within
    // 24.
    char text[24];
    std::snprintf(text, sizeof text, "%s%d", prefix, _Count);
    if (Text3D* label = gateMultiplierText.alive()) label->text.assign(text);
}

void Gate::OnTriggerEnter(Collider* other) {
    SpiderController* controller = track_contact::Carried<SpiderController>(other);
    if (!controller || _alreadyHit) return;
    // Set before Action runs, so a contact raised while the gate is still at work returns at the
    // test above.
    _alreadyHit = true;
    spiderController = controller;
    Action();
    gameObject()->SetActive(false);
    OnGatePassed.Invoke(this);
}

namespace {
SpiderHandler* Player() {
    RefrenceManager* refs = RefrenceManager::Instance();
    return refs ? refs->spiderHandler.alive() : nullptr;
}
}  // namespace

void Gate::Action() {
    // Comes before the player lookup, so the row is shut even when no player is found and the
    // count stays as it was.
    DisableAllGate();
    SpiderHandler* player = Player();
    if (!player) return;
    // With n at 10 and _Count at 3, an addition asks for 13, a subtraction for 7 and a multiplier
    // for 30.
    const int n = player->currentLevelCount;
    switch (gateType) {
        case GateTypes::Addtion: Add(n); break;
        case GateTypes::Subtraction: Sub(n); break;
        case GateTypes::Multipler: player->ChangeCharacterOnGate(saturating::Mul(n, _Count)); break;
    }
}

void Gate::Add(int level) {
    if (SpiderHandler* player = Player()) player->ChangeCharacterOnGate(saturating::Add(level, _Count));
}

void Gate::Sub(int level) {
    if (SpiderHandler* player = Player()) player->ChangeCharacterOnGate(saturating::Sub(level, _Count));
}

void Gate::DisableAllGate() {
    for (auto& c : colliders)
        if (Collider* collider = c.alive()) collider->set_enabled(false);
}

void Fence::OnTriggerEnter(Collider* other) {
    if (!findWalkingEnemy) return;
    if (TARNWICK::HealthSystem::IDamageable* enemy = findWalkingEnemy(other)) enemy->DestroyObject();
}

}  // namespace Marrowind

void GateFollwer::Awake() { GameManagers::onGameplay.Subscribe(this, &GateFollwer::OnGameStart); }

void GateFollwer::OnGameStart() {
    if (GameObject* row = gates.alive()) row->SetActive(true);
    if (SplineFollower* f = splineFollower.alive()) f->followSpeed = speed;
}
