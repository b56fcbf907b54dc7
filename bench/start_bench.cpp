// Process start, measured from outside as a person's shell meets it: each round spawns /bin/true
// (the peer: what any process costs to start and reap on this machine), `critter-run --help`
// (loading and starting the executable, no game) and critter_first_frame (critter-run's play
// command up to the end of its first frame), in turn, so the machine's drift hits all three
// alike. The start to the first frame runs from just before the spawn to the stamp the child
// writes at the end of its first frame; the shutdown after it is timed apart. Beside the wall
// times, the CPU time each process used (to the first frame, for critter_first_frame), which a
// busy machine disturbs less.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Spawned {
    long long startNs = 0, endNs = 0;
    double cpuMs = 0;  // user and system time of the whole process
    std::string out;  // what the child wrote to stdout
    bool ok = false;
};

// Runs `argv` with stdin and stderr on /dev/null and stdout into a pipe; waits for it.
Spawned Run(std::vector<std::string> argv) {
    Spawned s;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return s;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    s.startNs = NowNs();
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    close(pipeFds[1]);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) s.out.append(buffer, static_cast<size_t>(n));
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        s.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        s.endNs = NowNs();
        s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(pipeFds[0]);
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartToFirstFrame(benchmark::State& state) {
    std::vector<double> trueMs, helpMs, firstFrameMs, firstFrameProcessMs, trueCpuMs, helpCpuMs, firstFrameCpuMs;
    for (auto _ : state) {
        const Spawned peer = Run({"/bin/true"});
        const Spawned help = Run({CRITTER_RUN, "--help"});
        const Spawned first = Run({CRITTER_FIRST_FRAME, "play"});
        if (!peer.ok || !help.ok || !first.ok) {
            state.SkipWithError("a process did not start or did not end well");
            return;
        }
        long long stamp = 0, cpuNs = 0;
        if (std::sscanf(first.out.c_str(), "%lld %lld", &stamp, &cpuNs) != 2 || stamp <= first.startNs ||
            stamp > first.endNs) {
            state.SkipWithError(("critter_first_frame wrote no stamp of its first frame: " + first.out).c_str());
            return;
        }
        trueMs.push_back((peer.endNs - peer.startNs) / 1e6);
        helpMs.push_back((help.endNs - help.startNs) / 1e6);
        firstFrameMs.push_back((stamp - first.startNs) / 1e6);
        firstFrameProcessMs.push_back((first.endNs - first.startNs) / 1e6);
        trueCpuMs.push_back(peer.cpuMs);
        helpCpuMs.push_back(help.cpuMs);
        firstFrameCpuMs.push_back(cpuNs / 1e6);
        state.SetIterationTime((stamp - first.startNs) / 1e9);
    }
    // Medians, in milliseconds; a shared machine's outliers stay out of them.
    state.counters["true_ms"] = Median(trueMs);
    state.counters["help_ms"] = Median(helpMs);
    state.counters["first_frame_ms"] = Median(firstFrameMs);
    state.counters["first_frame_over_true_ms"] = Median(firstFrameMs) - Median(trueMs);
    state.counters["whole_process_ms"] = Median(firstFrameProcessMs);
    state.counters["true_cpu_ms"] = Median(trueCpuMs);
    state.counters["help_cpu_ms"] = Median(helpCpuMs);
    state.counters["first_frame_cpu_ms"] = Median(firstFrameCpuMs);
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
