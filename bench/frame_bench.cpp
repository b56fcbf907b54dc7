// Cost of one frame of the engine core with many active objects that run per-frame code, side
// by side with the plainest loop a programmer would write for the same work (a vector of owned
// objects and a virtual call each), and with components that run no per-frame code at all.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/host.hpp"

using namespace platform;

namespace {
struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += 1.0f;
        transform()->SetLocalPosition({angle, 0, 0});
    }
};

void PerObject(benchmark::State& state) {
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

void BM_FrameWithActiveObjects(benchmark::State& state) {
    Host host;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("spinner")->AddComponent<Spinner>();
    host.Step();
    for (auto _ : state) host.Step();
    PerObject(state);
}

// The same small piece of work in both: a counter and a position written back.
struct Counted : Component {
    float angle = 0;
    Vector3 at;
    void Update() override {
        angle += 1.0f;
        at = {angle, 0, 0};
    }
};

void BM_UpdateDispatch_Ours(benchmark::State& state) {
    Host host;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("counted")->AddComponent<Counted>();
    host.Step();
    for (auto _ : state) host.Step();
    PerObject(state);
}

struct Base {
    virtual ~Base() = default;
    virtual void Update() = 0;
};
struct Plain : Base {
    float angle = 0;
    Vector3 at;
    void Update() override {
        angle += 1.0f;
        at = {angle, 0, 0};
    }
};

void BM_UpdateDispatch_VirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Base>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<Plain>());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    PerObject(state);
}

// Components that override no per-frame callback: a frame should cost what an empty one does.
struct Idle : Component {
    int started = 0;
    void Start() override { ++started; }
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    Host host;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("idle")->AddComponent<Idle>();
    host.Step();
    for (auto _ : state) host.Step();
    PerObject(state);
}
}  // namespace

BENCHMARK(BM_FrameWithActiveObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateDispatch_Ours)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateDispatch_VirtualLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1)->Arg(10000)->Unit(benchmark::kMicrosecond);
