/*
 * Tests the three data sheets read from JSON: creature models, badge positions and speeds.
 * FromJson turns a parsed document into a sheet or an error text that names the file and entry,
 * Load does the same starting from a path, and LoadPlayerSheets gathers all three from a content
 * folder. Creature entries name templates that must already be registered, so the fixture
 * registers them before each test and clears them afterwards. Once loaded, a sheet answers
 * look-ups by clamping the number it is given into its list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/player_sheets.hpp"
#include "content/templates/creatures.hpp"
#include "game/gameplay/player/insect_data_sheet.hpp"
#include "game/gameplay/player/speed_data_sheet.hpp"
#include "game/gameplay/player/spider_canvus_data.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"

using namespace platform;
using nlohmann::json;

namespace {

class Sheets : public ::testing::Test {
protected:
    Host host;
    void SetUp() override {
        // Starts from an empty registry, so only the creature templates registered next can
        // satisfy a sheet's names.
        Templates::Clear();
        content::RegisterCreatureTemplates();
    }
    void TearDown() override { Templates::Clear(); }
};

struct BadSheet {
    // Parsed before it reaches the sheet, so it must be valid JSON; only its content is wrong.
    const char* text;
    const char* errorFragment;  // the entry the error must name
};

}  // namespace

TEST_F(Sheets, ShippedSheetsLoadComplete) {
    LogCapture log;
    auto sheets = content::LoadPlayerSheets(CRITTER_CONTENT_DIR);
    ASSERT_TRUE(sheets.complete());
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    // Levels may not repeat and must lie within the length of the list, so a sheet of this size
    // has exactly one entry for each model.
    EXPECT_EQ(sheets.creatureModels->spiderDataSheets.size(), std::size_t(content::kCreatureModelCount));
    EXPECT_FALSE(sheets.badgePositions->canvasPosition.empty());
    EXPECT_FALSE(sheets.speeds->speedSheet.empty());
}

TEST_F(Sheets, CreatureSheetAcceptsLevelsInAnyOrder) {
    json doc = {{"spiderDataSheets",
                 {{{"level", 1}, {"insect", "Creatures/Spider02"}}, {{"level", 0}, {"insect", "Creatures/Spider01"}}}}};
    auto r = InsectDataSheet::FromJson(doc, "models.json");
    ASSERT_TRUE(r) << r.error;
    // Levels count from 0 in the file while the enum names count from 1, so level 1 is
    // SpiderLevel2. The entries also keep the order of the file and are not sorted by level.
    EXPECT_EQ(r.sheet->spiderDataSheets[0].level, SpiderLevel2);
    EXPECT_EQ(r.sheet->spiderDataSheets[0].insect, Templates::Find("Creatures/Spider02"));
}

TEST_F(Sheets, MalformedCreatureSheetsNameTheFileAndEntry) {
    // The cases go from the document inwards: its type, the list, an entry, the fields of an
    // entry, then rules across entries. The upper limit for a level comes from the length of the
    // list: two entries allow 0..1, so level 5 fails. A fraction such as 0.5 is refused and not
    // rounded.
    const BadSheet cases[] = {
        {R"([])", "models.json: expected an object"},
        {R"({})", "models.json: spiderDataSheets: expected a list"},
        {R"({"spiderDataSheets": []})", "spiderDataSheets: the list is empty"},
        {R"({"spiderDataSheets": [7]})", "spiderDataSheets[0]: expected an object"},
        {R"({"spiderDataSheets": [{"insect": "Creatures/Spider01"}]})", "spiderDataSheets[0]: \"level\""},
        {R"({"spiderDataSheets": [{"level": 0.5, "insect": "Creatures/Spider01"}]})", "spiderDataSheets[0]: \"level\""},
        {R"({"spiderDataSheets": [{"level": 0}]})", "spiderDataSheets[0]: \"insect\""},
        {R"({"spiderDataSheets": [{"level": 0, "insect": "Creatures/Nope"}]})", "spiderDataSheets[0]: no template"},
        {R"({"spiderDataSheets": [{"level": 0, "insect": "Creatures/Spider01"}, {"level": 0, "insect": "Creatures/Spider02"}]})",
         "spiderDataSheets[1]: level 0 is listed twice"},
        {R"({"spiderDataSheets": [{"level": 0, "insect": "Creatures/Spider01"}, {"level": 5, "insect": "Creatures/Spider02"}]})",
         "spiderDataSheets[1]: level 5 is outside 0..1"},
        {R"({"spiderDataSheets": [{"level": -1, "insect": "Creatures/Spider01"}]})", "spiderDataSheets[0]: level -1"},
    };
    for (const auto& c : cases) {
        // The name is just a label for the error text; no file is opened.
        auto r = InsectDataSheet::FromJson(json::parse(c.text), "models.json");
        EXPECT_FALSE(r) << c.text;
        // A substring match, so a case may quote the part of the message that matters and leave
        // out the file prefix.
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << c.text << " -> " << r.error;
    }
}

TEST_F(Sheets, MalformedBadgeAndSpeedSheets) {
    // The value 1e300 is a valid JSON number and fits a double, but it is beyond the range of a
    // float, so it is refused as not finite.
    const BadSheet badges[] = {
        {R"({"canvasPosition": []})", "badges.json: canvasPosition: the list is empty"},
        {R"({"canvasPosition": [[0, 1, 0], [0, 1]]})", "canvasPosition[1]: expected [x, y, z]"},
        {R"({"canvasPosition": [[0, "a", 0]]})", "canvasPosition[0]: expected three finite numbers"},
        {R"({"canvasPosition": [[0, 1e300, 0]]})", "canvasPosition[0]: expected three finite numbers"},
    };
    for (const auto& c : badges) {
        auto r = SPiderCanvusData::FromJson(json::parse(c.text), "badges.json");
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
    }
    // A negative speed gets the same message as null although -1 is finite. A wrong key reads as a
    // missing list.
    const BadSheet speeds[] = {
        {R"({"speedSheet": []})", "speeds.json: speedSheet: the list is empty"},
        {R"({"speedSheet": [8, null]})", "speedSheet[1]: expected a finite speed"},
        {R"({"speedSheet": [-1]})", "speedSheet[0]: expected a finite speed"},
        {R"({"speed": [1]})", "speedSheet: expected a list"},
    };
    for (const auto& c : speeds) {
        auto r = SpeedDataSheet::FromJson(json::parse(c.text), "speeds.json");
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
    }
}

TEST_F(Sheets, UnreadableFilesAreErrorsNotCrashes) {
    const auto dir = std::filesystem::path(host.dataDir());
    auto missing = SpeedDataSheet::Load((dir / "absent.json").string());
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("absent.json: cannot be read"), std::string::npos);

    // The unnamed stream closes at the end of this statement, so the truncated text is on disk
    // before Load opens the file.
    std::ofstream((dir / "broken.json").string()) << "{\"speedSheet\": [1, 2";
    auto broken = SpeedDataSheet::Load((dir / "broken.json").string());
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.error.find("broken.json: not valid JSON"), std::string::npos);

    // A content folder with a broken sheet still loads the others and logs the one at fault.
    std::filesystem::create_directories(dir / "data");
    // The loader looks for its files in a data subfolder, so two good shipped sheets are copied
    // there to sit beside the broken one.
    std::filesystem::copy_file(std::filesystem::path(CRITTER_CONTENT_DIR) / "data/creature_models.json",
                               dir / "data/creature_models.json");
    std::filesystem::copy_file(std::filesystem::path(CRITTER_CONTENT_DIR) / "data/speeds.json", dir / "data/speeds.json");
    std::ofstream((dir / "data/badge_positions.json").string()) << R"({"canvasPosition": []})";
    LogCapture log;
    auto sheets = content::LoadPlayerSheets(dir.string());
    EXPECT_FALSE(sheets.complete());
    // One failed sheet leaves its own pointer empty and does not stop the other two.
    EXPECT_TRUE(sheets.creatureModels && sheets.speeds);
    EXPECT_TRUE(log.contains(LogLevel::Error, "badge_positions.json: canvasPosition: the list is empty"));
}

TEST_F(Sheets, LookUpsClampIntoTheSheet) {
    SpeedDataSheet speeds;
    // Five entries, indexed from 0: 2 gives the third speed, 7 is clamped to index 4 and -3 to
    // index 0.
    speeds.speedSheet = {5, 6, 7, 8, 9};
    EXPECT_FLOAT_EQ(speeds.SpeedAt(2), 7);
    EXPECT_FLOAT_EQ(speeds.SpeedAt(7), 9);  // past the end: last entry
    EXPECT_FLOAT_EQ(speeds.SpeedAt(-3), 5);

    SPiderCanvusData badges;
    badges.canvasPosition = {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    // Unlike SpeedAt, this look-up counts from 1: number 1 is the first position, 31 is clamped to
    // the third, and 0 or below falls back to the first.
    EXPECT_FLOAT_EQ(badges.PositionFor(1).y, 1);
    EXPECT_FLOAT_EQ(badges.PositionFor(31).y, 3);
    EXPECT_FLOAT_EQ(badges.PositionFor(0).y, 1);
    EXPECT_FLOAT_EQ(badges.PositionFor(-5).y, 1);

    // An empty sheet has no entry to clamp to, so a look-up returns zero and logs an error, one
    // for each of the two calls.
    LogCapture log;
    EXPECT_FLOAT_EQ(SpeedDataSheet{}.SpeedAt(0), 0);
    EXPECT_FLOAT_EQ(SPiderCanvusData{}.PositionFor(3).y, 0);
    EXPECT_EQ(log.count(LogLevel::Error), 2);
}

TEST(LevelNumberText, LeadingZeroBelowTen) {
    EXPECT_EQ(LevelNumberText(1), "01");
    EXPECT_EQ(LevelNumberText(9), "09");
    EXPECT_EQ(LevelNumberText(10), "10");
    EXPECT_EQ(LevelNumberText(31), "31");
}
