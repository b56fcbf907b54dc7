/*
 * Checks that a card takes its id from its place among its siblings and keeps its unlocked flag in
 * PlayerPrefs under its object's name. One card is added directly and gets its fields later; the
 * other is filled in inside a BuildScope, which is what lets its button be wired.
 */
#include "game/meta/spider_panel.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"

using namespace platform;

TEST(SpiderPanelTest, TakesItsPlaceAmongSiblingsAndKeepsItsFlagUnderItsName) {
    Host host;
    GameObject* content = GameObject::Create("Content");
    // Takes sibling index 0, which puts Beetle at 1 and Moth at 2, the two ids expected below.
    GameObject::Create("First", content->transform());
    GameObject* go = GameObject::Create("Beetle", content->transform());
    auto* button = go->AddComponent<Button>();
    button->interactable = false;
    GameObject* lock = GameObject::Create("Lock", go->transform());
    auto* card = go->AddComponent<SpiderPanel>();
    EXPECT_EQ(card->spiderId, 1);

    // A card built the way a scene builds it: fields first, creation last.
    GameObject* go2 = GameObject::Create("Moth", content->transform());
    SpiderPanel* built = nullptr;
    {
        BuildScope scope;
        built = go2->AddComponent<SpiderPanel>();
        built->selectedSpider = go2->AddComponent<Button>();
        built->lockSprite = GameObject::Create("Lock", go2->transform());
    }
    EXPECT_EQ(built->spiderId, 2);
    EXPECT_EQ(built->selectedSpider->onClick.ListenerCount(), 1u) << "the button calls the card's click";

    card->lockSprite = lock;
    card->selectedSpider = button;
    EXPECT_EQ(card->LockSpider(), 0);
    card->SetAsunlock();
    EXPECT_EQ(PlayerPrefs::GetInt("Beetle"), 1);
    EXPECT_FALSE(lock->activeSelf());
    EXPECT_TRUE(button->interactable);
    // With an argument LockSpider writes the flag, without one it reads it, so this pair shows
    // that a card can be locked again.
    card->LockSpider(0);
    EXPECT_EQ(card->LockSpider(), 0);

    EXPECT_FALSE(card->IsDataSaved());
    card->SetPicture("beetle");
    EXPECT_TRUE(card->IsDataSaved());
}
