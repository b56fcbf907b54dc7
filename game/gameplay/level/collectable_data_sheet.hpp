// The sheet of collectable templates: which template a level places for each kind of pickup.
//
// Read from JSON: {"collectAbleDatas": [{"collectableType": "Orange", "collectablePrefeb": "<path>"}]}.
// A sheet is accepted whole or not at all: it must list at least one entry, each kind spelt as
// its enumerator and each template already registered; otherwise the result carries one error
// naming the file and the entry, and no sheet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gameplay/level/collectable_type.hpp"
#include "platform/resources.hpp"

namespace Marrowind {

class CollectableDataSheet {
public:
    struct CollectAbleData {
        platform::TemplateRef collectablePrefeb = nullptr;
        CollectableType collectableType = CollectableType::Grapes;
    };

    std::vector<CollectAbleData> collectAbleDatas;

    struct Result {
        std::shared_ptr<const CollectableDataSheet> sheet;
        std::string error;
        explicit operator bool() const { return sheet != nullptr; }
    };
    static Result FromJson(const nlohmann::json& doc, const std::string& source);
    static Result Load(const std::string& path);
};

}  // namespace Marrowind
