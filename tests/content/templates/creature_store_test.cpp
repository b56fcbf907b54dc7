/*
 * Runs the creature store from its registered template on a canvas, next to a real player
 * creature. Each test sets the level number before placing the store, because the opening card
 * follows from it. The first test opens the gallery by pointer, picks a card and follows that
 * choice into the creature, its feedback and the closing gallery. The second checks that a scene
 * switch leaves the store's static event without subscribers.
 */
#include "content/templates/creature_store.hpp"

#include <gtest/gtest.h>

#include "game/gameplay/player/player_fixture.hpp"
#include "game/meta/spider_store_handler.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/ui_events.hpp"
#include "support/scene_switch.hpp"

using namespace platform;

namespace {

// The store template placed on a screen canvas beside a player creature.
class CreatureStoreTemplate : public testing_support::PlayerScene {
protected:
    LogCapture log;
    SpiderStoreHandler* store = nullptr;
    GameObject* root = nullptr;

    void Place() {
        content::RegisterCreatureStoreTemplates();
        auto* screen = GameObject::Create("Screen");
        screen->AddComponent<RectTransform>();
        screen->AddComponent<Canvas>();
        EnsureEventSystem();
        root = Instantiate(Templates::Find(content::kCreatureStorePath), screen->transform());
        store = root->GetComponent<SpiderStoreHandler>();
        refs->spiderStoreHandler = store;
        host.Step();
        // The store finishes its set-up only after a delay, so the clock runs 0.05 s past that
        // delay before a test may read the cards or the current item.
        host.RunSeconds(SpiderStoreHandler::kSetUpDelay + 0.05f);
        ASSERT_TRUE(store->isSetUp());
    }

    SpiderPanel* Card(int k) const { return store->characterItems[static_cast<std::size_t>(k)].get(); }

    // Goes through pointer events at the rect's position, so the button has to be reachable on the
    // canvas; Click() on a card skips that route.
    void Tap(GameObject* go) {
        const Vector3 p = go->GetComponent<RectTransform>()->position();
        host.PointerDown({p.x, p.y});
        host.PointerUp({p.x, p.y});
        host.Step();
    }
};

TEST_F(CreatureStoreTemplate, TheGalleryOpensOnATapAndAPickRebuildsTheCreature) {
    SetLevelNumber(5);
    Place();
    ASSERT_EQ(store->characterItems.size(), static_cast<std::size_t>(content::kCreatureStoreCards));
    EXPECT_EQ(log.count(LogLevel::Error), 0) << "the sheet matches the cards";
    // Cards count from zero and levels from one: level 5 gives index 4, named "Creature 05", while
    // index 5 is still locked.
    EXPECT_EQ(store->currentGalaryItem.get(), Card(4));
    EXPECT_EQ(Card(4)->gameObject()->name(), "Creature 05");
    EXPECT_EQ(PlayerPrefs::GetInt("Creature 05"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Creature 06"), 0);
    EXPECT_FALSE(Card(5)->selectedSpider->interactable);

    Tap(store->spiderGalaryButton->gameObject());
    EXPECT_TRUE(store->spiderPanel);
    EXPECT_TRUE(store->main_galary->activeSelf());
    host.RunSeconds(0.5f);
    EXPECT_NEAR(store->main_galary->transform()->GetChild(1)->localPosition().y, 0.0f, 1e-3) << "the frame slid in";

    // Drops the feedback recorded so far, so the single sound and vibration below can only come
    // from the pick.
    ClearFeedback();
    Card(2)->selectedSpider->Click();
    // Picking index 2 gives level count 3 but the enum value 2, the same shift by one as between
    // cards and levels.
    EXPECT_EQ(creature->currentLevelCount, 3);
    EXPECT_EQ(creature->currentSpiderLevel, static_cast<SpiderLevel>(2));
    EXPECT_EQ(Sounds("upgrade"), 1);
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_EQ(store->currentGalaryItem.get(), Card(2));

    Tap(store->spiderGalaryButton->gameObject());
    EXPECT_FALSE(store->spiderPanel);
    EXPECT_EQ(store->currentGalaryItem.get(), Card(2)) << "the creature is now at level 3";
    host.RunSeconds(0.5f);
    EXPECT_LT(store->main_galary->transform()->GetChild(1)->localPosition().y, -1000.0f) << "the frame slid away";
}

TEST_F(CreatureStoreTemplate, AGoneSceneLeavesNoCreatureOnTheStoreEvent) {
    SetLevelNumber(4);
    Place();
    // The event belongs to the class and outlives the scene, so a subscription left behind would
    // call into a destroyed creature.
    ASSERT_TRUE(SpiderStoreHandler::onSpiderChange.HasSubscribers());
    testing_support::SwitchToEmptyScene(host);
    EXPECT_FALSE(SpiderStoreHandler::onSpiderChange.HasSubscribers());
    SpiderStoreHandler::onSpiderChange.RaiseIfAny(1);  // nothing of the old scene is reached
}

}  // namespace
