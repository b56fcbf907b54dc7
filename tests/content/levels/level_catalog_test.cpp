/*
 * Reads whole folders of levels and checks what comes back: the shipped folder has to load without
 * errors and place each listed kind of piece somewhere, and small temporary folders show how a
 * broken level or table is reported. The fixture tests write the level files and levels.json to
 * disk before they call the reader. A level that fails keeps its slot, with no design and an error
 * text of its own, while the catalog's error list gathers the messages of the whole read.
 */
#include "content/levels/level_catalog.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/templates/creatures.hpp"
#include "platform/log.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(LevelCatalog, TheShippedLevelsAllRead) {
    platform::LogCapture log;
    content::LevelCatalog catalog = content::ReadLevelCatalog(std::string(CRITTER_CONTENT_DIR) + "/levels");
    EXPECT_TRUE(catalog.ok()) << (catalog.errors.empty() ? "" : catalog.errors.front());
    EXPECT_GE(static_cast<int>(catalog.levels.size()), content::kMinimumLevelRows);
    for (const auto& slot : catalog.levels) {
        // Stops the test here, since the lines below dereference the design and a slot whose file
        // failed has none.
        ASSERT_TRUE(slot.design) << slot.file;
        EXPECT_TRUE(slot.design->endPoint) << slot.file;
        EXPECT_FALSE(slot.design->creatures.empty()) << slot.file;
    }
    // The number is appended to the location as it stands, with no separator: "T/L" and 3 give
    // "T/L3".
    EXPECT_EQ(catalog.TemplatePath(3), catalog.resourceLocation + "3");
}

// Two creatures of different levels side by side: one to eat and one to steer around.
bool MixedCreatureRow(const Marrowind::LevelDesign& d) {
    // Each creature also meets itself, which cannot match because its level equals its own. The
    // places are compared exactly, so 0.5 and 0.5 form a row but 0.5 and 0.501 do not.
    for (const auto& a : d.creatures)
        for (const auto& b : d.creatures)
            if (a.place.onTrack && b.place.onTrack && a.place.at == b.place.at && a.levelIndex != b.levelIndex) return true;
    return false;
}

// Every track piece the game has stands in some shipped level, and every level has food off
// the centre line, so that a player has a reason to steer everywhere.
TEST(LevelCatalog, TheShippedLevelsPlaceEveryKindAndFoodToSteerFor) {
    content::LevelCatalog catalog = content::ReadLevelCatalog(std::string(CRITTER_CONTENT_DIR) + "/levels");
    // Counts levels, not pieces: a level with five fences adds 1 to "fences".
    std::map<std::string, int> levelsWith;
    for (const auto& slot : catalog.levels) {
        ASSERT_TRUE(slot.design) << slot.file;
        const auto& t = slot.design->trackObjects;
        // One piece with any sideways offset, left or right, is enough for the level.
        const bool offCentre = std::any_of(t.food.begin(), t.food.end(), [](const auto& f) { return f.spot.x != 0; });
        EXPECT_TRUE(offCentre) << slot.file << " has no food to steer for";
        // Past the creature sheet a placed creature would silently become the first one.
        for (const auto& c : slot.design->creatures)
            EXPECT_LT(c.levelIndex, content::kCreatureModelCount) << slot.file << ": a creature of level " << c.levelIndex + 1;
        // Hurdles and side paths are each split in two by a flag, so levels holding just one sort
        // of them still fail for the other.
        const std::pair<const char*, bool> kinds[] = {
            {"gate rows", !t.gateRows.empty()},     {"speed pads", !t.speedPads.empty()},
            {"shields", !t.shields.empty()},        {"magnets", !t.magnets.empty()},
            {"diamonds", !t.diamonds.empty()},      {"super boost", t.superBooster.has_value()},
            {"end creatures", !t.endCreatureLevels.empty()}, {"trampolines", !t.trampolines.empty()},
            {"fall-offs", !t.fallOffs.empty()},     {"fences", !t.fences.empty()},
            {"timed magnets", !t.timedMagnets.empty()}, {"switches", !t.switches.empty()},
            {"remote switches", !t.remoteSwitches.empty()}, {"special boost", t.specialBooster.has_value()},
            {"end pieces", !t.endPieces.empty()},
            {"hurdles with the jump flag", std::any_of(t.hurdles.begin(), t.hurdles.end(), [](const auto& h) { return h.jump; })},
            {"hurdles without it", std::any_of(t.hurdles.begin(), t.hurdles.end(), [](const auto& h) { return !h.jump; })},
            {"a wave", t.wave.has_value()},          {"walking enemies", !t.walkingEnemies.empty()},
            {"fail lines", !t.failLines.empty()},
            {"open side paths", std::any_of(t.sidePaths.begin(), t.sidePaths.end(), [](const auto& p) { return !p.offerAt; })},
            {"side bonus paths", std::any_of(t.sidePaths.begin(), t.sidePaths.end(), [](const auto& p) { return p.offerAt.has_value(); })},
            {"cages", !t.cages.empty()},             {"creature rows of mixed levels", MixedCreatureRow(*slot.design)},
        };
        // Adding 0 matters: it creates the key for a kind that is absent, and without that key the
        // loop below would pass over a kind that no level places.
        for (const auto& [kind, present] : kinds) levelsWith[kind] += present ? 1 : 0;
    }
    for (const auto& [kind, count] : levelsWith) EXPECT_GE(count, 1) << "no shipped level places " << kind;
}

class LevelCatalogFiles : public ::testing::Test {
protected:
    fs::path dir = testing_support::UniqueTempDir("level_catalog");
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // reader opens the file. Writing an existing name replaces its content, which is how a test
    // breaks one level after WriteLevels.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Writes l1.json up to the given number, each with just a two-point track. The table is left
    // to the test, which decides what it lists.
    void WriteLevels(int count) {
        for (int i = 1; i <= count; ++i)
            Write("l" + std::to_string(i) + ".json", R"({"track": {"points": [[0,0,0],[0,0,10]]}})");
    }
};

TEST_F(LevelCatalogFiles, ABrokenLevelIsNamedAndTheOthersStillLoad) {
    // Five files are written but six are listed, so one read meets two failures: l3.json is valid
    // JSON with a text for the level, and l6.json does not exist.
    WriteLevels(5);
    Write("l3.json", R"({"track": {"points": [[0,0,0],[0,0,10]]}, "creatures": [{"level": "big", "at": 0.5}]})");
    Write("levels.json", R"({"resourceLocation": "T/L", "levels": ["l1.json","l2.json","l3.json","l4.json","l5.json","l6.json"]})");
    platform::LogCapture log;
    content::LevelCatalog catalog = content::ReadLevelCatalog(dir.string());
    // Broken levels keep their places, so index 2 is still l3.json and index 5 is l6.json.
    ASSERT_EQ(catalog.levels.size(), 6u);
    EXPECT_FALSE(catalog.levels[2].design);
    EXPECT_NE(catalog.levels[2].error.find("l3.json: creatures[0].level"), std::string::npos) << catalog.levels[2].error;
    EXPECT_FALSE(catalog.levels[5].design);
    EXPECT_NE(catalog.levels[5].error.find("l6.json: cannot be read"), std::string::npos);
    EXPECT_TRUE(catalog.levels[0].design && catalog.levels[4].design);
    // One message for each broken level, both in the catalog and in the log.
    EXPECT_EQ(catalog.errors.size(), 2u);
    EXPECT_EQ(log.count(platform::LogLevel::Error), 2);
}

TEST_F(LevelCatalogFiles, ATableTooShortOrAMalformedListIsAnError) {
    WriteLevels(3);
    // The three files are sound, so the length of the table is the one thing to report, and the
    // levels are kept all the same.
    Write("levels.json", R"({"resourceLocation": "T/L", "levels": ["l1.json","l2.json","l3.json"]})");
    platform::LogCapture log;
    auto shortTable = content::ReadLevelCatalog(dir.string());
    EXPECT_EQ(shortTable.levels.size(), 3u);
    ASSERT_EQ(shortTable.errors.size(), 1u);
    EXPECT_NE(shortTable.errors[0].find("levels.json: levels: 3 levels listed"), std::string::npos);

    // The list is empty as well, but the missing prefix has to be the first message.
    Write("levels.json", R"({"levels": []})");
    auto noPrefix = content::ReadLevelCatalog(dir.string());
    ASSERT_FALSE(noPrefix.ok());
    EXPECT_NE(noPrefix.errors[0].find("levels.json: resourceLocation"), std::string::npos);

    Write("levels.json", R"({"resourceLocation": "T/L", "levels": [)");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. If
    // there were no error, at(0) would throw and fail the test.
    EXPECT_EQ(content::ReadLevelCatalog(dir.string()).errors.at(0).rfind("levels.json: not valid JSON: ", 0), 0u);
}

}  // namespace
