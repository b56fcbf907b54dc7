/*
 * Works through two maps held by the current world's pool: one leads from a template to its stack
 * of free copies, the other from an object's slot to the id and template noted at instantiation.
 * Despawn needs that note to find the right stack, so reuse leaves it in place. With no world
 * running, spawning gives null, despawning does nothing and the counts are zero.
 */
#include "platform/pool.hpp"

#include "platform/log.hpp"
#include "platform/world.hpp"

namespace platform {

PoolManager* PoolManager::Get() {
    World* w = World::Current();
    return w ? &w->GetSystem<PoolManager>() : nullptr;
}

GameObject* PoolManager::Spawn(TemplateRef t, Vector3 position, Quaternion rotation, Transform* parent) {
    PoolManager* self = Get();
    if (!t || !self) {
        Debug::LogWarning("PoolManager.Spawn: no template");
        return nullptr;
    }
    // Map nodes stay put, so this reference survives entries added by a nested Spawn during
    // Instantiate.
    Pool& pool = self->pools_[t];
    while (!pool.free.empty()) {
        GameObject* go = pool.free.back().alive();
        pool.free.pop_back();
        if (!go) continue;
        go->transform()->SetParent(parent, true);
        go->transform()->SetPosition(position);
        go->transform()->SetRotation(rotation);
        // Activated last, so whatever runs on activation finds the copy already placed.
        go->SetActive(true);
        return go;
    }
    GameObject* go = Instantiate(t, position, rotation, parent);
    if (!go) return nullptr;
    ++pool.created;
    self->origin_[go->id().index] = {go->id(), t};
    return go;
}

void PoolManager::Despawn(GameObject* obj) {
    PoolManager* self = Get();
    if (IsDead(obj) || !self) return;
    auto it = self->origin_.find(obj->id().index);
    // Comparing the full id rejects a stale note left by an earlier object in the same slot.
    if (it == self->origin_.end() || it->second.first != obj->id()) {
        Debug::LogWarning("PoolManager.Despawn: '" + obj->name() + "' was not spawned by the pool; destroyed");
        Destroy(obj);
        return;
    }
    Pool& pool = self->pools_[it->second.second];
    Ref<GameObject> ref(obj);
    for (const auto& r : pool.free)
        if (r == ref) return;
    obj->SetActive(false);
    pool.free.push_back(ref);
}

int PoolManager::FreeCount(TemplateRef t) {
    PoolManager* self = Get();
    if (!self) return 0;
    auto it = self->pools_.find(t);
    if (it == self->pools_.end()) return 0;
    int n = 0;
    // Dead references stay stacked until Spawn pops them, so they are skipped here.
    for (const auto& r : it->second.free) n += r.alive() != nullptr;
    return n;
}

int PoolManager::CreatedCount(TemplateRef t) {
    PoolManager* self = Get();
    if (!self) return 0;
    auto it = self->pools_.find(t);
    return it == self->pools_.end() ? 0 : it->second.created;
}

}  // namespace platform
