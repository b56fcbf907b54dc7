// The window's options on the shared command line, and where the game finds its content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "args.hpp"
#include "content_dir.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

// Checks how ParseArgs turns command-line words into a command and window options, and how
// FindContentDir settles on a folder holding the game's content. Both report failure through an
// error beside their result, so the tests read that as well as the values. The folder tests touch
// the real file system, one of them in a temporary folder it fills step by step.
TEST(WindowArgs, NoCommandOrWindowOpensThePersonsGame) {
    for (auto argv : std::vector<std::vector<std::string>>{{}, {"window"}, {"--window-scale", "0.5"}}) {
        const ParseResult r = ParseArgs(argv);
        ASSERT_FALSE(r.error) << *r.error;
        EXPECT_EQ(r.args.command, "window");
        EXPECT_TRUE(r.args.wantsWindow());
    }
    EXPECT_FALSE(ParseArgs({"play"}).args.wantsWindow());
    EXPECT_TRUE(ParseArgs({"play", "--window"}).args.wantsWindow());
}

TEST(WindowArgs, WindowOptionsAreReadAndChecked) {
    const ParseResult ok = ParseArgs({"play", "--window", "--window-scale", "0.25", "--screenshot", "a b.png",
                                      "--screenshot-frame", "30", "--frames", "90", "--content-dir", "c"});
    ASSERT_FALSE(ok.error) << *ok.error;
    EXPECT_FLOAT_EQ(ok.args.windowScale, 0.25f);
    EXPECT_EQ(ok.args.screenshot, "a b.png");
    EXPECT_EQ(ok.args.screenshotFrame, 30);
    EXPECT_EQ(ok.args.frames, 90);
    EXPECT_EQ(ok.args.contentDir, "c");
    // Headless play takes no window options; critter-run-window shows play in a window.
    EXPECT_TRUE(ParseArgs({"play", "--screenshot", "x.png"}).error);
    EXPECT_TRUE(ParseArgs({"play", "--frames", "3"}).error);
    EXPECT_FALSE(ParseArgs({"play", "--screenshot", "x.png"}, true).error);
    // Numbers must be whole words of plain digits: "+5" and " 5" are refused, and 99999999999 is
    // beyond a 32-bit int. A frame for the screenshot is refused here without the screenshot path
    // that went with it above.
    for (auto bad : std::vector<std::vector<std::string>>{
             {"--window-scale", "0"}, {"--window-scale", "9"}, {"--window-scale", "0.5x"}, {"--window-scale"},
             {"--frames", "0"}, {"--frames", "+5"}, {"--frames", " 5"}, {"--frames", "99999999999"},
             {"--screenshot-frame", "3"}, {"--screenshot", ""}, {"--content-dir", ""}, {"sing"}}) {
        EXPECT_TRUE(ParseArgs(bad).error) << bad.front() << " " << (bad.size() > 1 ? bad[1] : "");
    }
}

TEST(ContentDir, AskedFolderMustHoldContent) {
    // Unique per process: other checkouts may run the same tests at the same time.
    const fs::path dir = testing_support::UniqueTempDir("critter_content_lookup");
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    ContentLookup none = FindContentDir(dir.string());
    EXPECT_TRUE(none.dir.empty());
    EXPECT_NE(none.error.find("data/ad_setting.json"), std::string::npos) << none.error;
    // An empty JSON object is enough: the same folder, refused a moment ago, is now accepted
    // because the named file exists.
    std::ofstream(dir / "data" / "ad_setting.json") << "{}";
    EXPECT_EQ(FindContentDir(dir.string()).dir, dir.string());
    fs::remove_all(dir);
}

TEST(ContentDir, WithoutAnInstallTheBuildTreeServes) {
    const ContentLookup found = FindContentDir("");
    // This has to stop the test when nothing was found: joined to an empty folder, the path below
    // would be looked up relative to the working folder.
    ASSERT_FALSE(found.dir.empty()) << found.error;
    EXPECT_TRUE(fs::exists(fs::path(found.dir) / "levels" / "levels.json"));
}
