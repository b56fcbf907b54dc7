#include "game/gameplay/player/spider_canvus_data.hpp"

#include "platform/json_file.hpp"
#include "platform/log.hpp"

platform::Vector3 SPiderCanvusData::PositionFor(int levelNumber) const {
    if (canvasPosition.empty()) {
        platform::Debug::LogError("The badge position sheet is empty; the badge stays at its origin.");
        return platform::Vector3::zero();
    }
    const long long i = static_cast<long long>(levelNumber) - 1;
    if (i < 0) return canvasPosition.front();
    if (i >= static_cast<long long>(canvasPosition.size())) return canvasPosition.back();
    return canvasPosition[static_cast<std::size_t>(i)];
}

SheetResult<SPiderCanvusData> SPiderCanvusData::Load(const std::string& path) {
    platform::json_file::Document doc = platform::json_file::Read(path);
    if (!doc) return {nullptr, doc.error};
    return FromJson(*doc.json, path);
}

namespace {

SheetResult<SPiderCanvusData> Read(const nlohmann::json& doc, const std::string& source) {
    std::string error;
    const nlohmann::json* list = sheet_file::RequireList(doc, source, "canvasPosition", error);
    if (!list) return {nullptr, error};
    auto sheet = std::make_shared<SPiderCanvusData>();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        const std::string where = source + ": canvasPosition[" + std::to_string(i) + "]";
        if (!e.is_array() || e.size() != 3) return {nullptr, where + ": expected [x, y, z]"};
        float v[3];
        for (int k = 0; k < 3; ++k) {
            auto f = sheet_file::FiniteFloat(e[k]);
            if (!f) return {nullptr, where + ": expected three finite numbers"};
            v[k] = *f;
        }
        sheet->canvasPosition.push_back({v[0], v[1], v[2]});
    }
    return {sheet, {}};
}

}  // namespace

SheetResult<SPiderCanvusData> SPiderCanvusData::FromJson(const nlohmann::json& doc, const std::string& source) {
    return platform::json_file::Guard(
        source, "canvasPosition", [&] { return Read(doc, source); },
        [](std::string error) { return SheetResult<SPiderCanvusData>{nullptr, std::move(error)}; });
}
