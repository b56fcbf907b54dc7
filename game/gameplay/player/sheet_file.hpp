// Checking the creature and speed data sheets read from their JSON files (through json_file).
//
// A sheet is checked as a whole when it is read: the result holds either the sheet or one error
// line that names the file and the entry at fault ("file: speedSheet[2]: ..."). Nothing here
// throws to the caller, so a broken file can never take the game down or leave a half-read
// sheet behind for a later out-of-range read. A read of a checked sheet by index is held to its
// ends, so a stored or scene index out of range still finds an entry.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_file.hpp"
#include "platform/log.hpp"

template <class T>
struct SheetResult {
    std::shared_ptr<const T> sheet;  // null when the file was refused
    std::string error;
    explicit operator bool() const { return sheet != nullptr; }
};

namespace sheet_file {

// The non-empty array `key` of the top-level object, or null with `error` set.
const nlohmann::json* RequireList(const nlohmann::json& doc, const std::string& source, const char* key,
                                  std::string& error);

// A finite number as float, or nullopt.
std::optional<float> FiniteFloat(const nlohmann::json& value);

// Reads the file at `path` and checks it with `T::FromJson`.
template <class T>
SheetResult<T> Load(const std::string& path) {
    platform::json_file::Document doc = platform::json_file::Read(path);
    if (!doc) return {nullptr, doc.error};
    return T::FromJson(*doc.json, path);
}

// `read()` with any JSON exception it lets out turned into a refusal naming `source` and `list`.
template <class T, class Read>
SheetResult<T> Checked(const std::string& source, const char* list, Read&& read) {
    return platform::json_file::Guard(source, list, std::forward<Read>(read),
                                      [](std::string error) { return SheetResult<T>{nullptr, std::move(error)}; });
}

// The entry at `index`, held to the ends of the list; `fallback`, and `whenEmpty` in the log,
// when the list is empty.
template <class T>
T ClampedAt(const std::vector<T>& list, long long index, T fallback, const char* whenEmpty) {
    if (list.empty()) {
        platform::Debug::LogError(whenEmpty);
        return fallback;
    }
    if (index < 0) return list.front();
    if (index >= static_cast<long long>(list.size())) return list.back();
    return list[static_cast<std::size_t>(index)];
}

}  // namespace sheet_file
