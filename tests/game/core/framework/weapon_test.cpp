/*
 * Sends pooled bullets, and the rifle that fires them, through simulated steps. A template is
 * registered, the pool is filled from it, and a launched bullet goes back to the pool on contact
 * or when its lifetime runs out. The Bullets tests drive the pool directly; the Rifle tests go
 * through the weapon, which adds rounds, reloading and the wait for a free bullet.
 */
#include "game/core/framework/weapon.hpp"

#include <gtest/gtest.h>

#include "game/core/framework/damageable.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"

using namespace platform;
using namespace Vostrel::WeaponSystem;

namespace {

struct Hit {
    float amount;
    Vector3 point;
};

// Records each damage call instead of losing health, so a test can count the calls as well as
// check their values.
class Target : public Component, public TARNWICK::HealthSystem::IDamageable {
public:
    std::vector<Hit> hits;
    bool destroyed = false;
    bool IsDestroyed() const override { return destroyed; }
    void SetIsDestroyed(bool v) override { destroyed = v; }
    void Damage(float amount, Vector3 point) override { hits.push_back({amount, point}); }
    void DestroyObject() override { destroyed = true; }
};

TemplateRef BulletTemplate(float lifeTime = 1.0f) {
    // The lifetime is captured by value, so the factory stays valid when it runs after this
    // function has returned.
    return Templates::Register("Weapons/Bullet", [lifeTime] {
        auto* go = GameObject::Create("Bullet");
        go->AddComponent<Rigidbody>();
        go->AddComponent<SphereCollider>()->isTrigger = true;
        auto* b = go->AddComponent<Bullet>();
        b->speed = 500;
        b->lifeTime = lifeTime;
        b->damage = 7;
        return go;
    });
}

class Bullets : public ::testing::Test {
protected:
    Host host;
    std::shared_ptr<Vostrel::Pooler::ObjectPooler<Bullet>> pool = std::make_shared<Vostrel::Pooler::ObjectPooler<Bullet>>();

    Bullet* Launch(Vector3 at, Vector3 dir) {
        // The pool must still hold a free bullet: GetNew returns null once it is drained, and the
        // next line dereferences the result.
        Bullet* b = pool->GetNew();
        b->transform()->SetPosition(at);
        b->Trigger(dir);
        return b;
    }
    static GameObject* Wall(Vector3 at, bool damageable) {
        auto* go = GameObject::Create(damageable ? "enemy" : "wall");
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>();
        if (damageable) go->AddComponent<Target>();
        return go;
    }
};

TEST_F(Bullets, FliesAlongItsDirectionWithTheStepInsideTheVelocity) {
    pool->Initialize(1, BulletTemplate());
    Bullet* b = Launch({0, 0, 0}, {0, 0, 1});
    host.Step(0.02f);  // Start and one physics step
    Rigidbody* body = b->GetComponent<Rigidbody>();
    EXPECT_FALSE(body->useGravity);
    // The speed is multiplied by the 0.02 s step before it becomes the velocity, so 500 gives 10.
    EXPECT_NEAR(body->velocity().z, 500 * 0.02f, 1e-4f);
    EXPECT_GT(b->transform()->position().z, 0.0f);
    EXPECT_NEAR(b->transform()->forward().z, 1.0f, 1e-4f);
}

TEST_F(Bullets, ContactWithoutDamageableReturnsAtOnceAndKeepsTheRestOfItsLife) {
    pool->Initialize(1, BulletTemplate(1.0f));
    Wall({0, 0, 0}, false);
    // A zero direction keeps the bullet inside the wall, so the overlap itself is the contact.
    Bullet* b = Launch({0, 0, 0}, {0, 0, 0});
    host.Step(0.02f);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(b->isFree);
    // One step has been taken off the life, 1 - 0.02 = 0.98, and the contact leaves the rest
    // alone.
    EXPECT_NEAR(b->lifeTime, 0.98f, 1e-4f);
    EXPECT_EQ(pool->GetNew(), b);
}

TEST_F(Bullets, ContactWithDamageableDealsItsDamageOnceAtZero) {
    pool->Initialize(1, BulletTemplate(1.0f));
    GameObject* enemy = Wall({0, 0, 0}, true);
    Bullet* b = Launch({0, 0, 0}, {0, 0, 0});
    host.Step(0.02f);
    auto& hits = enemy->GetComponent<Target>()->hits;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].amount, 7.0f);
    EXPECT_EQ(hits[0].point, Vector3::zero());
    // Hitting a damageable sets the lifetime to 2, unlike the plain wall, which would leave 0.98.
    EXPECT_FLOAT_EQ(b->lifeTime, 2.0f);
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(Bullets, TwoContactsInOneStepReturnItOnce) {
    pool->Initialize(2, BulletTemplate(1.0f));
    Wall({0, 0, 0}, false);
    Wall({0, 0, 0.1f}, true);
    Bullet* b = Launch({0, 0, 0}, {0, 0, 0});
    // Both contacts are delivered by hand with no step between them, so the second reaches a
    // bullet that has already gone back.
    b->OnTriggerEnter(FindGameObject("wall")->GetComponent<Collider>());
    b->OnTriggerEnter(FindGameObject("enemy")->GetComponent<Collider>());
    // One index was free and one bullet was out; returning it twice would leave three entries, and
    // the same bullet could then be handed out twice.
    EXPECT_EQ(pool->m_FreeIdx.size(), 2u);
    EXPECT_NE(pool->GetNew(), pool->GetNew());
    EXPECT_EQ(pool->GetNew(), nullptr);
}

TEST_F(Bullets, ZeroDirectionStaysPutUntilItsLifetimeRunsOut) {
    pool->Initialize(1, BulletTemplate(0.5f));
    Bullet* b = Launch({3, 0, 0}, {0, 0, 0});
    host.RunSeconds(0.4f);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_EQ(b->transform()->position(), (Vector3{3, 0, 0}));
    EXPECT_EQ(b->transform()->rotation(), Quaternion::identity());
    // This brings the total to 0.6 s, past the 0.5 s lifetime; running out also sets the lifetime
    // to 2.
    host.RunSeconds(0.2f);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(b->lifeTime, 2.0f);
}

class Rifle : public ::testing::Test {
protected:
    Host host;
    AssaultRifle* rifle = nullptr;
    void SetUp() override {
        auto* go = GameObject::Create("rifle");
        rifle = go->AddComponent<AssaultRifle>();
        rifle->bullet = BulletTemplate(0.3f);
        rifle->magSize = 1;
        rifle->fireRate = 0.05f;
        rifle->muzzlePoint = GameObject::Create("muzzle", go->transform())->transform();
        // The fields above must be set before this step, because it runs the rifle's start-up.
        host.Step();
    }
};

TEST_F(Rifle, ShotAtNoRoundsDoesNothingAndReloadRestores) {
    EXPECT_FLOAT_EQ(rifle->currentAmo, 1);
    rifle->Shot({0, 0, 10});
    host.RunSeconds(0.1f);
    EXPECT_FLOAT_EQ(rifle->currentAmo, 0);
    EXPECT_TRUE(rifle->canShot);
    rifle->Shot({0, 0, 10});
    // Checked straight after the call: a shot without rounds does not even begin the wait between
    // shots.
    EXPECT_TRUE(rifle->canShot);
    rifle->Reload();
    EXPECT_FLOAT_EQ(rifle->currentAmo, 1);
    LogCapture capture;
    EXPECT_THROW(rifle->AddAmmo(5), std::logic_error);
}

TEST_F(Rifle, AnEmptyPoolWaitsForABulletToComeBackInsteadOfJamming) {
    rifle->magSize = 2;  // rounds left, but the pool holds one bullet
    rifle->Reload();
    rifle->Shot({0, 0, 10});
    host.RunSeconds(0.1f);
    Bullet* first = rifle->pooler->instances[0].get();
    EXPECT_TRUE(first->gameObject()->activeSelf());
    rifle->Shot({0, 0, 10});
    host.Step();
    // The round is spent when the shot is asked for, although no bullet has left yet.
    EXPECT_FLOAT_EQ(rifle->currentAmo, 0);
    EXPECT_FALSE(rifle->canShot);  // armed, waiting for the bullet
    host.RunSeconds(0.5f);  // the first flight times out and the bullet is fired again
    // The bullet came back with its lifetime set to 2, so the second flight outlasts this wait;
    // another 0.3 s would already have run out.
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_TRUE(rifle->canShot);
}

}  // namespace
