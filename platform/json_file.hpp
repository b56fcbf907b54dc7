// The one way the game reads a JSON document, from a file or from a text.
//
// Every reader of outside or stored JSON goes through here, so each gets the same guarantees:
// - The result is the document or one error line that names the source ("levels.json: not valid
//   JSON: ..."), never an exception: parse errors, numbers beyond double range and every other
//   JSON exception become that line.
// - Nesting deeper than `kMaxDepth` is refused while parsing, so no walker that recurses over a
//   document can be driven off the end of the stack by a hostile file.
// - `Guard` runs a caller's own checks over a parsed document and turns any JSON exception they
//   let through into an error that names the source and the entry being read.
// - Every message is valid UTF-8, whatever bytes the input held; `Quote` prints a value for a
//   message the same way.
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform::json_file {

// Deepest nesting of objects and lists a document may have; the game's own files use five.
inline constexpr int kMaxDepth = 32;

struct Options {
    bool comments = false;  // allow // and /* */ notes, as designers' files carry
};

struct Document {
    std::optional<nlohmann::json> json;  // empty when refused
    std::string error;                   // "<source>: ..." when refused
    explicit operator bool() const { return json.has_value(); }
};

// Parses `text`; `source` names it in the error.
Document Parse(std::string_view text, const std::string& source, Options options = {});
// Reads and parses the file at `path`; `source` names it in a parse error (the path when empty).
// A file that cannot be read gives "<path>: cannot be read".
Document Read(const std::filesystem::path& path, const std::string& source = {}, Options options = {});

// "<source>: <entry>" or just the source when there is no entry.
std::string Where(const std::string& source, std::string_view entry);

// The JSON exception's text without its "[json.exception.x.n] " tag, as valid UTF-8.
std::string Reason(const std::exception& e);

// Runs `read` and turns any JSON exception it lets out into `refuse("<source>: <entry>: <reason>")`,
// which returns what `read` would have.
template <class Read, class Refuse>
auto Guard(const std::string& source, std::string_view entry, Read&& read, Refuse&& refuse) -> decltype(read()) {
    try {
        return read();
    } catch (const nlohmann::json::exception& e) {
        return refuse(Where(source, entry) + ": " + Reason(e));
    }
}

// The same for a reader that returns an error or nothing (std::optional<std::string>).
template <class Read>
std::optional<std::string> Guard(const std::string& source, std::string_view entry, Read&& read) {
    return Guard(source, entry, std::forward<Read>(read), [](std::string error) { return std::optional<std::string>(error); });
}

// The value as JSON text for a message; invalid UTF-8 shows as U+FFFD instead of throwing.
std::string Quote(const nlohmann::json& value);

// Whether `text` is valid UTF-8, as every text in a parsed document is.
bool IsUtf8(std::string_view text);

}  // namespace platform::json_file
