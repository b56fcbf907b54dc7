/*
 * Drives a cage that is bought like any pay-zone and then shows a fence and an animal for its
 * stand's level. Trigger contacts that carry the player creature are passed to the zone's enter,
 * stay and exit steps, which charge and unlock it. `OnUpgrade` picks the stage and records its
 * model in `currentDino`; `SpawnAnimals` then lets that model be seen. `animalsOut_` links the
 * two, so an upgrade before the spawn changes the choice without showing an animal.
 */
#include "game/hub/cage_base.hpp"

#include <algorithm>

#include "game/hub/hub_feedback.hpp"
#include "game/hub/upgrades.hpp"
#include "platform/prefs.hpp"
#include "platform/tween.hpp"

using namespace platform;

// A value outside the listed kinds gives its number, so 7 becomes "7". The result is also a
// preference key prefix in `CageBase::Unlock`, so changing a text here changes the key that is
// written.
std::string AnimalTypeName(AnimalType type) {
    switch (type) {
        case AnimalType::Baryonyx: return "Baryonyx";
        case AnimalType::Kentrosaurus: return "Kentrosaurus";
        case AnimalType::Bear: return "Bear";
    }
    return std::to_string(static_cast<int>(type));
}

// --- CageBase ----------------------------------------------------------------------------------

void CageBase::Awake() { CheckLock(); }

// Reached both from the restore in `CheckLock` and from a fresh unlock, so it must bear being run
// on every visit.
void CageBase::Unlock() {
    LockChecker::Unlock();
    PlayerPrefs::SetInt(AnimalTypeName(cageType) + kLockKey, 1);
    if (Text* label = placeText.alive()) label->text = AnimalTypeName(cageType);
}

void CageBase::OnFirstFrame() {
    // Runs once by hand because `currentDino` has to be chosen before the delayed spawn, even if
    // no upgrade ever happens.
    OnUpgrade();
    if (Upgrades* stand = upgrades.alive()) stand->OnUpgrade.Subscribe(this, &CageBase::OnUpgrade);
    if (IsUnlocked()) {
        Ref<CageBase> self = this;
        Tween::DelayedCall(this, kSpawnDelay, [self] {
            if (CageBase* c = self.alive()) c->SpawnAnimals();
        });
    }
}

void CageBase::OnEveryFrame() {
    if (Text* label = levelText.alive())
        if (Upgrades* stand = upgrades.alive()) label->text = std::to_string(stand->level + 1);
}

int CageBase::ShownStage() const {
    const Upgrades* stand = upgrades.alive();
    const int stages = static_cast<int>(dino.size());
    const int level = stand ? stand->level : 0;
    // With 3 models, level 5 gives stage 2. The inner max keeps the upper bound at 0 for an empty
    // list, since clamp needs its bounds in order.
    return std::clamp(level, 0, std::max(stages - 1, 0));
}

void CageBase::OnUpgrade() {
    const int stage = ShownStage();
    // Everything is hidden first and the chosen stage shown afterwards, so a skipped or repeated
    // level still leaves one animal at most.
    for (std::size_t i = 0; i < dino.size(); ++i) {
        if (i < fenceUpgrades.size())
            if (GameObject* fence = fenceUpgrades[i].alive()) fence->SetActive(false);
        if (GameObject* animal = dino[i].alive()) animal->SetActive(false);
    }
    if (static_cast<std::size_t>(stage) < fenceUpgrades.size())
        if (GameObject* fence = fenceUpgrades[static_cast<std::size_t>(stage)].alive()) fence->SetActive(true);
    currentDino = static_cast<std::size_t>(stage) < dino.size() ? dino[static_cast<std::size_t>(stage)] : Ref<GameObject>{};
    if (animalsOut_)
        if (GameObject* animal = currentDino.alive()) animal->SetActive(true);
}

void CageBase::SpawnAnimals() {
    // A full cage only changes the notice; the name and the animal are shown either way.
    if (isCageFull) {
        StartCoroutine(ShowFullNotice(), "ShowFullNotice");
    } else if (GameObject* notice = maxText.alive()) {
        notice->SetActive(false);
    }
    if (Text* label = placeText.alive()) label->text = AnimalTypeName(cageType);
    animalsOut_ = true;
    if (GameObject* animal = currentDino.alive()) animal->SetActive(true);
}

Routine CageBase::ShowFullNotice() {
    if (GameObject* notice = maxText.alive()) notice->SetActive(true);
    co_await WaitForSeconds{kFullNoticeSeconds};
    // The notice is looked up again because it may have been destroyed during the wait.
    if (GameObject* notice = maxText.alive()) notice->SetActive(false);
}

void CageBase::OnTriggerEnter(Collider* other) {
    if (hub_feedback::Carried<Marrowind::SpiderHandler>(other)) OnPlayerEnter();
}
void CageBase::OnTriggerStay(Collider* other) {
    if (hub_feedback::Carried<Marrowind::SpiderHandler>(other)) OnPlayerStay();
}
void CageBase::OnTriggerExit(Collider* other) {
    if (hub_feedback::Carried<Marrowind::SpiderHandler>(other)) OnPlayerExit();
}

void DinoCage::ActiveObject(float) { gameObject()->SetActive(true); }
void RabbitCage::ActiveObject(float) { gameObject()->SetActive(true); }

// --- CageTrigger -------------------------------------------------------------------------------

void CageTrigger::OnTriggerEnter(Collider* other) {
    if (!other || other->gameObject()->tag != "Player") return;
    player = other->transform();
    onPlayerEnter.Invoke();
}

void CageTrigger::OnTriggerStay(Collider* other) {
    if (!other || other->gameObject()->tag != "Player") return;
    onPlayerStay.Invoke();
}

void CageTrigger::OnTriggerExit(Collider* other) {
    if (!other || other->gameObject()->tag != "Player") return;
    player = nullptr;
}
