// Heap allocations per steady-state frame, counted by replacing the global operator new in this
// benchmark binary. A scene of moving objects with per-frame code, running tweens, trigger
// colliders and a waiting routine should allocate nothing per frame once it has settled.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/host.hpp"
#include "platform/physics.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"

#include "alloc_counter.hpp"

namespace {
std::atomic<long> g_allocations{0};
}

long bench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

// These replace the global pair; GCC cannot see that the free matches our malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace platform;

namespace {
struct Walker : Component {
    void Update() override { transform()->Translate({0, 0, Time::deltaTime}, true); }
};

struct Waiter : Component {
    Routine Loop() {
        for (;;) co_await WaitForSeconds{0.5f};
    }
    void Start() override { StartCoroutine(Loop(), "Loop"); }
};

void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    Host host;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* go = GameObject::Create("thing");
        go->transform()->SetPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        go->AddComponent<Walker>();
        if (i % 4 == 0) go->AddComponent<Waiter>();
        if (i % 2 == 0) {
            go->AddComponent<BoxCollider>()->isTrigger = true;
            go->AddComponent<Rigidbody>()->isKinematic = true;
        }
        if (i % 3 == 0) DOScale(go->transform(), 2.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    host.RunFrames(120);  // let every list and pool reach its working size
    long frames = 0;
    long before = g_allocations.load();
    for (auto _ : state) {
        host.Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["objects"] = n;
}
}  // namespace

BENCHMARK(BM_AllocationsPerSteadyFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
