// The same trigger and ray work in our physics, in Bullet (btCollisionWorld with
// btDbvtBroadphase) and in Box2D (sensors on one static body), side by side in one binary so that
// their ratios come from the same run.
//
// The scene: N static trigger boxes in five lanes along a track, one box every 3 units of each
// lane, and M movers (spheres, circles in 2D) running along the lanes 0.25 units a step, wrapping
// round at the end. A mover's centre always lies inside its lane's box across the track, so it
// overlaps a box exactly when their distance along the track is below 1; the movers' positions
// stay 0.125 clear of that edge, so every engine agrees on every overlap whatever its tolerances.
// Before timing, each engine plays the first steps and its enter/stay/exit counts of every step
// are checked against the count worked out from the layout alone, which makes them equal between
// the engines; a mismatch fails the benchmark.
//
// Bullet is set up the way its own dynamics world sets up static bodies (asleep, so their boxes
// are not refitted every step); Box2D's movers are dynamic bodies without gravity that never
// sleep, since it pairs sensors only with dynamic bodies. These engines are linked only into the
// benchmarks, never into the game.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/physics.hpp"

using namespace platform;

namespace {

constexpr float kSpacing = 3;     // between boxes of a lane
constexpr float kStep = 0.25f;    // a mover's advance per step
constexpr int kCheckedSteps = 400;

struct Layout {
    int triggers, movers;
    int lanes = 5;
    float laneX(int lane) const { return 2.0f * static_cast<float>(lane) - static_cast<float>(lanes - 1); }
    int rows() const { return (triggers + lanes - 1) / lanes; }
    float length() const { return kSpacing * static_cast<float>(rows()); }
    // Box j: lane j % lanes, at j / lanes boxes along; 2 across, 1 high, 1 long.
    float boxAlong(int j) const { return kSpacing * static_cast<float>(j / lanes); }
    int moverLane(int i) const { return i % lanes; }
    // Spread over the track, on the grid 0.125 + k * 0.25.
    float moverStart(int i) const {
        const int perLane = (movers + lanes - 1) / lanes;
        const float gap = std::floor(length() / static_cast<float>(perLane) / kStep) * kStep;
        return 0.125f + gap * static_cast<float>(i / lanes);
    }
    float moverAt(int i, long step) const {
        const double z = moverStart(i) + static_cast<double>(kStep) * static_cast<double>(step);
        return static_cast<float>(std::fmod(z, static_cast<double>(length())));
    }
    // The box a mover overlaps at that step, or -1.
    int boxUnder(int i, long step) const {
        const float z = moverAt(i, step);
        const int row = static_cast<int>(std::lround(z / kSpacing));
        if (std::fabs(z - kSpacing * static_cast<float>(row)) >= 1.0f) return -1;
        const int j = row * lanes + moverLane(i);
        return row < rows() && j < triggers ? j : -1;
    }
};

struct Counts {
    long enter = 0, stay = 0, exit = 0;
    bool operator==(const Counts&) const = default;
};

// What every engine must report for the step numbered `step` (the first is 1).
Counts Expected(const Layout& l, long step) {
    Counts c;
    for (int i = 0; i < l.movers; ++i) {
        const int before = step > 1 ? l.boxUnder(i, step - 1) : -1, now = l.boxUnder(i, step);
        if (before == now) {
            if (now >= 0) ++c.stay;
            continue;
        }
        if (before >= 0) ++c.exit;
        if (now >= 0) ++c.enter;
    }
    return c;
}

// Plays the checked steps, then the timed ones; `engine.Step(step)` moves the movers to `step`
// and runs one step, returning that step's counts.
template <class Engine>
void RunTriggers(benchmark::State& state, Engine& engine, const Layout& layout) {
    long step = 0;
    for (int k = 0; k < kCheckedSteps; ++k) {
        ++step;
        const Counts got = engine.Step(step), want = Expected(layout, step);
        if (!(got == want)) {
            state.SkipWithError(("step " + std::to_string(step) + ": enter/stay/exit " + std::to_string(got.enter) + "/" +
                                 std::to_string(got.stay) + "/" + std::to_string(got.exit) + ", expected " +
                                 std::to_string(want.enter) + "/" + std::to_string(want.stay) + "/" +
                                 std::to_string(want.exit))
                                    .c_str());
            return;
        }
    }
    long contacts = 0;
    for (auto _ : state) {
        const Counts c = engine.Step(++step);
        contacts += c.enter + c.stay + c.exit;
    }
    benchmark::DoNotOptimize(contacts);
    state.counters["triggers"] = layout.triggers;
    state.counters["movers"] = layout.movers;
}

// The sorted pair keys of this step against the last one's, as enter/stay/exit counts.
Counts DiffPairs(std::vector<std::uint64_t>& last, std::vector<std::uint64_t>& now) {
    std::sort(now.begin(), now.end());
    Counts c;
    std::size_t p = 0, q = 0;
    while (p < last.size() || q < now.size()) {
        if (q == now.size() || (p < last.size() && last[p] < now[q])) {
            ++c.exit;
            ++p;
        } else if (p == last.size() || now[q] < last[p]) {
            ++c.enter;
            ++q;
        } else {
            ++c.stay;
            ++p;
            ++q;
        }
    }
    last.swap(now);
    now.clear();
    return c;
}

// ---- ours ----

Counts g_ours;

struct TriggerCounter : Component {
    void OnTriggerEnter(Collider*) override { ++g_ours.enter; }
    void OnTriggerStay(Collider*) override { ++g_ours.stay; }
    void OnTriggerExit(Collider*) override { ++g_ours.exit; }
    void OnTriggerEnter2D(Collider2D*) override { ++g_ours.enter; }
    void OnTriggerStay2D(Collider2D*) override { ++g_ours.stay; }
    void OnTriggerExit2D(Collider2D*) override { ++g_ours.exit; }
};

struct Ours {
    Host host;
    Layout layout;
    bool flat;
    std::vector<Transform*> movers;
    PhysicsWorld* physics = nullptr;

    Ours(const Layout& l, bool is2D) : layout(l), flat(is2D) {
        for (int j = 0; j < l.triggers; ++j) {
            auto* go = GameObject::Create("trigger");
            const float x = l.laneX(j % l.lanes), along = l.boxAlong(j);
            go->transform()->SetPosition(flat ? Vector3{x, along, 0} : Vector3{x, 0, along});
            if (flat) {
                auto* box = go->AddComponent<BoxCollider2D>();
                box->size = {2, 1};
                box->isTrigger = true;
            } else {
                auto* box = go->AddComponent<BoxCollider>();
                box->size = {2, 1, 1};
                box->isTrigger = true;
            }
        }
        for (int i = 0; i < l.movers; ++i) {
            auto* go = GameObject::Create("mover");
            if (flat)
                go->AddComponent<CircleCollider2D>()->radius = 0.5f;
            else
                go->AddComponent<SphereCollider>()->radius = 0.5f;
            go->AddComponent<Rigidbody>()->isKinematic = true;
            go->AddComponent<TriggerCounter>();
            movers.push_back(go->transform());
        }
        physics = &World::Current()->GetSystem<PhysicsWorld>();
    }

    Counts Step(long step) {
        for (int i = 0; i < layout.movers; ++i) {
            const float x = layout.laneX(layout.moverLane(i)), along = layout.moverAt(i, step);
            movers[i]->SetPosition(flat ? Vector3{x, along, 0} : Vector3{x, 0, along});
        }
        g_ours = {};
        physics->Step(0.02f);
        return g_ours;
    }
};

// ---- Bullet ----

struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape box{btVector3(1, 0.5f, 0.5f)};
    btSphereShape sphere{0.5f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    btCollisionObject* Add(btCollisionShape* shape, btVector3 at, bool moving) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->getWorldTransform().setOrigin(at);
        btCollisionObject* raw = o.get();
        if (moving) {
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setActivationState(DISABLE_DEACTIVATION);
            o->setUserIndex(-1);
            world.addCollisionObject(raw, btBroadphaseProxy::KinematicFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::KinematicFilter);
        } else {
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(raw, btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        objects.push_back(std::move(o));
        return raw;
    }
    // In a shuffled order: its tree does not rebalance on insertion, and boxes added in track
    // order would make it a list.
    void AddTriggers(const Layout& l) {
        world.setForceUpdateAllAabbs(false);
        std::vector<int> order(static_cast<std::size_t>(l.triggers));
        for (int j = 0; j < l.triggers; ++j) order[j] = j;
        std::shuffle(order.begin(), order.end(), std::mt19937(5));
        for (int j : order) Add(&box, btVector3(l.laneX(j % l.lanes), 0, l.boxAlong(j)), false)->setUserIndex(j);
    }
};

struct Bullet {
    BulletWorld w;
    Layout layout;
    std::vector<btCollisionObject*> movers;
    std::vector<std::uint64_t> last, now;

    explicit Bullet(const Layout& l) : layout(l) {
        w.AddTriggers(l);
        for (int i = 0; i < l.movers; ++i) {
            movers.push_back(w.Add(&w.sphere, btVector3(l.laneX(l.moverLane(i)), 0, l.moverStart(i)), true));
            movers.back()->setUserIndex2(i);
        }
    }

    Counts Step(long step) {
        for (int i = 0; i < layout.movers; ++i)
            movers[i]->getWorldTransform().setOrigin(btVector3(layout.laneX(layout.moverLane(i)), 0, layout.moverAt(i, step)));
        // A sphere-box manifold keeps its old points while they stay within reach along the
        // normal, so the points are made afresh every step: a kept point is no overlap now.
        for (int k = 0; k < w.dispatcher.getNumManifolds(); ++k) w.dispatcher.getManifoldByIndexInternal(k)->clearManifold();
        w.world.performDiscreteCollisionDetection();
        const int n = w.dispatcher.getNumManifolds();
        for (int k = 0; k < n; ++k) {
            const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(k);
            bool touching = false;
            for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 0;
            if (!touching) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a->getUserIndex() >= 0) std::swap(a, b);  // a the mover, b the trigger
            now.push_back(static_cast<std::uint64_t>(a->getUserIndex2()) << 32 | static_cast<std::uint32_t>(b->getUserIndex()));
        }
        return DiffPairs(last, now);
    }
};

// ---- Box2D ----

struct Box2D : b2ContactListener {
    b2World world{b2Vec2(0, 0)};
    Layout layout;
    std::vector<b2Body*> movers;
    long touching = 0;
    Counts counts;

    explicit Box2D(const Layout& l) : layout(l) {
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        for (int j = 0; j < l.triggers; ++j) {
            b2PolygonShape box;
            box.SetAsBox(1, 0.5f, b2Vec2(l.laneX(j % l.lanes), l.boxAlong(j)), 0);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.isSensor = true;
            ground->CreateFixture(&fd);
        }
        for (int i = 0; i < l.movers; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.allowSleep = false;
            bd.gravityScale = 0;
            bd.position.Set(l.laneX(l.moverLane(i)), l.moverStart(i));
            b2Body* body = world.CreateBody(&bd);
            b2CircleShape circle;
            circle.m_radius = 0.5f;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1;
            body->CreateFixture(&fd);
            movers.push_back(body);
        }
        world.SetContactListener(this);
    }

    void BeginContact(b2Contact*) override { ++counts.enter; }
    void EndContact(b2Contact*) override { ++counts.exit; }

    Counts Step(long step) {
        for (int i = 0; i < layout.movers; ++i)
            movers[i]->SetTransform(b2Vec2(layout.laneX(layout.moverLane(i)), layout.moverAt(i, step)), 0);
        counts = {};
        world.Step(0.02f, 8, 3);
        counts.stay = touching - counts.exit;
        touching += counts.enter - counts.exit;
        return counts;
    }
};

Layout LayoutOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void BM_Triggers3D_Ours(benchmark::State& state) {
    Ours e(LayoutOf(state), false);
    RunTriggers(state, e, e.layout);
}
void BM_Triggers3D_Bullet(benchmark::State& state) {
    Bullet e(LayoutOf(state));
    RunTriggers(state, e, e.layout);
}
void BM_Triggers2D_Ours(benchmark::State& state) {
    Ours e(LayoutOf(state), true);
    RunTriggers(state, e, e.layout);
}
void BM_Triggers2D_Box2D(benchmark::State& state) {
    Box2D e(LayoutOf(state));
    RunTriggers(state, e, e.layout);
}

// ---- rays ----

// 100 rays straight down onto a level of boxes, each clearly on a box's top or clearly in a gap,
// so the number of hits is known; each batch is checked before timing. The level is the track
// made wider as it grows (1,000 rows at most), since Bullet's default ray cast loses rays tens of
// kilometres from the origin.
struct Rays {
    std::vector<Vector3> from;
    int hits = 0;
    explicit Rays(const Layout& l, int batch) {
        std::mt19937 random(static_cast<unsigned>(batch + 1));
        auto range = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
        for (int k = 0; k < 100; ++k) {
            const int row = std::uniform_int_distribution<int>(0, l.rows() - 1)(random);
            const int lane = std::uniform_int_distribution<int>(0, l.lanes - 1)(random);
            const bool hit = row * l.lanes + lane < l.triggers && range(0, 1) < 0.5f;
            const float x = l.laneX(lane) + range(-0.9f, 0.9f);
            const float along = kSpacing * static_cast<float>(row) + (hit ? range(-0.45f, 0.45f) : range(0.55f, 2.45f));
            from.push_back({x, 5, along});
            hits += hit;
        }
    }
};
constexpr float kRayLength = 10;
constexpr int kBatches = 16;

template <class Cast>
void RunRays(benchmark::State& state, const Layout& l, Cast&& cast) {
    std::vector<Rays> batches;
    for (int b = 0; b < kBatches; ++b) batches.emplace_back(l, b);
    for (const Rays& r : batches) {
        int hits = 0;
        for (Vector3 o : r.from) hits += cast(o);
        if (hits != r.hits) {
            state.SkipWithError(("ray hits " + std::to_string(hits) + ", expected " + std::to_string(r.hits)).c_str());
            return;
        }
    }
    int b = 0, hits = 0;
    for (auto _ : state) {
        for (Vector3 o : batches[b].from) hits += cast(o);
        b = (b + 1) % kBatches;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["colliders"] = l.triggers;
    state.counters["rays_per_batch"] = 100;
}

Layout RayLayout(const benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    return {n, 0, std::max(5, n / 1000)};
}

void BM_Rays100_Ours(benchmark::State& state) {
    Ours e(RayLayout(state), false);
    e.Step(1);
    RunRays(state, e.layout, [](Vector3 o) {
        auto hit = Physics::Raycast(Ray{o, Vector3::down()}, kRayLength);
        return hit && std::fabs(hit->distance - 4.5f) < 1e-3f;
    });
}
void BM_Rays100_Bullet(benchmark::State& state) {
    BulletWorld w;
    const Layout l = RayLayout(state);
    w.AddTriggers(l);
    w.world.updateAabbs();
    RunRays(state, l, [&](Vector3 o) {
        const btVector3 a(o.x, o.y, o.z), b(o.x, o.y - kRayLength, o.z);
        btCollisionWorld::ClosestRayResultCallback cb(a, b);
        w.world.rayTest(a, b, cb);
        return cb.hasHit() && std::fabs(cb.m_closestHitFraction * kRayLength - 4.5f) < 2e-2f;
    });
}

void TriggerSizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 100000})
        for (int m : {1, 10, 100}) b->Args({n, m});
    b->ArgNames({"triggers", "movers"})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_Triggers3D_Ours)->Apply(TriggerSizes);
BENCHMARK(BM_Triggers3D_Bullet)->Apply(TriggerSizes);
BENCHMARK(BM_Triggers2D_Ours)->Apply(TriggerSizes);
BENCHMARK(BM_Triggers2D_Box2D)->Apply(TriggerSizes);
BENCHMARK(BM_Rays100_Ours)->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("colliders")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rays100_Bullet)->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("colliders")->Unit(benchmark::kMicrosecond);
