/*
 * Exercises the key-value store behind PlayerPrefs against real files in a temporary folder. Most
 * tests set entries, call Save, then close and reopen the store so that what they read must have
 * come from disk. Others plant damaged files or block paths beforehand and check the log, the
 * surviving files and the return value of Save. The store is global state shared by the tests, so
 * the fixture opens it on a clean folder before a test and closes it afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/application.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {
// Fixture that gives a test an empty folder with the store already opened on a prefs.json that
// does not exist yet. Member order matters: file is built from dir, so dir has to be declared
// first.
struct PrefsTest : ::testing::Test {
    fs::path dir = testing_support::UniqueTempDir("critter-prefs-test");
    std::string file = (dir / "prefs.json").string();

    void SetUp() override {
        // Clears leftovers first, since a stale prefs.json or .corrupt copy would change what Open
        // finds and which names are free.
        fs::remove_all(dir);
        fs::create_directories(dir);
        PlayerPrefs::Open(file);
    }
    void TearDown() override {
        // Closes before the folder goes, and restores the application settings because one test
        // redirects the persistent data path, which would otherwise leak into later tests.
        PlayerPrefs::Close();
        ResetApplicationSettings();
        fs::remove_all(dir);
    }
    // The stream is a temporary that is destroyed at the end of the statement, so the text is
    // flushed and the file closed before the caller's next step. Binary mode keeps the bytes
    // exactly as given.
    void Write(const std::string& text, const fs::path& path) { std::ofstream(path, std::ios::binary) << text; }
    void Write(const std::string& text) { Write(text, file); }
    // Returns the raw bytes, so comparisons also cover whitespace and the final newline. A file
    // that cannot be opened reads as an empty string.
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Stands in for a program restart. Close does not save, so entries set since the last
    // successful Save are lost here, and several tests rely on that.
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
    }
};
}  // namespace

TEST_F(PrefsTest, EntriesSurviveARestart) {
    PlayerPrefs::SetInt("Coins", 1250);
    PlayerPrefs::SetFloat("Volume", 0.1f);
    PlayerPrefs::SetString("Name", "Critter \"one\" \xC3\xA9");
    PlayerPrefs::SetInt("Level", -7);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1250);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);  // exact, not merely close
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Critter \"one\" \xC3\xA9");
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), -7);
    EXPECT_FALSE(PlayerPrefs::HasKey("Missing"));
    EXPECT_EQ(PlayerPrefs::FilePath(), file);
}

TEST_F(PrefsTest, AFolderTakenAwayBetweenSavesIsMadeAgain) {
    const fs::path nested = dir / "deeper" / "prefs.json";
    PlayerPrefs::Close();
    PlayerPrefs::Open(nested.string());
    PlayerPrefs::SetInt("Coins", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Removes the folder after a successful save while the store is still open, so the second Save
    // cannot rely on it having been created earlier.
    fs::remove_all(dir / "deeper");
    PlayerPrefs::SetInt("Coins", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    PlayerPrefs::Open(nested.string());
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 2);
}

TEST_F(PrefsTest, UnsavedChangesAreNotWritten) {
    PlayerPrefs::SetInt("Coins", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("Coins", 2);
    // The value 2 exists only in memory, so reopening must bring back the 1 that was saved.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);
}

TEST_F(PrefsTest, AbsentFileStartsEmptyWithoutComplaint) {
    // The fixture already opened its own file. It is closed before the log capture begins, so only
    // the opening of the absent path is examined.
    PlayerPrefs::Close();
    LogCapture log;
    PlayerPrefs::Open((dir / "sub" / "prefs.json").string());
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    EXPECT_TRUE(log.lines().empty());
    PlayerPrefs::SetInt("Coins", 3);
    EXPECT_TRUE(PlayerPrefs::Save());  // creates the missing folder
    EXPECT_TRUE(fs::exists(dir / "sub" / "prefs.json"));
}

// An entry has one type at a time and getters do not convert. "Speed" holds 2.0 as a float, yet
// GetInt returns the caller's default of -1 rather than 2, and the text "5" is not parsed as a
// number.
TEST_F(PrefsTest, TypesAreKeptApart) {
    PlayerPrefs::SetFloat("Speed", 2.0f);
    PlayerPrefs::SetInt("Count", 3);
    PlayerPrefs::SetString("Text", "5");
    // Reading as another type gives the default, as the engine does.
    EXPECT_EQ(PlayerPrefs::GetInt("Speed", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("Count", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("Text", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Count", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("Nothing", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetFloat("Nothing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("Nothing"), "");
    // Setting as another type replaces the entry.
    PlayerPrefs::SetInt("Speed", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Speed"), 4);
    EXPECT_EQ(PlayerPrefs::GetFloat("Speed", -1.0f), -1.0f);
    // Types survive the file: a float that is a whole number stays a float.
    PlayerPrefs::SetFloat("Whole", 3.0f);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetFloat("Whole"), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("Whole", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("Speed"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("Text"), "5");
}

TEST_F(PrefsTest, ExtremeValuesRoundTrip) {
    PlayerPrefs::SetInt("Max", 2147483647);
    // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so the minimum
    // cannot be spelled as one negated int literal.
    PlayerPrefs::SetInt("Min", -2147483647 - 1);
    PlayerPrefs::SetFloat("Big", 3.4028235e38f);
    // Rounds to the smallest positive subnormal float, so a writer with too few digits or a reader
    // that flushes tiny values to zero would fail the exact comparison below.
    PlayerPrefs::SetFloat("Tiny", 1e-45f);
    PlayerPrefs::SetString("Empty", "");
    PlayerPrefs::SetString("", "empty key");
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Max"), 2147483647);
    EXPECT_EQ(PlayerPrefs::GetInt("Min"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("Big"), 3.4028235e38f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Tiny"), 1e-45f);
    // An empty value is still an entry. HasKey is what tells it apart from a missing key, as
    // GetString gives an empty string for both.
    EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
}

TEST_F(PrefsTest, NonFiniteFloatIsRefusedSoTheFileStaysReadable) {
    PlayerPrefs::SetFloat("Speed", 1.5f);
    LogCapture log;
    // JSON has no notation for NaN or infinity. The setter refuses them with one warning each: an
    // existing entry keeps its old value of 1.5, and a new key is not created.
    PlayerPrefs::SetFloat("Speed", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("Other", std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("Speed"), 1.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("Other"));
}

TEST_F(PrefsTest, InvalidUtf8StringDoesNotBreakSaving) {
    // The byte 0xFF never occurs in valid UTF-8. The check is that one such string neither stops
    // the save nor makes the file unreadable on reopening; the exact text that comes back is not
    // asserted.
    PlayerPrefs::SetString("Name", "bad \xFF byte");
    PlayerPrefs::SetInt("Coins", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    LogCapture log;
    Reopen();
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
    EXPECT_TRUE(PlayerPrefs::HasKey("Name"));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("A", 1);
    PlayerPrefs::SetFloat("B", 2.0f);
    PlayerPrefs::SetString("C", "3");
    PlayerPrefs::DeleteKey("A");
    // Deleting a key that was never set is allowed and leaves the others alone.
    PlayerPrefs::DeleteKey("Absent");
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));
    EXPECT_TRUE(PlayerPrefs::HasKey("B"));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("B"));
    EXPECT_FALSE(PlayerPrefs::HasKey("C"));
    // Saves the emptied store, since otherwise the reopen would bring back "B" and "C" from the
    // earlier save.
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("B"));
    EXPECT_FALSE(PlayerPrefs::HasKey("C"));
}

// The file holds each key once, under the type it was last set as, whatever came before it in
// memory or in the file it was opened from.
TEST_F(PrefsTest, TheFileHoldsEachKeyOnceUnderItsLastType) {
    // Seeds the file directly so that the edits below act on loaded entries: "Old" changes from
    // int to string, "Gone" is removed, and "Kept" must come through untouched.
    Write(R"({"ints": {"Old": 1, "Gone": 2}, "floats": {"Kept": 0.5}, "strings": {}})");
    Reopen();
    PlayerPrefs::SetString("Old", "now a text");
    PlayerPrefs::DeleteKey("Gone");
    PlayerPrefs::SetInt("A", 1);
    // Retyping within memory: "A" was an int a line ago and must now appear under floats alone.
    PlayerPrefs::SetFloat("A", 2.5f);
    PlayerPrefs::SetInt("B", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The layout is fixed: sections and keys in sorted order, two-space indentation and a trailing
    // newline. "floats" therefore precedes "ints" whatever order the entries were set in.
    const std::string expected =
        "{\n  \"floats\": {\n    \"A\": 2.5,\n    \"Kept\": 0.5\n  },\n  \"ints\": {\n    \"B\": 3\n  },\n"
        "  \"strings\": {\n    \"Old\": \"now a text\"\n  }\n}\n";
    EXPECT_EQ(Read(file), expected);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("Only", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Read(file), "{\n  \"floats\": {},\n  \"ints\": {\n    \"Only\": 4\n  },\n  \"strings\": {}\n}\n");
}

// Each save writes what a full dump of the document would, byte for byte, however the entries
// came and went before it: changed in place, retyped, deleted, cleared, odd keys and values.
TEST_F(PrefsTest, EverySaveWritesTheDocumentsFullDump) {
    using json = nlohmann::json;
    // A reference model of the file, changed in step with the store by the helpers below. The
    // library's default object type sorts its keys, so the order of this initializer does not
    // affect the dump. Empty sections are listed because the file contains them too.
    json doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    // Removes the key from the three sections before a new value goes in, which mirrors the rule
    // that a key has one type.
    auto drop = [&](const std::string& key) {
        for (const char* section : {"ints", "floats", "strings"}) doc[section].erase(key);
    };
    auto setInt = [&](const std::string& key, int v) {
        drop(key);
        doc["ints"][key] = v;
        PlayerPrefs::SetInt(key, v);
    };
    auto setFloat = [&](const std::string& key, float v) {
        drop(key);
        // Widened to double because the model stores floating numbers that way. The expected text
        // therefore has the digits of the widened value: 0.1f appears as 0.10000000149011612, not
        // 0.1.
        doc["floats"][key] = static_cast<double>(v);
        PlayerPrefs::SetFloat(key, v);
    };
    auto setString = [&](const std::string& key, const std::string& v) {
        drop(key);
        doc["strings"][key] = v;
        PlayerPrefs::SetString(key, v);
    };
    // Saves, then compares the file with the model's dump. A failed ASSERT returns from this
    // lambda only, so the test itself carries on with its next step.
    auto saved = [&] {
        ASSERT_TRUE(PlayerPrefs::Save());
        // The replace handler substitutes U+FFFD for invalid UTF-8 bytes. With the library's
        // default strict handler the dump would throw on the "Bad" entry.
        EXPECT_EQ(Read(file), doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
    };
    saved();
    setInt("Coins", 0);
    saved();
    // Runs for 1, 14 and 27, so the saved number goes from 0 to 1000, 14000 and 27000. The same
    // entry is rewritten in place with text that grows in length.
    for (int coins = 1; coins < 40; coins += 13) {
        setInt("Coins", coins * 1000);
        saved();
    }
    setInt("Min", std::numeric_limits<int>::min());
    setInt("Max", std::numeric_limits<int>::max());
    setFloat("Volume", 0.1f);
    setFloat("Big", 3.4e38f);
    setFloat("Tiny", -1.0e-38f);
    // Negative zero keeps its sign in the dump, so a writer that treats it as plain zero would
    // differ here.
    setFloat("Zero", -0.0f);
    setString("Name", "Critter \"one\"\n\t\\ \xC3\xA9");
    setString("Bad", "bad \xFF byte");
    setString("key \xFE odd", "");
    setInt("AKeyLongerThanAShortStringHolds", 7);  // then shorter ones, quoted in the same place
    setString("", "empty key");
    saved();
    setFloat("Coins", 2.5f);  // retyped: it leaves the ints
    setString("Min", "now a text");
    PlayerPrefs::DeleteKey("Max");
    // DeleteKey touches the store only, so the model has to drop the key separately.
    drop("Max");
    saved();
    PlayerPrefs::DeleteAll();
    doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    saved();
    setString("Only", "one");
    saved();
    Reopen();  // entries read back from the file write it out the same
    // Updates model and store by hand instead of through setString. After the reopen, "Only" must
    // come from the loaded file and "Extra" from memory, and the save has to merge the two.
    doc["strings"]["Extra"] = "x";
    PlayerPrefs::SetString("Extra", "x");
    saved();
}

TEST_F(PrefsTest, CorruptFilesAreSetAsideAndTheStoreStartsEmpty) {
    // Covers broken syntax, wrong shapes and out-of-range numbers. 4294967296 is 2^32, which would
    // become 0 if cut to 32 bits; -2147483649 is one below the int minimum; 1e300 is far beyond
    // the largest float. A single bad entry is enough to reject the whole file. The texts contain
    // no zero bytes, so writing them as C strings loses nothing.
    const char* bad[] = {
        "garbage \x01\x02 not json",
        "",
        "[1, 2, 3]",
        "{\"ints\": {\"Coins\": 5}",                      // cut short
        "{\"ints\": [5]}",                                 // section of the wrong shape
        "{\"numbers\": {}}",                               // unknown section
        "{\"ints\": {\"Coins\": \"five\"}}",               // wrong value types
        "{\"ints\": {\"Coins\": 1.5}}",
        "{\"ints\": {\"Coins\": 4294967296}}",
        "{\"ints\": {\"Coins\": 18446744073709551615}}",
        "{\"ints\": {\"Coins\": -2147483649}}",
        "{\"floats\": {\"Speed\": \"fast\"}}",
        "{\"floats\": {\"Speed\": 1e300}}",
        "{\"floats\": {\"Speed\": null}}",
        "{\"strings\": {\"Name\": 7}}",
        "{\"ints\": {\"K\": 1}, \"strings\": {\"K\": \"x\"}}",  // one key, two types
    };
    for (const char* text : bad) {
        PlayerPrefs::Close();
        // Starts each case in an empty folder. A .corrupt copy left by the previous case would
        // push the new one to a numbered name and break the check below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write(text);
        LogCapture log;
        PlayerPrefs::Open(file);
        EXPECT_TRUE(log.contains(LogLevel::Error, file)) << text;
        // Holds even for the cut-short text, where "Coins": 5 is readable before the break: no
        // partial content is kept.
        EXPECT_FALSE(PlayerPrefs::HasKey("Coins")) << text;
        // The bad file is moved rather than copied: its old name is free, and the same bytes are
        // found under the .corrupt name.
        EXPECT_FALSE(fs::exists(file)) << text;
        EXPECT_EQ(Read(file + ".corrupt"), text);
        // The store works normally afterwards.
        PlayerPrefs::SetInt("Coins", 9);
        EXPECT_TRUE(PlayerPrefs::Save());
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 9) << text;
    }
}

// With .corrupt and .corrupt.1 taken, the next free name is .corrupt.2. The log names that file,
// so the user can find the copy.
TEST_F(PrefsTest, EarlierCorruptCopiesAreNotOverwritten) {
    Write("first");
    Write("kept one", file + ".corrupt");
    Write("kept two", file + ".corrupt.1");
    LogCapture log;
    Reopen();
    EXPECT_EQ(Read(file + ".corrupt"), "kept one");
    EXPECT_EQ(Read(file + ".corrupt.1"), "kept two");
    EXPECT_EQ(Read(file + ".corrupt.2"), "first");
    EXPECT_TRUE(log.contains(LogLevel::Error, file + ".corrupt.2"));
}

TEST_F(PrefsTest, UnreadableFileIsTreatedAsCorrupt) {
    fs::create_directories(file);  // a folder where the file should be
    LogCapture log;
    Reopen();
    EXPECT_TRUE(log.contains(LogLevel::Error, file));
    // The folder is set aside under the .corrupt name just as a file would be, which clears the
    // path for the save that follows.
    EXPECT_TRUE(fs::is_directory(file + ".corrupt"));
    PlayerPrefs::SetInt("Coins", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PrefsTest, InterruptedWriteLeavesTheOldFileIntact) {
    PlayerPrefs::SetInt("Coins", 100);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Snapshot of the good file, compared byte for byte after the failed save.
    const std::string before = Read(file);

    // A crash mid-write leaves a half-written temporary file behind; it is ignored and replaced.
    Write("{\"ints\": {\"Coi", file + ".tmp");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100);

    // The temporary file cannot be created: the save fails loudly and the old file stays.
    fs::remove(file + ".tmp");
    // A folder at the temporary path prevents a file from being opened there for writing, so the
    // save fails before it reaches the real file.
    fs::create_directories(file + ".tmp");
    PlayerPrefs::SetInt("Coins", 200);
    {
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(log.contains(LogLevel::Error, "save failed"));
    }
    EXPECT_EQ(Read(file), before);
    // Discards the unsaved 200 from memory, so the 100 read next proves what is on disk.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100);

    // Once the way is clear the next save goes through.
    fs::remove_all(file + ".tmp");
    PlayerPrefs::SetInt("Coins", 300);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 300);
}

TEST_F(PrefsTest, FailedRenameIsReportedAndLeavesNoTemporaryFile) {
    // A non-empty folder at the target path makes the final rename fail.
    PlayerPrefs::Close();
    fs::create_directories(dir / "target" / "prefs.json" / "inside");
    const std::string target = (dir / "target" / "prefs.json").string();
    {
        // This capture ends with the block, so the error logged while setting the folder aside
        // cannot satisfy the "save failed" check further down.
        LogCapture log;
        PlayerPrefs::Open(target);
    }
    // Opening set the folder aside; put a real file-shaped obstacle back for the rename.
    fs::create_directories(dir / "target" / "prefs.json" / "inside");
    PlayerPrefs::SetInt("Coins", 1);
    LogCapture log;
    // Here the temporary file can be written and only the last step fails. Save must report that,
    // leave the obstacle in place and remove its temporary file.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.contains(LogLevel::Error, "save failed"));
    EXPECT_TRUE(fs::is_directory(dir / "target" / "prefs.json" / "inside"));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST_F(PrefsTest, WithoutOpenTheDefaultFileInTheDataFolderIsUsed) {
    PlayerPrefs::Close();
    // Set while the store is closed, so that the default path is worked out from this folder.
    Application::SetPersistentDataPath((dir / "data").string());
    EXPECT_EQ(PlayerPrefs::FilePath(), (dir / "data" / "prefs.json").string());
    PlayerPrefs::SetInt("Coins", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.json"));
    PlayerPrefs::Close();
    // No Open is called after Close: the read itself loads the default file again, and the 4 comes
    // from disk.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 4);
}
