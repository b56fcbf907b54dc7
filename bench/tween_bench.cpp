// Cost of advancing many running tweens: the tween walk alone and a whole frame around it.
#include <benchmark/benchmark.h>

#include "platform/host.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace {
// Each tween loops without end (SetLoops with -1), so the number running stays at n however many
// iterations are timed. Targets spread over 10 to 16 and durations over 1.0 to 1.4, and two
// easings alternate.
void MakeTweens(int n) {
    for (int i = 0; i < n; ++i) {
        Transform* t = GameObject::Create("tweened")->transform();
        DOMoveX(t, 10.0f + static_cast<float>(i % 7), 1.0f + static_cast<float>(i % 5) * 0.1f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(i % 2 ? Ease::OutQuad : Ease::InOutSine);
    }
}

// The inverted rate gives time divided by iterations times tweens, in seconds: 50 microseconds per
// iteration over 1000 tweens comes out as 50n.
void PerTween(benchmark::State& state) {
    state.counters["tweens"] = static_cast<double>(state.range(0));
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_TweenWalk(benchmark::State& state) {
    Host host;
    MakeTweens(static_cast<int>(state.range(0)));
    // One frame runs before timing starts, so its first-frame work stays out of the figures.
    host.Step();
    TweenSystem& tweens = host.world().GetSystem<TweenSystem>();
    for (auto _ : state) tweens.Advance(UpdateType::Normal);
    PerTween(state);
}

void BM_FrameWithRunningTweens(benchmark::State& state) {
    Host host;
    MakeTweens(static_cast<int>(state.range(0)));
    host.Step();
    for (auto _ : state) host.Step();
    PerTween(state);
}
}  // namespace

BENCHMARK(BM_TweenWalk)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithRunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);
