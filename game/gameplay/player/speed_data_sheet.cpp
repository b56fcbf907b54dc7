#include "game/gameplay/player/speed_data_sheet.hpp"

#include "platform/json_file.hpp"
#include "platform/log.hpp"

float SpeedDataSheet::SpeedAt(int index) const {
    if (speedSheet.empty()) {
        platform::Debug::LogError("The speed sheet is empty; the speed falls back to 0.");
        return 0.0f;
    }
    if (index < 0) return speedSheet.front();
    if (index >= static_cast<int>(speedSheet.size())) return speedSheet.back();
    return speedSheet[static_cast<std::size_t>(index)];
}

SheetResult<SpeedDataSheet> SpeedDataSheet::Load(const std::string& path) {
    platform::json_file::Document doc = platform::json_file::Read(path);
    if (!doc) return {nullptr, doc.error};
    return FromJson(*doc.json, path);
}

namespace {

SheetResult<SpeedDataSheet> Read(const nlohmann::json& doc, const std::string& source) {
    std::string error;
    const nlohmann::json* list = sheet_file::RequireList(doc, source, "speedSheet", error);
    if (!list) return {nullptr, error};
    auto sheet = std::make_shared<SpeedDataSheet>();
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto f = sheet_file::FiniteFloat((*list)[i]);
        if (!f || *f < 0.0f)
            return {nullptr, source + ": speedSheet[" + std::to_string(i) + "]: expected a finite speed of 0 or more"};
        sheet->speedSheet.push_back(*f);
    }
    return {sheet, {}};
}

}  // namespace

SheetResult<SpeedDataSheet> SpeedDataSheet::FromJson(const nlohmann::json& doc, const std::string& source) {
    return platform::json_file::Guard(
        source, "speedSheet", [&] { return Read(doc, source); },
        [](std::string error) { return SheetResult<SpeedDataSheet>{nullptr, std::move(error)}; });
}
