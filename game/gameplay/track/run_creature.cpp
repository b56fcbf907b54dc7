/*
 * Latches a creature on its first contact, passes the player's creature on to the derived class's
 * Meet, and recolours the level badge on upgrades. Interact is a separate step that nothing here
 * calls.
 */
#include "game/gameplay/track/run_creature.hpp"

#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/contact.hpp"

using namespace platform;

void RunCreatureBase::Awake() { Marrowind::SpiderHandler::onCHaracterUpgrade.Subscribe(this, &RunCreatureBase::UpdateText); }

void RunCreatureBase::Start() {
    // The badge counts from one: a _level of 0 shows as 1.
    if (HealthUIHandler* badge = _levelCanvas.alive()) badge->SetLevel(static_cast<int>(_level) + 1);
}

void RunCreatureBase::UpdateText(SpiderLevel level) {
    // Equal levels pass, as in CanInteract: against a _level of 3, player level 3 gives true and 2
    // gives false.
    if (HealthUIHandler* badge = _levelCanvas.alive()) badge->UpdateColor(level >= _level);
}

void RunCreatureBase::OnTriggerEnter(Collider* other) {
    if (canHit) return;
    canHit = true;
    OnCreatureLatched.Invoke(this);
    Marrowind::SpiderHandler* creature = track_contact::Carried<Marrowind::SpiderHandler>(other);
    if (!creature) return;
    spiderHandler = creature;
    Meet(creature);
}

void RunCreatureBase::Interact() {
    if (GameObject* v = _visual.alive()) v->SetActive(false);
    if (Collider* c = _collider.alive()) c->set_enabled(false);
    if (Marrowind::CurrencyManager* wallet = Marrowind::CurrencyManager::Instance()) wallet->CollectCoin(kInteractCoins, true);
}
