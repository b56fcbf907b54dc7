/*
 * Checks the factory that turns a creature level into a model placed under a given parent. A
 * factory reads its sheet when it is created and publishes itself as the static instance; the
 * first one stays in that role across scene loads, and later copies do nothing. Levels outside the
 * sheet are brought to its nearest end, and without a sheet the factory logs an error and returns
 * null.
 */
#include <gtest/gtest.h>

#include "content/player_sheets.hpp"
#include "content/templates/creatures.hpp"
#include "game/gameplay/player/spider_upgrade_manager.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"

using namespace platform;

namespace {

class Factory : public ::testing::Test {
protected:
    Host host;
    std::shared_ptr<const InsectDataSheet> sheet;
    void SetUp() override {
        // Templates are a global registry, so they are cleared before and after each test. They
        // are registered before the sheet is loaded, because its entries refer to them.
        Templates::Clear();
        content::RegisterCreatureTemplates();
        sheet = content::LoadPlayerSheets(CRITTER_CONTENT_DIR).creatureModels;
        ASSERT_TRUE(sheet);
    }
    void TearDown() override { Templates::Clear(); }

    SpiderUpgradeManager* MakeFactory(std::shared_ptr<const InsectDataSheet> s, const char* name = "Factory") {
        BuildScope scope;
        auto* f = GameObject::Create(name)->AddComponent<SpiderUpgradeManager>();
        // The sheet is set before the scope closes, since the factory reads it on creation. It may
        // be null.
        f->profiles = std::move(s);
        return f;
    }
};

}  // namespace

TEST_F(Factory, LevelsPastTheSheetUseItsLastEntry) {
    auto* factory = MakeFactory(sheet);
    ASSERT_EQ(SpiderUpgradeManager::instance.get(), factory);
    auto* holder = GameObject::Create("Holder");
    // An offset holder tells local placement from world placement: the model must sit at local
    // zero under it.
    holder->transform()->SetPosition({3, 0, 4});

    // The sheet has twelve models, so value 11 is the last exact match. 12 and above reuse it, and
    // -4 falls back to the first.
    struct Case { int level; const char* model; } cases[] = {
        {0, "Spider01"}, {11, "Spider12"}, {12, "Spider12"}, {20, "Spider12"}, {1000, "Spider12"}, {-4, "Spider01"},
    };
    for (auto c : cases) {
        GameObject* model = SpiderUpgradeManager::instance->UpGradeSpider(static_cast<SpiderLevel>(c.level), holder->transform());
        ASSERT_NE(model, nullptr) << c.level;
        EXPECT_EQ(model->name(), c.model) << c.level;
        EXPECT_EQ(model->transform()->parent(), holder->transform());
        EXPECT_EQ(model->transform()->localPosition(), Vector3::zero());
        EXPECT_EQ(model->transform()->localScale(), Vector3::one());
    }
}

TEST_F(Factory, FirstFactorySurvivesSceneLoadsAndLaterCopiesStayInert) {
    auto small = std::make_shared<InsectDataSheet>();
    // The second sheet differs so that the result shows which factory answered: this one could
    // offer only Spider03, while the full sheet gives Spider05 for SpiderLevel5.
    small->spiderDataSheets = {{Templates::Find("Creatures/Spider03"), SpiderLevel1}};
    SceneManager::Register("A", 0, [&] { MakeFactory(sheet, "FirstFactory"); });
    SceneManager::Register("B", 1, [&] { MakeFactory(small, "SecondFactory"); });
    SceneManager::LoadScene(0);
    host.Step();
    auto* first = SpiderUpgradeManager::instance.alive();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "FirstFactory");

    SceneManager::LoadScene(1);
    host.Step();
    EXPECT_EQ(SpiderUpgradeManager::instance.alive(), first);
    auto* copy = FindGameObject("SecondFactory");
    ASSERT_NE(copy, nullptr);
    // The copy returns before reading its sheet, so its lookup table stays empty.
    EXPECT_TRUE(copy->GetComponent<SpiderUpgradeManager>()->profilersDictionary.empty());
    GameObject* model = SpiderUpgradeManager::instance->UpGradeSpider(SpiderLevel5, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), "Spider05");
}

TEST_F(Factory, WithoutASheetItLogsAndBuildsNothing) {
    LogCapture log;
    auto* factory = MakeFactory(nullptr);
    EXPECT_EQ(factory->UpGradeSpider(SpiderLevel1, nullptr), nullptr);
    // The first error comes from creation and the second from the build request, so a missing
    // sheet is reported again at the point of use.
    EXPECT_TRUE(log.contains(LogLevel::Error, "has no creature sheet"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "the creature sheet is empty"));
}
