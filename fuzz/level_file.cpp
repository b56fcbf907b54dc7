// A level file as a designer may leave it (seeded with the shipped levels): the whole design or
// one error naming the file, never a crash, an exception or a half-read level.
#include "fuzz_support.hpp"
#include "game/gameplay/level/level_file.hpp"
#include "platform/json_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    auto doc = platform::json_file::Parse(fuzz::Text(data, size), "level.json", {.comments = true});
    if (!doc) return 0;
    Marrowind::LevelFileResult r = Marrowind::ReadLevelDesign(*doc.json, "level.json");
    if (!r && r.error.rfind("level.json", 0) != 0) fuzz::Broken("an error that does not name the file: " + r.error);
    if (r && r.design->trackPoints.size() < 2) fuzz::Broken("a design accepted without a track");
    return 0;
}
