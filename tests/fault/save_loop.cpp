// The child of the fault-injection test: saves progress (the preference store and the castle
// file) in a tight loop until it is killed, each round one step further than the files it
// found at start, so a file that ever goes backward shows. It stops by itself after a few
// seconds, so an abandoned child never outlives its test for long.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "game/meta/meta_system.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: critter_save_loop DATA_DIR\n");
        return 2;
    }
    platform::Debug::SetSink([](platform::LogLevel, std::string_view) {});
    platform::Host::Options options;
    options.dataDir = argv[1];
    platform::Host host(options);
    auto record = MetaData::Instance();
    int step = std::max(platform::PlayerPrefs::GetInt("Step", 0), record->CurrentFillObject);
    // Tells the test that the start-up is over and the saves begin.
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < stop) {
        ++step;
        platform::PlayerPrefs::SetInt("Step", step);
        platform::PlayerPrefs::SetString("Note", "step " + std::to_string(step));
        if (!platform::PlayerPrefs::Save()) return 1;
        record = MetaData::Instance();
        record->CurrentFillObject = step;
        record->FillAmount = static_cast<float>(step % 100) / 100.0f;
        MetaSystem::SaveProgress();
    }
    return 0;
}
