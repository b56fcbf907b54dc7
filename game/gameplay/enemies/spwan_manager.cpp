/*
 * Runs a wave from its first spawn to the win. The run's start launches one coroutine that places
 * the entries in order, and each walking enemy's death comes back through KillCount, which
 * refreshes the bar and decides whether the level is won. Spawning and winning both consult the
 * shared game state, so a failure pauses the first and blocks the second. The bar is a separate
 * singleton that only displays the numbers handed to it.
 */
#include "game/gameplay/enemies/spwan_manager.hpp"

#include <algorithm>
#include <cmath>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/enemies/walking_enemy.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "platform/format.hpp"
#include "platform/random.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

namespace {

// Fail does not count as ended, since a revive can bring the run back to Gameplay; Spawning waits
// in that state instead of returning.
bool RunEnded() { return GameManagers::gameState == GameState::Complete || GameManagers::gameState == GameState::FreePlay; }

}  // namespace

void SpwanManager::Awake() {
    GameManagers::onGameplay.Subscribe(this, &SpwanManager::SpawnInsectObjects);
    // A wave of 5 starts the count at 6, so the spawned enemies alone do not bring it to zero; one
    // more walking enemy has to die.
    totalEenmy = static_cast<int>(spiderData.size()) + 1;
    ShowCount();
}

void SpwanManager::ShowCount() {
    EnemyBarHandler::Instance()->UpdateBar(static_cast<float>(spiderData.size()), static_cast<float>(totalEenmy));
}

void SpwanManager::SpawnInsectObjects() {
    // onGameplay is raised again when a revived run starts; without this latch a second coroutine
    // would place the whole wave again.
    if (startSpone) return;
    startSpone = true;
    StartCoroutine(Spawning(), "Spawning");
}

Routine SpwanManager::Spawning() {
    for (std::size_t i = 0; i < spiderData.size(); ++i) {
        if (RunEnded()) co_return;
        if (GameManagers::gameState != GameState::Gameplay) {
            // The wait also finishes when the run ends, so the end is tested again before anything
            // is placed.
            co_await WaitUntil{[] { return GameManagers::gameState == GameState::Gameplay || RunEnded(); }};
            if (RunEnded()) co_return;
        }
        const SpawnSpider& entry = spiderData[i];
        TemplateRef prefab = GetObject(entry.levelType);
        if (Transform* at = entry.spawnPos.alive(); prefab && at)
            SpawnSingleObject(prefab, at->position(), at->rotation(), spiderContainer.alive());
        // An entry skipped for want of a template or a spawn point still takes its second, which
        // keeps the later entries on schedule.
        co_await WaitForSeconds{kSpawnInterval};
    }
}

TemplateRef SpwanManager::GetObject(SpiderLevel levelType) const {
    return dataHolder ? dataHolder->TemplateFor(levelType) : nullptr;
}

void SpwanManager::SpawnSingleObject(TemplateRef prefab, Vector3 position, Quaternion rotation, Transform* container) {
    GameObject* made = Instantiate(prefab);
    if (!made) return;
    made->transform()->SetPosition(position);
    made->transform()->SetRotation(rotation);
    if (AI* enemy = made->GetComponentInChildren<AI>())
        if (SplineFollower* f = enemy->splineFollower.alive()) f->SetSpline(splineComputer.alive());
    MoveToLocalPos(made->transform());
    SetParent(made->transform(), container);
    if (AI* enemy = made->GetComponentInChildren<AI>()) OnEnemySpawned.Invoke(enemy);
}

void SpwanManager::MoveToLocalPos(Transform* spawned) {
    if (spawned->childCount() > 0) {
        Transform* first = spawned->GetChild(0);
        Vector3 p = first->position();
        // The first bound is included and the second is not, so passing the high one first gives
        // whole numbers from -19 to 20. Only the first child moves sideways; the root keeps the
        // spawn position.
        p.x = static_cast<float>(Random::Range(kSpreadHigh, kSpreadLow));
        first->SetPosition(p);
    }
    if (AI* enemy = spawned->gameObject()->GetComponentInChildren<AI>()) enemy->StartWalking();
}

// With no container the spawner itself becomes the parent; the callers may therefore pass null.
void SpwanManager::SetParent(Transform* child, Transform* parent) { child->SetParent(parent ? parent : transform(), true); }

void SpwanManager::KillCount() {
    totalEenmy = std::max(0, totalEenmy - 1);
    ShowCount();
    // A run no longer on is not won again: deaths past zero, or after a failure, change nothing.
    if (totalEenmy > 0 || GameManagers::gameState != GameState::Gameplay) return;
    OnWaveDone.Invoke(this);  // before the win, so that what listens hears the cause first
    RaiseLevelComplete();
    if (ParticleSystem* p = win.alive()) p->Play();
}

void EnemyBarHandler::UpdateBar(float total, float current) {
    // An empty wave has a total of 0, and the fill then goes to 0 instead of dividing by it.
    if (Image* fill = filler.alive()) DOFillAmount(fill, total > 0 ? current / total : 0.0f, kFillSeconds);
    if (Text* label = textCount.alive()) {
        const std::string count = current == std::floor(current) ? std::to_string(static_cast<long long>(current))
                                                                 : FormatShortest(current);
        label->text = (total < 10 ? "0" : "") + count;
    }
    if (TweenAnimation* pop = textAnimation.alive()) pop->DORestart();
    if (current <= 0)
        if (GameObject* bar = visual.alive()) bar->SetActive(false);
}
