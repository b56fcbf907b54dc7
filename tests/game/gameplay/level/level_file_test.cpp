/*
 * Feeds JSON level descriptions to ReadLevelDesign and LoadLevelFile and checks both the parsed
 * design and the error texts. Good input is read once with every section present, and its
 * placements are then turned into positions and rotations through Resolve. Bad input comes from a
 * table of patches, each merged into the smallest valid level, so that one mistake at a time is
 * reported. The last test goes through the disk, with a path that does not exist and a truncated
 * file.
 */
#include "game/gameplay/level/level_file.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>
#include "support/temp_dir.hpp"

namespace {

using Marrowind::LevelDesign;
using Marrowind::ReadLevelDesign;
using nlohmann::json;

// The least the reader accepts: a straight track of two points. The error cases start from it, so
// the patched part is the only thing wrong.
json Minimal() { return json::parse(R"({"track": {"points": [[0,0,0], [0,0,100]], "shape": "straight"}})"); }

TEST(LevelFile, ReadsEverySection) {
    json doc = json::parse(R"({
      "track": {"points": [[0,0,0], [0,0,50], [0,0,100]], "shape": "straight"},
      "creatures": [{"level": 3, "at": 0.5, "x": -1.5}, {"level": 1, "position": [2, 0, 10], "rotation": [0, 90, 0]}],
      "collectables": [{"type": "Orange", "at": 0.25, "y": 0.5}],
      "endPoint": {"at": 1},
      "fog": {"color": [0.1, 0.2, 0.3], "start": 10, "end": 90},
      "skybox": "Sky_Day",
      "spawnObjects": false
    })");
    auto r = ReadLevelDesign(doc, "level_01.json");
    // Fatal on failure, because the design is dereferenced on the next line.
    ASSERT_TRUE(r) << r.error;
    const LevelDesign& d = *r.design;
    ASSERT_EQ(d.creatures.size(), 2u);
    // Levels count from 1 in the JSON and from 0 in the design: 3 becomes index 2. A level of 0 is
    // therefore an error, as the case table below checks.
    EXPECT_EQ(d.creatures[0].levelIndex, 2);
    EXPECT_EQ(d.collectables[0].type, Marrowind::CollectableType::Orange);
    EXPECT_FALSE(d.spawnObjects);
    EXPECT_EQ(d.skybox, "Sky_Day");
    EXPECT_FLOAT_EQ(d.fogColor.b, 0.3f);
    // The JSON gives three colour components; alpha is filled in as 1.
    EXPECT_FLOAT_EQ(d.fogColor.a, 1.0f);
    EXPECT_FLOAT_EQ(d.fogEnd, 90);

    platform::Vector3 p;
    platform::Quaternion q;
    d.Resolve(d.creatures[0].place, p, q);  // halfway, 1.5 to the left of a track running +z
    EXPECT_NEAR(p.x, -1.5f, 1e-4);
    EXPECT_NEAR(p.z, 50.0f, 1e-3);
    d.Resolve(d.creatures[1].place, p, q);
    EXPECT_NEAR(p.x, 2.0f, 1e-5);
    // A yaw of 90 degrees turns +z forward into +x, so x close to 1 shows that the explicit
    // rotation was used.
    EXPECT_NEAR((q * platform::Vector3::forward()).x, 1.0f, 1e-4);
    d.Resolve(d.collectables[0].place, p, q);
    // The offset y is added to the point on the track, and "at" is a fraction of its length: 0.25
    // of 100 gives z = 25.
    EXPECT_NEAR(p.y, 0.5f, 1e-4);
    EXPECT_NEAR(p.z, 25.0f, 1e-3);
}

TEST(LevelFile, ErrorsNameTheFileAndTheEntry) {
    struct Case {
        const char* patch;  // merged into a valid file
        const char* expected;
    } cases[] = {
        {R"({"creatures": [{"level": 1, "at": 0.1}, {"level": 0, "at": 0.2}]})", "level_07.json: creatures[1].level"},
        {R"({"creatures": [{"level": 2, "at": 1.5}]})", "creatures[0].at"},
        {R"({"creatures": [{"level": 2}]})", "creatures[0]: needs either"},
        {R"({"collectables": [{"type": "Banana", "at": 0.5}]})", "collectables[0].type"},
        {R"({"collectables": [{"type": "Orange", "at": 0.5, "colour": 1}]})", "collectables[0]: unknown key \"colour\""},
        {R"({"gatez": []})", "unknown section \"gatez\""},
        {R"({"track": {"points": [[0,0,0]]}})", "track.points: needs at least two points"},
        {R"({"track": {"points": [[0,0,0], [0,0]]}})", "track.points[1]"},
        {R"({"track": {"points": [[0,0,0], [0,0,5]], "shape": "wiggly"}})", "track.shape"},
        {R"({"fog": {"start": 50, "end": 10}})", "fog: \"end\""},
        {R"({"fog": {"color": [2, 0, 0]}})", "fog.color[0]"},
        {R"({"endPoint": {"at": 1, "position": [0, 0, 0]}})", "endPoint: needs either"},
        {R"({"creatures": {"level": 1}})", "creatures: must be a list"},
    };
    for (const auto& c : cases) {
        json doc = Minimal();
        // A merge patch merges objects key by key but replaces arrays whole. A patch with only
        // "points" keeps the valid "shape", while its list of points fully takes the place of the
        // old one.
        doc.merge_patch(json::parse(c.patch));
        auto r = ReadLevelDesign(doc, "level_07.json");
        EXPECT_FALSE(r) << c.patch;
        // Matched as a substring, so a case can list just the part of the message it is about; the
        // first one also pins the file name prefix.
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.patch << " -> " << r.error;
    }
    auto noTrack = ReadLevelDesign(json::object(), "level_07.json");
    EXPECT_NE(noTrack.error.find("level_07.json: has no \"track\""), std::string::npos) << noTrack.error;
}

TEST(LevelFile, UnreadableOrBrokenFilesAreErrorsNotCrashes) {
    auto missing = Marrowind::LoadLevelFile("/nonexistent/level_99.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("level_99.json: cannot be read"), std::string::npos);

    auto dir = testing_support::UniqueTempDir("level_file_test");
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the loader opens it. The JSON stops inside the list of points.
    std::ofstream(dir / "level_bad.json") << "{\"track\": {\"points\": [[0,0,0],";
    auto broken = Marrowind::LoadLevelFile((dir / "level_bad.json").string());
    EXPECT_FALSE(broken);
    // Finding the text at position 0 makes this a "starts with" check: the message opens with the
    // bare file name, without its directory.
    EXPECT_EQ(broken.error.rfind("level_bad.json: not valid JSON: ", 0), 0u) << broken.error;
    // Reached even when a check above fails, since those are EXPECTs and do not leave the test.
    std::filesystem::remove_all(dir);
}

}  // namespace
