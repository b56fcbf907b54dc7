// The object-pool service: reuse of despawned copies, placement, and the unsafe cases.
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/pool.hpp"
#include "platform/scene.hpp"

using namespace platform;

namespace {

// Registers a factory that builds a fresh "CoinIcon" object and returns the reference the tests
// hand to the pool. Tests call it after constructing their Host, and both the spawn calls and the
// counters are keyed by this reference.
TemplateRef IconTemplate() {
    return Templates::Register("UI/CoinIcon", [] { return GameObject::Create("CoinIcon"); });
}

TEST(PoolManagerTest, DespawnedCopiesAreReusedPlacedAndParented) {
    Host host;
    TemplateRef icon = IconTemplate();
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* a = PoolManager::Spawn(icon, {1, 2, 3}, Quaternion::identity(), canvas->transform());
    GameObject* b = PoolManager::Spawn(icon, {4, 5, 6}, Quaternion::identity(), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->transform()->parent(), canvas->transform());
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
    PoolManager::Despawn(a);
    // A despawned copy is kept but switched off, so the pointer is still valid to inspect here.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(PoolManager::FreeCount(icon), 1);
    PoolManager::Despawn(a);  // twice: still one free copy, never handed out twice
    EXPECT_EQ(PoolManager::FreeCount(icon), 1);

    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    GameObject* c = PoolManager::Spawn(icon, {7, 8, 9}, turn, nullptr);
    EXPECT_EQ(c, a);
    EXPECT_TRUE(c->activeSelf());
    // The copy sat under the canvas in its first life. Spawning with a null parent must detach it,
    // or it would keep its old place in the hierarchy.
    EXPECT_EQ(c->transform()->parent(), nullptr);
    EXPECT_NEAR(Vector3::Distance(c->transform()->position(), {7, 8, 9}), 0.0f, 1e-5f);
    EXPECT_LT(Quaternion::Angle(c->transform()->rotation(), turn), 0.01f);
    // Three spawns but only two creations, because c took over the object made for a.
    EXPECT_EQ(PoolManager::CreatedCount(icon), 2);
}

TEST(PoolManagerTest, CopiesDestroyedWithTheirSceneAreNotHandedOut) {
    Host host;
    TemplateRef icon = IconTemplate();
    SceneManager::Register("Next", 0, [] {});
    GameObject* a = PoolManager::Spawn(icon, {}, Quaternion::identity());
    PoolManager::Despawn(a);
    SceneManager::LoadScene("Next");
    // The scene load is followed by a step before checking. The free copy belonged to the old
    // scene, so the free count falls from one to zero.
    host.Step();
    EXPECT_EQ(PoolManager::FreeCount(icon), 0);
    GameObject* b = PoolManager::Spawn(icon, {}, Quaternion::identity());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    // The created count still includes the destroyed copy: one before the load, one after.
    EXPECT_EQ(PoolManager::CreatedCount(icon), 2);
}

TEST(PoolManagerTest, UnsafeCallsAreRefused) {
    Host host;
    LogCapture log;
    EXPECT_EQ(PoolManager::Spawn(nullptr, {}, Quaternion::identity()), nullptr);
    PoolManager::Despawn(nullptr);
    GameObject* stranger = GameObject::Create("Stranger");
    // The Ref reads as null once its object is destroyed, so it can be queried after the step
    // where the raw pointer could not.
    Ref<GameObject> handle = stranger;
    PoolManager::Despawn(stranger);  // not the pool's: destroyed, not kept
    host.Step();
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
}

}  // namespace
