// Cost of one physics step's trigger detection with many moving colliders.
//
// The colliders fill a strip shaped like a track (20 units wide, growing in length with the
// count) at a fixed density, a third of them triggers and half on kinematic bodies, and every
// one moves a little before each step. At a fixed density the step should cost about the same
// per collider at 1,000 and at 10,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/host.hpp"
#include "platform/physics.hpp"
#include "platform/random.hpp"

using namespace platform;

namespace {

void BM_TriggerDetection(benchmark::State& state) {
    Host host;
    const int n = static_cast<int>(state.range(0));
    const float length = n / 5.0f;  // about four square units per collider
    Random::InitState(11);
    std::vector<Transform*> movers;
    std::vector<Vector3> base;
    for (int i = 0; i < n; ++i) {
        auto* go = GameObject::Create("c");
        Vector3 at{Random::Range(-10.0f, 10.0f), 0, Random::Range(0.0f, length)};
        go->transform()->SetPosition(at);
        if (i % 2 == 0) {
            go->AddComponent<SphereCollider>()->radius = 0.6f;
            go->AddComponent<Rigidbody>()->isKinematic = true;
        } else {
            auto* box = go->AddComponent<BoxCollider>();
            box->isTrigger = i % 3 != 0;
        }
        movers.push_back(go->transform());
        base.push_back(at);
    }
    PhysicsWorld& physics = World::Current()->GetSystem<PhysicsWorld>();
    float phase = 0;
    for (auto _ : state) {
        phase += 0.05f;
        for (int i = 0; i < n; ++i)
            movers[i]->SetPosition(base[i] + Vector3{std::sin(phase + i), 0, std::cos(phase + 0.5f * i)});
        physics.Step(0.02f);
    }
    state.counters["colliders"] = n;
    state.counters["pairs"] = static_cast<double>(physics.contactPairCount());
    state.counters["ns_per_collider"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_TriggerDetection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
