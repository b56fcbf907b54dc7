/*
 * Checks replacing a file by way of a ".tmp" file beside it and a rename, the in-place shortcut
 * for a scratch folder, and the probe for a writable folder. Replace and CheckWritableFolder
 * return the reason for a failure, so a false result means success. The failure and flush counts
 * outlive a single test, so they are compared with a value read just before the call.
 */
#include "platform/durable_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include "support/temp_dir.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DurableFile : public ::testing::Test {
protected:
    fs::path dir = testing_support::UniqueTempDir("critter-durable");
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string file = (dir / "save.json").string();
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const fs::path& path) {
        // Binary mode keeps line endings as stored. A file that cannot be opened reads as empty
        // text, not as an error.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(DurableFile, ReplaceWritesTheWholeTextAndLeavesNoTemporaryFile) {
    EXPECT_FALSE(durable_file::Replace(file, "first"));
    // The second call covers a target that already exists.
    EXPECT_FALSE(durable_file::Replace(file, "second, longer"));
    EXPECT_EQ(Read(file), "second, longer");
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(DurableFile, AFailedReplaceKeepsTheOldFileSaysWhyAndIsCounted) {
    ASSERT_FALSE(durable_file::Replace(file, "kept"));
    fs::create_directory(file + ".tmp");  // the temporary file cannot be made
    const int before = durable_file::FailedWrites();
    auto why = durable_file::Replace(file, "lost");
    ASSERT_TRUE(why);
    EXPECT_NE(why->find(file + ".tmp"), std::string::npos) << *why;
    EXPECT_EQ(durable_file::FailedWrites(), before + 1);
    EXPECT_EQ(Read(file), "kept");
    fs::remove(file + ".tmp");

    fs::create_directory(dir / "folder.json");  // the rename over a folder fails
    // Here the temporary file can be written and only the last step fails, so this path has
    // something to clean up, unlike the one above.
    why = durable_file::Replace((dir / "folder.json").string(), "x");
    ASSERT_TRUE(why);
    EXPECT_EQ(durable_file::FailedWrites(), before + 2);
    EXPECT_FALSE(fs::exists(dir / "folder.json.tmp")) << "the temporary file is removed";
}

// A file in the scratch folder is written over in place, with no flush, however its path spells
// the folder; a file beside it, outside the folder, still gets the durable replace.
TEST_F(DurableFile, TheScratchFolderIsKnownHoweverThePathSpellsIt) {
    fs::create_directories(dir / "scratch");
    durable_file::SetScratchFolder((dir / "scratch").string());
    // Joining paths with / does not normalise them, so the "." part reaches Replace as written, as
    // does the doubled slash.
    for (const std::string& path : {(dir / "scratch" / "a.json").string(), (dir / "scratch").string() + "//b.json",
                                    (dir / "scratch" / "." / "c.json").string()}) {
        // The text would read the same after either kind of write; only an unchanged flush count
        // shows that the file was written in place.
        const int flushes = durable_file::Flushes();
        EXPECT_FALSE(durable_file::Replace(path, "in place")) << path;
        EXPECT_EQ(Read(path), "in place") << path;
        EXPECT_EQ(durable_file::Flushes(), flushes) << path;
    }
    const int flushes = durable_file::Flushes();
    EXPECT_FALSE(durable_file::Replace(file, "kept"));
    EXPECT_EQ(Read(file), "kept");
    EXPECT_EQ(durable_file::Flushes(), flushes + 1);
    // The setting is held outside the fixture, and TearDown only deletes files, so it has to be
    // changed here before another test runs.
    durable_file::SetScratchFolder("");
}

TEST_F(DurableFile, CheckWritableFolderMakesTheFolderAndRefusesAFile) {
    // Neither a nor b exists yet, so both levels have to be made.
    EXPECT_FALSE(durable_file::CheckWritableFolder((dir / "a" / "b").string()));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    EXPECT_TRUE(fs::is_empty(dir / "a" / "b")) << "the probe is removed";
    std::ofstream(dir / "plain") << "x";
    auto file = durable_file::CheckWritableFolder((dir / "plain").string());
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("is not a folder"), std::string::npos) << *file;
    // The parent is a plain file, so the folder cannot be made at all. That gives a different
    // reason from a path that is itself a file.
    auto below = durable_file::CheckWritableFolder((dir / "plain" / "below").string());
    ASSERT_TRUE(below);
    EXPECT_NE(below->find("cannot create"), std::string::npos) << *below;
}

}  // namespace
