/*
 * Turns the runner's contact with gates and pickups into changes of the sword count held by the
 * shared ring. Each trigger first checks that the touching object carries the run controller, then
 * changes the ring and switches its own object off. The ring is used without a null test, so it
 * must exist before the first contact.
 */
#include "game/gameplay/variants/sword_pieces.hpp"

#include <algorithm>
#include <cstdio>

#include "game/core/framework/saturating.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/feedback.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/variants/sword_ring.hpp"
#include "platform/tween.hpp"

using namespace platform;
using Marrowind::GateTypes;

namespace {

SpiderController* RunController(Collider* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    return go ? go->GetComponent<SpiderController>() : nullptr;
}

void PlayerUpgradeParticle() {
    RefrenceManager* refs = RefrenceManager::Instance();
    if (Marrowind::SpiderHandler* creature = refs ? refs->spiderHandler.alive() : nullptr) creature->UpGradeParticle();
}

void PlayClip(const AudioClipRef& (SoundHandler::*clip)() const) {
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot((sound->*clip)(), 1.0f);
}

void Label(const Ref<Text3D>& label, const char* prefix, int count) {
    // A 32-bit int takes up to 11 characters, leaving 12 for the prefix beside the terminator; a
    // longer text is cut.
    char text[24];
    std::snprintf(text, sizeof text, "%s%d", prefix, count);
    if (Text3D* t = label.alive()) t->text.assign(text);
}

}  // namespace

// --- gates side by side --------------------------------------------------------------------------

int SwordGates::Outcome(int current) const {
    // From 5 swords with a count of 8 the results are 40, 13 and 0, since subtraction stops at
    // zero. A type outside the cases leaves the count unchanged.
    switch (gateType) {
        case GateTypes::Multipler: return saturating::Mul(current, _Count);
        case GateTypes::Addtion: return saturating::Add(current, _Count);
        case GateTypes::Subtraction: return std::max(0, saturating::Sub(current, _Count));
    }
    return current;
}

void SwordGates::SetText() {
    const char* prefix = Marrowind::GatePrefix(gateType);
    if (*prefix) Label(gateMultiplierText, prefix, _Count);
}

void SwordGates::OnTriggerEnter(Collider* other) {
    SpiderController* controller = RunController(other);
    if (!controller || _alreadyHit) return;
    // The latch rejects a second contact with this gate, and switching off the listed colliders
    // ends contacts through those as well.
    _alreadyHit = true;
    spiderController = controller;
    for (const Ref<Collider>& c : colliders)
        if (Collider* collider = c.alive()) collider->set_enabled(false);

    SwordHandler* ring = SwordHandler::Instance();
    const int target = Outcome(ring->totalSword());
    if (gateType == GateTypes::Subtraction) {
        PlayClip(&SoundHandler::SwordPick);
    } else {
        PlayClip(&SoundHandler::SwordGate);
        PlayerUpgradeParticle();
    }
    // The ring takes differences, not totals: 5 swords at times 3 give a target of 15 and add 10.
    // An unchanged count ends in removing 0.
    if (target > ring->totalSword()) ring->AddSwords(target - ring->totalSword());
    else ring->RemoveSwords(ring->totalSword() - target);
    PlayerUpgradeParticle();
    gameObject()->SetActive(false);
    OnSwordGatePassed.Invoke(this);
}

// --- plain adding gate ---------------------------------------------------------------------------

void SwordGate::SetText() { Label(gateMultiplierText, "+", multiplyCount); }

void SwordGate::OnTriggerEnter(Collider* other) {
    if (!RunController(other)) return;
    // The amount is added, not multiplied, whatever the field's name suggests.
    SwordHandler::Instance()->AddSwords(multiplyCount);
    gameObject()->SetActive(false);
}

// --- pickup --------------------------------------------------------------------------------------

void PickUpSowrd::OnTriggerEnter(Collider* other) {
    if (!RunController(other)) return;
    SwordHandler::Instance()->AddSwords(1);
    feedback::HardVibrate();
    gameObject()->SetActive(false);
    OnSwordPicked.Invoke(this);
}

void PickUpSowrd::Action(Transform* target) {
    if (!target) return;
    // The callback may run after the pickup is destroyed, so it captures a checked reference
    // instead of the component. The target position is read once, so the jump does not follow a
    // moving target.
    Ref<GameObject> self = gameObject();
    DOJump(transform(), target->position(), kJumpPower, 1, kJumpSeconds)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Fixed, true)
        .OnComplete([self] {
            if (GameObject* go = self.alive()) go->SetActive(false);
        });
}

// --- swords --------------------------------------------------------------------------------------

void Sword::EatParticle() {
    ParticleSystem* particle = killParticle.alive();
    if (!particle) return;
    // Detached with its world placement kept, so the effect can outlive the sword; nothing above
    // it will take it along any more, hence its own timed destruction below.
    particle->transform()->SetParent(nullptr, true);
    particle->Play();
    feedback::HardVibrate();
    Destroy(particle->gameObject(), kParticleSeconds);
}
