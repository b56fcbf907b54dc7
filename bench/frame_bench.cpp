// Cost of one frame of the engine core with many active objects that run per-frame code, side
// by side with the plainest loop a programmer would write for the same work (a vector of owned
// objects and a virtual call each), beside the same loop once the compiler has inlined the work
// away (no call at all), and with components that run no per-frame code at all.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/host.hpp"

using namespace platform;

// The same small piece of work in every contender: a counter and a position written back.
// Outside the anonymous namespace, as the peer below must be.
namespace dispatch {
struct Work {
    float angle = 0;
    Vector3 at;
    void Do() {
        angle += 1.0f;
        at = {angle, 0, 0};
    }
};
}  // namespace dispatch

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

struct Counted : Component {
    dispatch::Work work;
    void Update() override { work.Do(); }
};

void BM_UpdateDispatch_Ours(benchmark::State& state) {
    Host host;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("counted")->AddComponent<Counted>();
    host.Step();
    for (auto _ : state) host.Step();
    PerObject(state);
}

}  // namespace

// The peer: a base with a virtual `Update` and the same work in its one kind of object. Outside
// the anonymous namespace, and with a second kind beside it, so that the call stays a virtual
// call: with the whole hierarchy in sight and one override the compiler proves every object a
// `Plain`, inlines the work and makes no call at all.
namespace dispatch {
struct Base {
    virtual ~Base() = default;
    virtual void Update() = 0;
};
struct Plain : Base {
    Work work;
    void Update() override { work.Do(); }
};
struct Other : Base {
    int calls = 0;
    void Update() override { ++calls; }
};
}  // namespace dispatch

namespace {
void BM_UpdateDispatch_VirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<dispatch::Base>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<dispatch::Plain>());
    benchmark::DoNotOptimize(std::make_unique<dispatch::Other>().get());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    PerObject(state);
}

// The same loop where the compiler sees the only kind there is: it inlines the work and makes
// no call, the floor under any dispatch.
struct Sealed {
    virtual ~Sealed() = default;
    virtual void Update() = 0;
};
struct SealedPlain final : Sealed {
    dispatch::Work work;
    void Update() override { work.Do(); }
};

void BM_UpdateDispatch_InlinedLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Sealed>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<SealedPlain>());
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
BENCHMARK(BM_UpdateDispatch_InlinedLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1)->Arg(10000)->Unit(benchmark::kMicrosecond);
