/*
 * Checks the price texts MoneyManager produces, the labels it writes them to and its test for
 * affordable prices. All labels go through the same formatting as PriceText, and the cash
 * comparison reads the amount stored through Utilities. Each test builds a Host before it asks for
 * the instance, which is created on demand.
 */
#include "game/core/services/money_manager.hpp"

#include <gtest/gtest.h>

#include "game/core/services/utilities.hpp"
#include "platform/format.hpp"
#include "platform/host.hpp"
#include "platform/ui.hpp"

using namespace platform;

TEST(MoneyManager, PriceTextTable) {
    Host host;
    MoneyManager* m = MoneyManager::Instance();
    // From 1000 on, the value is divided and shown with one decimal, halves rounding up: 1250
    // gives 1.25 and then 1.3K. The suffix is picked before rounding, so 999999 becomes 999.999
    // and prints as 1000.0K, not 1.0M.
    const std::pair<float, const char*> table[] = {
        {0, "0"},          {250, "250"},      {12.5f, "12.5"},  {999, "999"},     {1000, "1.0K"},
        {1250, "1.3K"},    {1500, "1.5K"},    {999999, "1000.0K"}, {1e6f, "1.0M"}, {2.25e6f, "2.3M"},
        {1e9f, "1.0B"},    {3.5e9f, "3.5B"},
    };
    for (auto [value, text] : table) EXPECT_EQ(m->PriceText(value), text) << value;
}

TEST(MoneyManager, EveryLabelKindShowsTheSameText) {
    Host host;
    auto* go = GameObject::Create("labels");
    auto* gui = go->AddComponent<Text>();
    auto* world = go->AddComponent<Text3D>();
    auto* plain = GameObject::Create("plain")->AddComponent<Text>();
    MoneyManager* m = MoneyManager::Instance();
    EXPECT_EQ(m->gameObject()->name(), "(Singleton) MoneyManager");
    m->SettingPriceFormatGUI(gui, 1500);
    m->SettingPriceFormat(world, 1500);
    m->SettingPriceFormatSimpleText(plain, 250);
    EXPECT_EQ(gui->text, "1.5K");
    EXPECT_EQ(world->text, "1.5K");
    EXPECT_EQ(plain->text, "250");
}

TEST(MoneyManager, PriceTextFollowsTheCultureSeparator) {
    Host host;
    Culture::decimalSeparator = ",";
    EXPECT_EQ(MoneyManager::Instance()->PriceText(1500), "1,5K");
    EXPECT_EQ(MoneyManager::Instance()->PriceText(12.5f), "12,5");
    // The separator is static, so it is put back for the tests that follow.
    Culture::decimalSeparator = ".";
}

TEST(MoneyManager, CanDoTransactionReadsCashData) {
    Host host;
    // With no cash stored the balance counts as 0. A price equal to the balance is affordable, as
    // 150 shows below.
    EXPECT_TRUE(MoneyManager::Instance()->CanDoTransaction(0));
    EXPECT_FALSE(MoneyManager::Instance()->CanDoTransaction(1));
    Utilities::SetCashData(150);
    EXPECT_TRUE(MoneyManager::Instance()->CanDoTransaction(150));
    EXPECT_FALSE(MoneyManager::Instance()->CanDoTransaction(151));
    EXPECT_EQ(Utilities::LevelTextToUse(), 1);
}
