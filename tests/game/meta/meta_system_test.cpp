/*
 * Runs the castle progress record through its whole life on real files in the host's data folder:
 * hashing, saving, loading, checking and starting over. A test either changes the record behind
 * MetaData::Instance() and saves it, or writes text straight to MetaSystem::GetSavePath(). It then
 * drops the shared record, because a file is read only when Instance() finds none in memory. Log
 * captures are opened just before the load or save being checked, so earlier messages do not
 * count. Results are also read back from disk as raw text or parsed JSON, without going through
 * the loader.
 */
#include "game/meta/meta_system.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/application.hpp"
#include "platform/durable_file.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"

namespace fs = std::filesystem;
using platform::LogLevel;

namespace {

// Binary mode keeps the bytes as they are on disk, so two reads compare equal only if the file is
// byte for byte the same. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the former content. The stream closes on return, so the text is on disk before the
// caller triggers a load.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Each test is a fresh installation: a new data folder and no record read yet.
class MetaSaveFile : public ::testing::Test {
protected:
    // The shared record outlives a single test, so it is dropped both before and after each one.
    // The `host` member exists before SetUp and lasts until after TearDown, so both calls run
    // while it is alive.
    void SetUp() override { MetaData::ForgetInstance(); }
    void TearDown() override {
        // The editor flag is global and switches hash checking off. If it stayed set, tamper tests
        // that run later would load their files unchecked.
        MetaData::ForgetInstance();
        platform::Application::isEditor = false;
    }
    // The game restarting: the next read loads the file.
    static std::shared_ptr<MetaData> Restart() {
        // Only the shared reference goes away. A test that still holds the old shared_ptr keeps
        // its old record, separate from the one returned here.
        MetaData::ForgetInstance();
        return MetaData::Instance();
    }
    // A file with these values and the hash the game would write for them.
    static std::string SignedFile(int building, int segment, float fill) {
        MetaData r;
        r.CurrentMetaObject = building;
        r.CurrentFillObject = segment;
        r.FillAmount = fill;
        // The hash is taken over a copy whose own hash member is empty and is stored in the record
        // afterwards. Serialising `r` before this line would give a file without its signature.
        r.HashOfSaveData = MetaSystem::HashGenerator(MetaSystem::ToJSON(r.CreateSaveObject()));
        return MetaSystem::ToJSON(r);
    }
    platform::Host host;
};

TEST_F(MetaSaveFile, HashIsLowercaseHexSha256OfTheText) {
    // The expected digests are the well-known SHA-256 results for these inputs, so the test does
    // not depend on the code it checks.
    EXPECT_EQ(MetaSystem::HashGenerator("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(MetaSystem::HashGenerator(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(MetaSaveFile, FirstReadWritesABlankSignedFileInDeclarationOrder) {
    const std::string path = MetaSystem::GetSavePath();
    EXPECT_EQ(fs::path(path), fs::path(platform::Application::persistentDataPath()) / "MetaCastle.json");
    // Stops here if a file is already present, since Instance() would then load it and the blank
    // values below would prove nothing.
    ASSERT_FALSE(fs::exists(path));

    auto record = MetaData::Instance();
    EXPECT_EQ(record->CurrentMetaObject, 0);
    EXPECT_EQ(record->CurrentFillObject, 0);
    EXPECT_EQ(record->FillAmount, 0.0f);
    ASSERT_TRUE(fs::exists(path));

    const std::string text = ReadText(path);
    // ordered_json keeps members in the order of the file. The plain json type sorts them by key,
    // which would hide the order being tested.
    auto j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"CurrentMetaObject", "CurrentFillObject", "FillAmount", "HashOfSaveData"}));
    EXPECT_NE(text.find('\n'), std::string::npos) << "indented, one member per line";

    const std::string hash = j["HashOfSaveData"];
    EXPECT_EQ(hash.size(), 64u);
    // The stored hash covers the record serialised without its hash, so it can be computed again
    // from the record in memory.
    EXPECT_EQ(hash, MetaSystem::HashGenerator(MetaSystem::SaveObjectAsJSON()));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(MetaSaveFile, HashingCopyCarriesValuesButNoHash) {
    auto record = MetaData::Instance();
    record->CurrentMetaObject = 2;
    record->HashOfSaveData = "something";
    // If the copy kept the old hash, each new hash would depend on the one before it and a reload
    // could not reproduce it.
    MetaData copy = record->CreateSaveObject();
    EXPECT_EQ(copy.CurrentMetaObject, 2);
    EXPECT_TRUE(copy.HashOfSaveData.empty());
    // Copy construction drops the hash as well, so a copied MetaData is not a full duplicate of
    // its source.
    MetaData constructed(*record);
    EXPECT_TRUE(constructed.HashOfSaveData.empty());
}

TEST_F(MetaSaveFile, SavedProgressComesBackVerifiedAndUntouched) {
    auto record = MetaData::Instance();
    record->CurrentMetaObject = 1;
    record->CurrentFillObject = 2;
    record->FillAmount = 0.37f;
    MetaSystem::SaveProgress();
    const std::string written = ReadText(MetaSystem::GetSavePath());
    // Taken before the reload, because equal text alone would not reveal a rewrite with the same
    // bytes.
    const auto stamp = fs::last_write_time(MetaSystem::GetSavePath());

    platform::LogCapture log;
    auto loaded = Restart();
    EXPECT_EQ(loaded->CurrentMetaObject, 1);
    EXPECT_EQ(loaded->CurrentFillObject, 2);
    // Compared exactly on purpose: the hash is recomputed from the loaded value, so a float that
    // came back slightly different could fail the check.
    EXPECT_EQ(loaded->FillAmount, 0.37f);
    EXPECT_FALSE(log.contains("Tampering"));
    EXPECT_EQ(ReadText(MetaSystem::GetSavePath()), written);
    EXPECT_EQ(fs::last_write_time(MetaSystem::GetSavePath()), stamp) << "an untouched file is not rewritten";
}

TEST_F(MetaSaveFile, FloatsSurviveWriteReadWrite) {
    // Values such as 0.3f and 1/3 have no exact binary form, and 0.9999993f lies just below 1, so
    // printing too few digits would change them.
    for (float f : {0.0f, 1.0f, 0.01f, 0.3f, 0.9999993f, 1.0f / 3.0f, 0.123456789f}) {
        // Dropping the record and deleting the file makes each pass start blank, with nothing left
        // from the previous value.
        MetaData::ForgetInstance();
        MetaSystem::DeleteProgress();
        MetaData::Instance()->FillAmount = f;
        MetaSystem::SaveProgress();
        const std::string first = ReadText(MetaSystem::GetSavePath());
        EXPECT_EQ(Restart()->FillAmount, f);
        // Saves the record that Restart() has just loaded. The text, hash included, matches the
        // first only if the printed number is stable.
        MetaSystem::SaveProgress();
        EXPECT_EQ(ReadText(MetaSystem::GetSavePath()), first) << f;
    }
}

TEST_F(MetaSaveFile, WhitespaceAndMemberOrderDoNotMatter) {
    MetaData signedRecord;
    signedRecord.CurrentMetaObject = 2;
    signedRecord.CurrentFillObject = 1;
    signedRecord.FillAmount = 0.5f;
    const std::string hash = MetaSystem::HashGenerator(MetaSystem::ToJSON(signedRecord.CreateSaveObject()));
    // The text is laid out unlike the game's own output, while the hash comes from the game's
    // serialisation. It can match only if the loader hashes the values it read and not the raw
    // bytes, which also leaves the unknown member out.
    WriteText(MetaSystem::GetSavePath(), "{\"HashOfSaveData\":\"" + hash +
                                             "\",\n\n  \"FillAmount\":  0.5, \"CurrentFillObject\":1,"
                                             "\t\"CurrentMetaObject\" : 2, \"Unknown\": [1, 2]}");
    platform::LogCapture log;
    auto loaded = MetaData::Instance();
    EXPECT_FALSE(log.contains("Tampering"));
    EXPECT_EQ(loaded->CurrentMetaObject, 2);
    EXPECT_EQ(loaded->CurrentFillObject, 1);
    EXPECT_EQ(loaded->FillAmount, 0.5f);
}

// Every change to a signed file starts the castle over: the tamper line, a blank record and a
// fresh blank file.
TEST_F(MetaSaveFile, TamperedFilesResetAndReplaceTheFile) {
    const std::string good = SignedFile(1, 2, 0.25f);
    const std::string goodHash = nlohmann::json::parse(good)["HashOfSaveData"];
    // Parses the good file anew on each call, so every case differs from it by one change and the
    // cases do not add up.
    auto edit = [&](auto change) {
        auto j = nlohmann::ordered_json::parse(good);
        change(j);
        return j.dump(4);
    };
    struct Case {
        const char* what;
        std::string text;
        // The hash exactly as the file holds it, which the tamper line quotes; empty when the
        // member was removed.
        std::string loadedHashInLog;
    };
    std::string upper = goodHash;
    // The cast matters because toupper has undefined behaviour for negative char values other than
    // EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The first three cases change a value under the old hash, such as fill 0.25 to 0.26. The
    // other three change the hash over untouched values; the uppercase one shows that the
    // comparison is case-sensitive.
    const std::vector<Case> cases = {
        {"changed building", edit([](auto& j) { j["CurrentMetaObject"] = 2; }), goodHash},
        {"changed segment", edit([](auto& j) { j["CurrentFillObject"] = 0; }), goodHash},
        {"changed fill", edit([](auto& j) { j["FillAmount"] = 0.26; }), goodHash},
        {"changed hash", edit([](auto& j) { j["HashOfSaveData"] = std::string(64, '0'); }), std::string(64, '0')},
        {"removed hash", edit([](auto& j) { j.erase("HashOfSaveData"); }), ""},
        {"uppercase hash", edit([&](auto& j) { j["HashOfSaveData"] = upper; }), upper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, Instance() would return the record left by the previous case and never
        // read the new text.
        MetaData::ForgetInstance();
        WriteText(MetaSystem::GetSavePath(), c.text);
        platform::LogCapture log;
        auto record = MetaData::Instance();

        MetaData blank;
        const std::string blankHash = MetaSystem::HashGenerator(MetaSystem::ToJSON(blank));
        std::string computed;
        {
            // Rebuilds the hash the loader should arrive at, from the values in the edited file.
            // For "changed building" that is the hash of 2, 2, 0.25; for the cases that change
            // only the hash it equals goodHash.
            MetaData loaded;
            auto j = nlohmann::json::parse(c.text);
            loaded.CurrentMetaObject = j["CurrentMetaObject"];
            loaded.CurrentFillObject = j["CurrentFillObject"];
            loaded.FillAmount = j["FillAmount"];
            computed = MetaSystem::HashGenerator(MetaSystem::ToJSON(loaded));
        }
        EXPECT_TRUE(log.contains(LogLevel::Info, "Tampering of Meta Castle Data occured! Hash calculated '" + computed +
                                                     "' does not match Hash in SaveFile '" + c.loadedHashInLog + "'!"));
        EXPECT_EQ(record->CurrentMetaObject, 0);
        EXPECT_EQ(record->CurrentFillObject, 0);
        EXPECT_EQ(record->FillAmount, 0.0f);
        auto file = nlohmann::json::parse(ReadText(MetaSystem::GetSavePath()));
        EXPECT_EQ(file["CurrentMetaObject"], 0);
        EXPECT_EQ(file["HashOfSaveData"], blankHash);
        EXPECT_EQ(Restart()->CurrentMetaObject, 0) << "the fresh file verifies";
    }
}

TEST_F(MetaSaveFile, TamperSwapsInANewRecordAndOldHoldersKeepAStaleCopy) {
    // Holding this pointer keeps the old record alive, so its address cannot be reused and the
    // comparison below is meaningful.
    auto before = MetaData::Instance();
    WriteText(MetaSystem::GetSavePath(), "{\"CurrentMetaObject\": 3, \"HashOfSaveData\": \"x\"}");
    auto after = Restart();
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ(after->CurrentMetaObject, 0);
    // Called through a stale holder, yet it replaces the current shared record, so `after` is out
    // of date from here on.
    before->Reset();
    EXPECT_NE(MetaData::Instance().get(), after.get()) << "Reset makes a new blank record current";
}

TEST_F(MetaSaveFile, EditorUsesTheFileWithoutVerifying) {
    WriteText(MetaSystem::GetSavePath(), "{\"CurrentMetaObject\": 2, \"FillAmount\": 0.5, \"HashOfSaveData\": \"bogus\"}");
    const std::string before = ReadText(MetaSystem::GetSavePath());
    // Must be set before Instance(), because the flag is consulted while the file loads.
    platform::Application::isEditor = true;
    platform::LogCapture log;
    auto record = MetaData::Instance();
    EXPECT_EQ(record->CurrentMetaObject, 2);
    EXPECT_EQ(record->CurrentFillObject, 0) << "absent members keep their blank values";
    EXPECT_EQ(record->FillAmount, 0.5f);
    // The mismatching hash stays in the record as read; loading does not compute a new one.
    EXPECT_EQ(record->HashOfSaveData, "bogus");
    EXPECT_FALSE(log.contains("Tampering"));
    EXPECT_EQ(ReadText(MetaSystem::GetSavePath()), before) << "not rewritten";
}

// Files the game cannot use are errors in the log and start the castle over, like a tampered one.
TEST_F(MetaSaveFile, UnusableFilesStartOverWithAnError) {
    // The numeric limits are each passed separately: 3000000000 is above 2147483647, the largest
    // 32-bit int; 1e39 fits a double but not a float, which ends near 3.4e38; 1e400 is beyond a
    // double too, which ends near 1.8e308.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{\"CurrentMetaObject\": 1,"},
        {"empty", ""},
        {"an array", "[1, 2, 3]"},
        {"building as text", "{\"CurrentMetaObject\": \"1\"}"},
        {"segment as a fraction", "{\"CurrentFillObject\": 1.5}"},
        {"fill as text", "{\"FillAmount\": \"0.5\"}"},
        {"hash as a number", "{\"HashOfSaveData\": 12}"},
        {"building too large", "{\"CurrentMetaObject\": 3000000000}"},
        {"fill past float range", "{\"FillAmount\": 1e39}"},
        {"fill past double range", "{\"FillAmount\": 1e400}"},
        {"nested far too deep", std::string(5000, '[') + std::string(5000, ']')},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        MetaData::ForgetInstance();
        WriteText(MetaSystem::GetSavePath(), text);
        platform::LogCapture log;
        auto record = MetaData::Instance();
        // Exactly one error: replacing the record and writing the blank file must not log further
        // ones.
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_TRUE(log.contains(LogLevel::Error, "starts over"));
        EXPECT_EQ(record->CurrentMetaObject, 0);
        EXPECT_EQ(record->FillAmount, 0.0f);
        log.clear();
        EXPECT_EQ(Restart()->CurrentMetaObject, 0);
        EXPECT_EQ(log.count(LogLevel::Error), 0) << "a fresh, valid file replaced it";
    }
}

// A fill past float range once read as infinity, and a hash taken over that infinity matched.
TEST_F(MetaSaveFile, ANonFiniteFillIsRefusedEvenWhenItsHashMatches) {
    MetaData inf;
    inf.FillAmount = std::numeric_limits<float>::infinity();
    const std::string hash = MetaSystem::HashGenerator(MetaSystem::ToJSON(inf.CreateSaveObject()));
    WriteText(MetaSystem::GetSavePath(), "{\"CurrentMetaObject\": 0, \"CurrentFillObject\": 0, \"FillAmount\": 1e39, "
                                         "\"HashOfSaveData\": \"" + hash + "\"}");
    platform::LogCapture log;
    auto record = MetaData::Instance();
    // The hash is right for an infinite fill, so comparing hashes would let this file through. The
    // error naming the member shows that the number itself was refused.
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"FillAmount\" is not a finite number"));
    EXPECT_EQ(record->FillAmount, 0.0f);
    EXPECT_EQ(Restart()->FillAmount, 0.0f) << "the refused record was replaced by a blank, finite one";
}

TEST_F(MetaSaveFile, AFailedSaveKeepsThePreviousFile) {
    // Saved as in a player's folder, through a side file, not as in the host's scratch folder.
    platform::durable_file::SetScratchFolder("");
    auto record = MetaData::Instance();
    record->CurrentMetaObject = 1;
    MetaSystem::SaveProgress();
    const std::string kept = ReadText(MetaSystem::GetSavePath());

    // A directory where the temporary file would go makes the write fail.
    fs::create_directory(MetaSystem::GetSavePath() + ".tmp");
    record->CurrentMetaObject = 2;
    platform::LogCapture log;
    // The counter covers the whole process, so the test compares against its value just before the
    // save.
    const int failedBefore = platform::durable_file::FailedWrites();
    MetaSystem::SaveProgress();
    EXPECT_TRUE(log.contains(LogLevel::Error, "could not"));
    EXPECT_EQ(platform::durable_file::FailedWrites(), failedBefore + 1) << "the run hears of the lost save";
    EXPECT_EQ(ReadText(MetaSystem::GetSavePath()), kept);
    // Clears the blocked path. The record in memory says 2 but the file still says 1, and the
    // restart must return 1.
    fs::remove(MetaSystem::GetSavePath() + ".tmp");
    EXPECT_EQ(Restart()->CurrentMetaObject, 1);
}

TEST_F(MetaSaveFile, DeleteRemovesTheFileAndIsQuietWithoutOne) {
    // Called for its side effect: the first read creates the file.
    MetaData::Instance();
    ASSERT_TRUE(fs::exists(MetaSystem::GetSavePath()));
    MetaSystem::DeleteProgress();
    EXPECT_FALSE(fs::exists(MetaSystem::GetSavePath()));
    // Opened after the first delete, so it covers only the call that finds no file.
    platform::LogCapture log;
    MetaSystem::DeleteProgress();
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
