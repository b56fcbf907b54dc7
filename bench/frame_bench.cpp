// Cost of one frame of the engine core with many active objects that run per-frame code.
#include <benchmark/benchmark.h>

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

void BM_FrameWithActiveObjects(benchmark::State& state) {
    Host host;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("spinner")->AddComponent<Spinner>();
    host.Step();
    for (auto _ : state) host.Step();
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
}  // namespace

BENCHMARK(BM_FrameWithActiveObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
