/*
 * Loads the shipped collectables JSON through the game's own sheet loader, then checks that the
 * prefab path of each of its 11 entries matches the template path for the entry's type.
 */
#include "content/templates/collectables.hpp"

#include <gtest/gtest.h>

#include "game/gameplay/level/collectable_data_sheet.hpp"

namespace {

TEST(CollectableContent, TheShippedSheetNamesEveryKindOnItsTemplate) {
    content::RegisterCollectableTemplates();
    auto r = Marrowind::CollectableDataSheet::Load(std::string(CRITTER_CONTENT_DIR) + "/data/collectables.json");
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.sheet->collectAbleDatas.size(), 11u);
    for (const auto& entry : r.sheet->collectAbleDatas)
        EXPECT_EQ(entry.collectablePrefeb->path, content::CollectableTemplatePath(entry.collectableType));
}

}  // namespace
