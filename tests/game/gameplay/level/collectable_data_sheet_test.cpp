/*
 * Checks how a collectable sheet is read from JSON: a good document yields entries with a kind and
 * a resolved template, a bad one yields no sheet and an error that points at the faulty part.
 */
#include "game/gameplay/level/collectable_data_sheet.hpp"

#include <gtest/gtest.h>

namespace {

using Marrowind::CollectableDataSheet;
using nlohmann::json;

TEST(CollectableDataSheet, ReadsKindsAndTheirTemplates) {
    // The template has to be registered before the sheet is read, because an unknown path is
    // refused during reading.
    auto orange = platform::Templates::Register("SheetTest/Orange", [] { return platform::GameObject::Create("Orange"); });
    auto r = CollectableDataSheet::FromJson(
        json::parse(R"({"collectAbleDatas": [{"collectableType": "Orange", "collectablePrefeb": "SheetTest/Orange"}]})"),
        "collectables.json");
    // Stops the test here on failure, before the sheet is dereferenced.
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.sheet->collectAbleDatas.size(), 1u);
    EXPECT_EQ(r.sheet->collectAbleDatas[0].collectablePrefeb, orange);
    EXPECT_EQ(r.sheet->collectAbleDatas[0].collectableType, Marrowind::CollectableType::Orange);
}

TEST(CollectableDataSheet, RefusesABrokenSheetWithTheEntryNamed) {
    platform::Templates::Register("SheetTest/Fish", [] { return platform::GameObject::Create("Fish"); });
    // In the Kiwi case the first entry is valid and both share a registered template, so the error
    // must name index 1 and the type, not the prefab.
    struct Case {
        const char* doc;
        const char* expected;
    } cases[] = {
        {R"({})", "collectables.json: needs a list \"collectAbleDatas\""},
        {R"({"collectAbleDatas": []})", "collectAbleDatas: is empty"},
        {R"({"collectAbleDatas": [{"collectableType": "Fish", "collectablePrefeb": "SheetTest/Fish"},
                                  {"collectableType": "Kiwi", "collectablePrefeb": "SheetTest/Fish"}]})",
         "collectAbleDatas[1].collectableType"},
        {R"({"collectAbleDatas": [{"collectableType": "Fish", "collectablePrefeb": "SheetTest/Nothing"}]})",
         "collectAbleDatas[0].collectablePrefeb: no template registered at \"SheetTest/Nothing\""},
    };
    for (const auto& c : cases) {
        auto r = CollectableDataSheet::FromJson(json::parse(c.doc), "collectables.json");
        EXPECT_FALSE(r);
        // Only a part of the message is matched, so its other wording may change.
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    }
}

}  // namespace
