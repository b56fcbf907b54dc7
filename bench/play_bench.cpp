// The play command as a whole: levels played by the autopilot headless, unpaced, as fast as the
// machine goes. Its peer is real time: the simulated seconds the run covers against the
// wall-clock seconds it took, both from the same run. Beside it, the share of that time spent
// inside the host's frames (the game itself: the pointer's input, the world's step and the
// preference save the host makes at a frame's end; not the autopilot and the play log around
// them), split into the world's step and the rest, and what the Gameplay frames cost (heap
// allocations and the slowest one), and how long the start takes to the end of the first frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "alloc_counter.hpp"
#include "game/core/state/game_managers.hpp"
#include "platform/world.hpp"
#include "play_session.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The world's steps are timed by hooks of its own frame; a Gameplay frame's allocations and
// time are read around the host's whole frame (its frame-start hook with the services' answers,
// the input, the step and the end-of-frame save), so nothing a frame does is left out.
struct FrameWatch {
    double inside = 0;  // seconds inside the world's steps
    Clock::time_point stepBegan, frameBegan;
    long allocationsAtStart = 0;
    bool gameplayAtStart = false;
    long gameplayFrames = 0, gameplayAllocations = 0, allocatingFrames = 0;
    double slowestGameplay = 0;

    void Hook(platform::World& world) {
        world.AddHook(platform::Phase::FrameStart, [this] { stepBegan = Clock::now(); });
        world.AddHook(platform::Phase::EndFrame,
                      [this] { inside += std::chrono::duration<double>(Clock::now() - stepBegan).count(); });
    }
    void Before() {
        gameplayAtStart = GameManagers::gameState == GameState::Gameplay;
        allocationsAtStart = bench::AllocationCount();
        frameBegan = Clock::now();
    }
    void After() {
        const double took = std::chrono::duration<double>(Clock::now() - frameBegan).count();
        const long allocations = bench::AllocationCount() - allocationsAtStart;
        if (!gameplayAtStart || GameManagers::gameState != GameState::Gameplay) return;
        ++gameplayFrames;
        gameplayAllocations += allocations;
        allocatingFrames += allocations > 0;
        slowestGameplay = std::max(slowestGameplay, took);
    }
};

void BM_PlayCommand(benchmark::State& state) {
    double simulated = 0, wall = 0, frames = 0, firstFrame = 0;
    FrameWatch watch;
    for (auto _ : state) {
        PlayOptions o;
        o.contentDir = CRITTER_CONTENT_DIR;
        o.quiet = true;
        o.levels = static_cast<int>(state.range(0));
        o.timeFrames = true;
        platform::World* hooked = nullptr;
        Clock::time_point start;
        o.afterFrame = [&](platform::Host& host) {
            if (!hooked) firstFrame = std::chrono::duration<double>(Clock::now() - start).count();
            if (hooked != &host.world()) {
                hooked = &host.world();
                watch.Hook(host.world());
            }
            return true;
        };
        o.beforeHostFrame = [&](platform::Host&) { watch.Before(); };
        o.afterHostFrame = [&](platform::Host&) { watch.After(); };
        PlaySummary summary;
        start = Clock::now();
        if (RunPlay(o, summary, {}) != 0) {
            state.SkipWithError(("the run did not play through: " + summary.error).c_str());
            return;
        }
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        simulated += summary.simulatedSeconds;
        frames += summary.frameWallSeconds;
    }
    state.counters["x_real_time"] = simulated / wall;
    // From the call to the end of the first frame: the start inside the process, loader aside.
    state.counters["first_frame_ms"] = firstFrame * 1e3;
    state.counters["share_in_frames"] = frames / wall;
    state.counters["share_in_world_step"] = watch.inside / wall;
    state.counters["gameplay_frames"] = static_cast<double>(watch.gameplayFrames);
    state.counters["allocs_per_gameplay_frame"] =
        static_cast<double>(watch.gameplayAllocations) / static_cast<double>(std::max(1L, watch.gameplayFrames));
    state.counters["allocating_gameplay_frames"] = static_cast<double>(watch.allocatingFrames);
    state.counters["slowest_gameplay_frame_ms"] = watch.slowestGameplay * 1e3;
}

}  // namespace

BENCHMARK(BM_PlayCommand)->Arg(20)->ArgName("levels")->Unit(benchmark::kMillisecond)->Iterations(1);
