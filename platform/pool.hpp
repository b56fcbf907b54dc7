// The object-pool service: hands out copies of a template and takes them back.
//
// Each template keeps a stack of despawned (inactive) copies; `Spawn` reuses the last one put
// back, placed and parented as asked, and instantiates only when none is left. Copies destroyed
// meanwhile (with their scene or parent) are skipped. Despawning deactivates the copy and keeps
// its parent. Despawning an object the pool did not make destroys it; despawning one already
// back in the pool does nothing, so a copy is never handed out twice. State is per world.
#pragma once

#include <map>
#include <vector>

#include "platform/block_store.hpp"
#include "platform/resources.hpp"

namespace platform {

class World;

class PoolManager {
public:
    explicit PoolManager(World&) {}

    static GameObject* Spawn(TemplateRef t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    static void Despawn(GameObject* obj);
    // Copies of `t` waiting in the pool.
    static int FreeCount(TemplateRef t);
    // Copies of `t` made so far.
    static int CreatedCount(TemplateRef t);

private:
    // In the block store, so that a copy spawned or put back in a frame asks nothing of the heap.
    struct Pool {
        block_store::Vector<Ref<GameObject>> free;
        int created = 0;
    };
    template <class K, class V>
    using Map = std::map<K, V, std::less<K>, block_store::Allocator<std::pair<const K, V>>>;
    static PoolManager* Get();
    Map<TemplateRef, Pool> pools_;
    Map<std::uint32_t, std::pair<ObjectId, TemplateRef>> origin_;  // slot -> (object, template)
};

}  // namespace platform
