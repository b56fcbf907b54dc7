// critter_first_frame: critter-run's start as a whole process, up to the end of its first frame.
// It runs what critter-run's main runs (the same command line, launch and play command, linked the
// same way) and ends the run after the first frame. At the end of that frame it writes the
// CLOCK_MONOTONIC time and the process's CPU time so far, in nanoseconds, on a line to stdout, so
// that whoever started the process can take the start to the first frame, loader included,
// without the shutdown; nothing else is printed but errors.
#include <time.h>

#include <cstdio>

#include "launch.hpp"

int main(int argc, char** argv) {
    Launch launch = StartLaunch(argc, argv, "critter_first_frame");
    if (launch.exitCode >= 0) return launch.exitCode;
    launch.options.quiet = true;
    launch.options.afterFrame = [](platform::Host&) {
        timespec now{}, cpu{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::printf("%lld %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
        std::fflush(stdout);
        return false;
    };
    PlaySummary summary;
    RunPlay(launch.options, summary, PrintPlayLine);
    if (summary.frames != 1) {
        std::fprintf(stderr, "critter_first_frame: the run ended after %ld frames, not 1: %s\n", summary.frames,
                     summary.error.c_str());
        return 1;
    }
    return 0;
}
