/*
 * Turns a JSON list into a shared, read-only table of pickup kinds and their templates. Load reads
 * the file and passes the document to FromJson, which runs Read under a guard, so both entry
 * points give the same kind of Result. Reading stops at the first bad entry and drops what was
 * gathered so far. Templates have to be registered before a sheet is read, since paths are
 * resolved during reading.
 */
#include "game/gameplay/level/collectable_data_sheet.hpp"

#include <filesystem>

#include "platform/json_file.hpp"

namespace Marrowind {

namespace {

CollectableDataSheet::Result Read(const nlohmann::json& doc, const std::string& source) {
    auto fail = [](std::string e) { return CollectableDataSheet::Result{nullptr, std::move(e)}; };
    if (!doc.is_object() || !doc.contains("collectAbleDatas") || !doc["collectAbleDatas"].is_array())
        return fail(source + ": needs a list \"collectAbleDatas\"");
    const auto& list = doc["collectAbleDatas"];
    // An empty list is an error here, so an accepted sheet has at least one entry.
    if (list.empty()) return fail(source + ": collectAbleDatas: is empty");
    auto sheet = std::make_shared<CollectableDataSheet>();
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string where = source + ": collectAbleDatas[" + std::to_string(i) + "]";
        const auto& e = list[i];
        if (!e.is_object()) return fail(where + ": must be an object");
        // Stays empty for a missing key, a value that is not a string and an unknown name alike,
        // so one check below covers all three.
        std::optional<CollectableType> type;
        if (e.contains("collectableType") && e["collectableType"].is_string())
            type = ParseCollectableType(e["collectableType"].get<std::string>());
        if (!type) return fail(where + ".collectableType: must name a collectable kind such as \"Orange\"");
        if (!e.contains("collectablePrefeb") || !e["collectablePrefeb"].is_string())
            return fail(where + ".collectablePrefeb: must be a template path");
        std::string path = e["collectablePrefeb"].get<std::string>();
        platform::TemplateRef t = platform::Templates::Find(path);
        if (!t) return fail(where + ".collectablePrefeb: no template registered at \"" + path + "\"");
        // Entries keep the file's order, and a kind listed twice gives two entries.
        sheet->collectAbleDatas.push_back({t, *type});
    }
    return {sheet, {}};
}

}  // namespace

CollectableDataSheet::Result CollectableDataSheet::FromJson(const nlohmann::json& doc, const std::string& source) {
    // The second function gives a guard error the same shape as Read's own failures: no sheet and
    // a text.
    return platform::json_file::Guard(
        source, "collectAbleDatas", [&] { return Read(doc, source); },
        [](std::string error) { return CollectableDataSheet::Result{nullptr, std::move(error)}; });
}

CollectableDataSheet::Result CollectableDataSheet::Load(const std::string& path) {
    // Messages carry the file name alone, without its folders.
    std::string source = std::filesystem::path(path).filename().string();
    platform::json_file::Document doc = platform::json_file::Read(path, source, {.comments = true});
    if (!doc) return {nullptr, doc.error};
    return FromJson(*doc.json, source);
}

}  // namespace Marrowind
