/*
 * Turns each spawn request into one pooled icon in flight. Both spawn methods pass the same time
 * gate, then `Choose` leaves the template and the target in shared members, which the rest of that
 * same call reads back at once. `Fly` takes its own copy of the target, so a later request can
 * overwrite those members without redirecting icons already on their way. A request refused at the
 * gate runs its whole spawn method again later.
 */
#include "game/core/services/icons_animator.hpp"

#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/pool.hpp"
#include "platform/random.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"

using platform::Quaternion;
using platform::Vector3;

namespace {
constexpr double kSpacing = 0.05;  // real seconds between two icon starts
constexpr float kRetry = 0.01f;    // real seconds before a busy request asks again
}  // namespace

void IconsAnimator::Awake() {
    if (!instance.alive()) instance = this;
}

// The small tolerance ends the window when the clock is within a rounding error of the deadline,
// so a request landing on it is not sent round again.
bool IconsAnimator::inUse() const { return platform::Time::unscaledTime < inUseUntil - 1e-9; }

// A caller must return at once on false, because `retry` repeats the whole request and going on
// would spawn twice. Waiting requests are not queued: each asks again by itself, and whichever
// asks first after the deadline gets the window.
bool IconsAnimator::TakeSlot(std::function<void()> retry) {
    if (inUse()) {
        platform::Tween::DelayedCall(this, kRetry, std::move(retry), true);
        return false;
    }
    // Taken before the kind and the references are checked, so a request that ends up spawning
    // nothing still uses its 0.05 s.
    inUseUntil = platform::Time::unscaledTime + kSpacing;
    return true;
}

void IconsAnimator::Choose(GameEconomyItems kind) {
    // Cleared first so that a kind outside the switch leaves a null template, which stops the
    // caller, and not the previous request's icon.
    spawnObject = nullptr;
    usedRefPoint.reset();
    switch (kind) {
        case GameEconomyItems::Coin: spawnObject = coinIcon; usedRefPoint = coinIconRef; break;
        case GameEconomyItems::Children: spawnObject = ChildeIcon; usedRefPoint = childIconRef; break;
        case GameEconomyItems::ShipPart: spawnObject = shipPartIcon; usedRefPoint = shipPartIconRef; break;
        case GameEconomyItems::Gems: spawnObject = gemIcon; usedRefPoint = gemRef; break;
        case GameEconomyItems::Keys: spawnObject = keyIcon; usedRefPoint = keyRef; break;
    }
}

void IconsAnimator::SpawnGemsToUI(GameEconomyItems gameEconomy) {
    platform::Ref<IconsAnimator> self = this;
    if (!TakeSlot([self, gameEconomy] {
            if (IconsAnimator* a = self.alive()) a->SpawnGemsToUI(gameEconomy);
        }))
        return;
    Choose(gameEconomy);
    if (!spawnObject) return;
    platform::Transform* anchor = MainspawnPos.alive();
    platform::Transform* panel = parentCanvasPanel.alive();
    if (!anchor || !panel) {
        platform::Debug::LogWarning("IconsAnimator: the spawn anchor or the canvas panel is not set");
        return;
    }
    // The anchor is left where it moved, so successive icons wander around it.
    Vector3 start = anchor->position();
    start.x += platform::Random::Range(-40.0f, 40.0f);
    anchor->SetPosition(start);
    platform::GameObject* icon = platform::PoolManager::Spawn(spawnObject, start, Quaternion::identity(), anchor);
    if (!icon) return;
    icon->transform()->SetParent(panel, true);
    // Set after the change of parent, so the icon has unit scale relative to the panel whatever
    // scale it had before.
    icon->transform()->SetLocalScale({1, 1, 1});
    Fly(icon);
}

void IconsAnimator::SpawnCoinToUI(GameEconomyItems gameEconomy, platform::Transform* SpwanPoint) {
    // Written even when the gate then refuses. The retry brings its own `point` and sets this
    // again on entry, so the served request reads its own spawn point.
    spawnPos = SpwanPoint;
    platform::Ref<IconsAnimator> self = this;
    // Held as a reference and not a raw pointer, since the spawn point may be destroyed before the
    // retry runs; the retry then passes null and ends in the warning below.
    platform::Ref<platform::Transform> point = SpwanPoint;
    if (!TakeSlot([self, gameEconomy, point] {
            if (IconsAnimator* a = self.alive()) a->SpawnCoinToUI(gameEconomy, point.alive());
        }))
        return;
    Choose(gameEconomy);
    if (!spawnObject) return;
    platform::Transform* from = spawnPos.alive();
    platform::Camera* cam = _mainCamera.alive();
    platform::Transform* panel = parentCanvasPanel.alive();
    if (!from || !cam || !panel) {
        platform::Debug::LogWarning("IconsAnimator: the spawn point, the camera or the canvas panel is not set");
        return;
    }
    Vector3 start = cam->WorldToScreenPoint(from->position());
    start.x += platform::Random::Range(-40.0f, 40.0f);
    start.z = 0;
    platform::GameObject* icon = platform::PoolManager::Spawn(spawnObject, start, Quaternion::identity(), from);
    if (!icon) return;
    icon->transform()->SetParent(panel, true);
    icon->transform()->SetLocalScale({1, 1, 1});
    Fly(icon);
}

void IconsAnimator::Fly(platform::GameObject* icon) {
    platform::Transform* t = icon->transform();
    platform::Ref<platform::Transform> target = usedRefPoint;
    platform::Ref<platform::GameObject> iconRef = icon;
    // The hop is relative with a zero offset, so the icon comes down where it started, after two
    // jumps in 0.6 s.
    platform::DOLocalJump(t, Vector3::zero(), 60, 2, 0.6f)
        .SetRelative(true)
        .SetEase(platform::Ease::Linear)
        .OnComplete([iconRef, target] {
            platform::GameObject* go = iconRef.alive();
            if (!go) return;
            platform::Transform* t = go->transform();
            platform::DOScale(t, Vector3{1, 1, 1}, 0.5f);
            // Read when the hop ends, so a counter that moved meanwhile is still hit. If the
            // counter is gone the icon jumps on the spot and still reaches the despawn.
            const Vector3 end = target.alive() ? target->position() : t->position();
            platform::DOJump(t, end, 5, 1, 0.5f).OnComplete([iconRef] {
                if (platform::GameObject* done = iconRef.alive()) platform::PoolManager::Despawn(done);
            });
        });
}

void IconsAnimator::Update() {
    if (!platform::Input::GetKeyDown(platform::KeyCode::Space)) return;
    // All four requests come in the same frame, so at most the first starts now and the others go
    // through the retry.
    SpawnGemsToUI(GameEconomyItems::Coin);
    SpawnGemsToUI(GameEconomyItems::Keys);
    SpawnGemsToUI(GameEconomyItems::Gems);
    SpawnGemsToUI(GameEconomyItems::Children);
}
