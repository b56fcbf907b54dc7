/*
 * Turns levels.json into a catalog of slots, one for each listed entry. Faults in the list itself
 * stop the read early and leave the catalog without levels, while a bad entry only fills its
 * slot's error and the loop goes on. Both kinds pass through one lambda, so the log and
 * catalog.errors get the same messages in the same order.
 */
#include "content/levels/level_catalog.hpp"

#include "platform/json_file.hpp"
#include "platform/log.hpp"

namespace content {

LevelCatalog ReadLevelCatalog(const std::string& levelsDir) {
    LevelCatalog catalog;
    auto fail = [&](std::string error) {
        platform::Debug::LogError(error);
        catalog.errors.push_back(std::move(error));
    };
    const std::string listFile = "levels.json";
    platform::json_file::Document parsed =
        platform::json_file::Read(levelsDir + "/" + listFile, listFile, {.comments = true});
    if (!parsed) {
        fail(parsed.error);
        return catalog;
    }
    const nlohmann::json& doc = *parsed.json;
    if (!doc.is_object()) {
        fail(listFile + ": must hold one object {...}");
        return catalog;
    }
    // The order of the tests matters: operator[] on a const json object requires the key to exist,
    // so contains comes first.
    if (!doc.contains("resourceLocation") || !doc["resourceLocation"].is_string() ||
        doc["resourceLocation"].get<std::string>().empty()) {
        fail(listFile + ": resourceLocation: must be the template path prefix, such as \"Levels/Level_\"");
        return catalog;
    }
    catalog.resourceLocation = doc["resourceLocation"].get<std::string>();
    if (!doc.contains("levels") || !doc["levels"].is_array()) {
        fail(listFile + ": levels: must be a list of level file names");
        return catalog;
    }
    const auto& list = doc["levels"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        LevelCatalog::Slot slot;
        if (!list[i].is_string()) {
            slot.error = listFile + ": levels[" + std::to_string(i) + "]: must be a level file name";
        } else {
            slot.file = list[i].get<std::string>();
            Marrowind::LevelFileResult r = Marrowind::LoadLevelFile(levelsDir + "/" + slot.file);
            if (r) slot.design = std::move(r.design);
            else slot.error = r.error;
        }
        if (!slot.error.empty()) fail(slot.error);
        // A refused entry is pushed too, which keeps index and template number together: if entry
        // 1 fails, entry 2 still sits at levels[2].
        catalog.levels.push_back(std::move(slot));
    }
    // Counts listed entries, refused ones included; the levels already read stay in the catalog.
    if (static_cast<int>(list.size()) < kMinimumLevelRows)
        fail(listFile + ": levels: " + std::to_string(list.size()) + " levels listed; the table needs at least " +
             std::to_string(kMinimumLevelRows) + " so that levels past its end can be picked at random");
    return catalog;
}

}  // namespace content
