/*
 * Holds the shared checks that sheet readers run on raw JSON before they use its values.
 */
#include "game/gameplay/player/sheet_file.hpp"

#include <cmath>
#include <limits>

namespace sheet_file {

const nlohmann::json* RequireList(const nlohmann::json& doc, const std::string& source, const char* key,
                                  std::string& error) {
    if (!doc.is_object()) {
        error = source + ": expected an object with a \"" + key + "\" list";
        return nullptr;
    }
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        error = source + ": " + key + ": expected a list";
        return nullptr;
    }
    if (it->empty()) {
        error = source + ": " + key + ": the list is empty";
        return nullptr;
    }
    // Points into the caller's document, so it is valid only while that document lives unchanged.
    return &*it;
}

std::optional<float> FiniteFloat(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    double d = value.get<double>();
    // Compared as a double before narrowing: 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace sheet_file
