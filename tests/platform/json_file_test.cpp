/*
 * These tests hold the JSON reader to one contract: a bad text or file comes back as a Document
 * that tests false and carries an error starting with the source's name, and no exception leaves
 * the reader. Parse works on text, Read adds the file checks before it, and Guard gives the same
 * kind of message for errors raised later, when values are taken out of a parsed document. Quote
 * and IsUtf8 keep those messages valid text even when the input was not.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/json_file.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Nested(2) is "[[]]", valid JSON at any depth, so only the depth limit can refuse it.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonFile, EveryBadTextIsOneErrorNamingTheSourceNeverAnException) {
    struct Case {
        const char* what;
        std::string text;
        const char* fragment;
    };
    // The fragments pin just the part of each message that tells the causes apart. A depth of
    // 20000 also shows that the limit acts before deep recursion could exhaust the stack.
    const Case cases[] = {
        {"cut short", R"({"a": )", "not valid JSON: parse error at line 1"},
        {"empty", "", "not valid JSON"},
        {"number past double range", R"({"loadLatency": 1e400})", "number overflow parsing '1e400'"},
        {"bytes that are not UTF-8", "{\"a\": \"\xff\"}", "not valid JSON"},
        {"bytes that are not UTF-8 in a key", "{\"fRR\xd2RR\": false}", "not valid JSON"},
        {"nested far too deep", Nested(20000), "nested deeper than 32 levels"},
        {"nested one past the limit", Nested(json_file::kMaxDepth + 1), "nested deeper than"},
        {"comments when not asked for", "{\"a\": 1 // note\n}", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json_file::Document doc = json_file::Parse(c.text, "speeds.json");
        EXPECT_FALSE(doc);
        // rfind from position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(doc.error.rfind("speeds.json: ", 0), 0u) << doc.error;
        EXPECT_NE(doc.error.find(c.fragment), std::string::npos) << doc.error;
        EXPECT_EQ(doc.error.find("[json.exception"), std::string::npos) << "the library's tag is dropped";
        EXPECT_TRUE(json_file::IsUtf8(doc.error)) << "a message is text whatever the input held";
    }
}

TEST(JsonFile, GoodTextsParseUpToTheDepthLimitAndWithCommentsWhenAsked) {
    // Exactly kMaxDepth is still accepted; the table above refuses one more.
    EXPECT_TRUE(json_file::Parse(Nested(json_file::kMaxDepth), "x"));
    json_file::Document doc = json_file::Parse("{\"a\": [1, 2] /* note */}", "x", {.comments = true});
    ASSERT_TRUE(doc) << doc.error;
    EXPECT_EQ((*doc.json)["a"][1], 2);
}

TEST(JsonFile, ReadNamesTheFileAndRefusesWhatIsNotAReadableFile) {
    const fs::path dir = testing_support::UniqueTempDir("critter-json-file");
    fs::create_directories(dir / "folder.json");
    // The temporary stream closes at the end of the statement, so the text is on file before Read
    // opens it.
    std::ofstream(dir / "good.json") << R"({"levels": ["a"]})";
    std::ofstream(dir / "bad.json") << R"({"levels": )";

    json_file::Document good = json_file::Read(dir / "good.json");
    ASSERT_TRUE(good) << good.error;
    EXPECT_EQ((*good.json)["levels"][0], "a");
    // The second argument replaces the full path as the name in the message.
    EXPECT_EQ(json_file::Read(dir / "bad.json", "bad.json").error.rfind("bad.json: not valid JSON", 0), 0u);
    EXPECT_EQ(json_file::Read(dir / "missing.json").error, (dir / "missing.json").string() + ": cannot be read");
    EXPECT_EQ(json_file::Read(dir / "folder.json").error, (dir / "folder.json").string() + ": cannot be read");
    // A pipe is refused at once rather than waited on for a writer that never comes.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    EXPECT_EQ(json_file::Read(dir / "pipe.json").error, (dir / "pipe.json").string() + ": cannot be read");
    // A document larger than any one read comes whole.
    nlohmann::json big = nlohmann::json::array();
    // About 269,000 characters once dumped, so a reader that stops after one buffer would lose the
    // tail.
    for (int i = 0; i < 20000; ++i) big.push_back("entry " + std::to_string(i));
    std::ofstream(dir / "big.json") << big.dump();
    json_file::Document whole = json_file::Read(dir / "big.json");
    ASSERT_TRUE(whole) << whole.error;
    EXPECT_EQ(*whole.json, big);
    fs::remove_all(dir);
}

TEST(JsonFile, GuardTurnsAnEscapedJsonExceptionIntoAnErrorNamingTheEntry) {
    const nlohmann::json doc = nlohmann::json::parse(R"({"speed": "fast"})");
    // at() finds the entry, but get<double>() throws on a string; Guard catches that and puts the
    // source and entry names before the library's text.
    auto error = json_file::Guard("speeds.json", "speed", [&]() -> std::optional<std::string> {
        (void)doc.at("speed").get<double>();
        return std::nullopt;
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind("speeds.json: speed: type must be number", 0), 0u) << *error;
    // A callback that reports no error passes through as no error.
    EXPECT_FALSE(json_file::Guard("speeds.json", "", [] { return std::optional<std::string>(); }));
}

TEST(JsonFile, QuoteAndIsUtf8NeverThrowOnBytesThatAreNotText) {
    const std::string bad = "loadLatency=\xff";
    EXPECT_FALSE(json_file::IsUtf8(bad));
    // For example, ed a0 80 would decode to U+D800 and f4 90 80 80 to U+110000, neither of which
    // UTF-8 may encode.
    for (const char* wrong : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80"})
        EXPECT_FALSE(json_file::IsUtf8(wrong)) << "overlong, surrogate, past U+10FFFF, cut short, stray";
    for (const char* right : {"caf\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x90\x9b", ""})
        EXPECT_TRUE(json_file::IsUtf8(right));
    // The bad byte becomes U+FFFD, which is ef bf bd in UTF-8, where a plain dump would throw.
    EXPECT_EQ(json_file::Quote(nlohmann::json(bad)), "\"loadLatency=\xef\xbf\xbd\"");
}

}  // namespace
