/*
 * Runs the store in a scene assembled by code. StoreScene::Build wires the store, its cards, the
 * picture sheet, the creature and the sounds; RunSetUp passes the delayed set-up; the tests then
 * click cards or call the store and read back the current card, the marks, the pictures and the
 * scroll bar. Listen must follow Build, because it replaces the subscription the creature makes at
 * creation. The preferences and the two static events do not belong to a single store, so tests
 * that build several in a row delete the saved values in between.
 */
#include "game/meta/spider_store_handler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/services/sound_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/time.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"
#include "support/scene_switch.hpp"

using namespace platform;

namespace {

// A store of `cards` cards with a picture sheet, a scroll view, a gallery whose second child
// carries the "out"/"in" tweens, a sound service and a creature at a chosen level count.
class StoreScene : public ::testing::Test {
protected:
    Host host;
    LogCapture log;
    RefrenceManager* refs = nullptr;
    Marrowind::SpiderHandler* creature = nullptr;
    SpiderStoreHandler* store = nullptr;
    Scrollbar* bar = nullptr;
    Image* selected = nullptr;
    GameObject* gallery = nullptr;
    TweenAnimation* slideOut = nullptr;
    TweenAnimation* slideIn = nullptr;
    AudioSource* effects = nullptr;
    std::vector<SpiderPanel*> cards;
    std::vector<int> creaturePicks, gunPicks;

    void Build(int cardCount, int levelCount, bool creatureStore = true, int pictures = -1) {
        // A negative count means one picture per card; a smaller count makes a sheet that is too
        // short.
        if (pictures < 0) pictures = cardCount;
        // The scope lasts until Build returns, so the references set below are in place before the
        // components get their creation calls.
        BuildScope scope;
        refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
        GameObject* soundGo = GameObject::Create("SoundHandler");
        auto* sound = soundGo->AddComponent<SoundHandler>();
        effects = soundGo->AddComponent<AudioSource>();
        sound->effectSource = effects;
        sound->buttonClickClip = AudioClip::Create("click", 0.1f);

        creature = GameObject::Create("Spider")->AddComponent<Marrowind::SpiderHandler>();
        creature->currentLevelCount = levelCount;
        refs->spiderHandler = creature;

        GameObject* root = GameObject::Create("Store");
        store = root->AddComponent<SpiderStoreHandler>();
        store->isSpiderStore = creatureStore;
        auto sheet = std::make_shared<SpiderData>();
        for (int k = 0; k < pictures; ++k) sheet->spiderData.push_back({"pic" + std::to_string(k)});
        store->spiderData = sheet;
        selected = GameObject::Create("Selected", root->transform())->AddComponent<Image>();
        selected->gameObject()->SetActive(false);
        store->selectedCharacter = selected;

        gallery = GameObject::Create("Gallery", root->transform());
        // Only fills child index 0, so that the frame with the tweens comes second.
        GameObject::Create("Backdrop", gallery->transform());
        GameObject* frame = GameObject::Create("Frame", gallery->transform());
        slideOut = frame->AddComponent<TweenAnimation>();
        slideOut->id = "out";
        // With autoPlay off the tween runs only when the store starts it, which is what the
        // gallery test looks for.
        slideOut->autoPlay = false;
        slideIn = frame->AddComponent<TweenAnimation>();
        slideIn->id = "in";
        slideIn->autoPlay = false;
        gallery->SetActive(false);
        store->main_galary = gallery;

        GameObject* view = GameObject::Create("View", root->transform());
        view->AddComponent<RectTransform>();
        auto* scroll = view->AddComponent<ScrollRect>();
        bar = GameObject::Create("Bar", view->transform())->AddComponent<Scrollbar>();
        // Starting at 1 leaves the set-up's scroll to a lower value visible on its way.
        bar->SetValueWithoutNotify(1);
        scroll->SetVerticalScrollbar(bar);
        store->scrollRect = scroll;
        GameObject* content = GameObject::Create("Content", view->transform());
        store->characterContent = content->AddComponent<RectTransform>();
        // Starts hidden, so that finding it active later proves the set-up showed it.
        content->SetActive(false);

        for (int k = 0; k < cardCount; ++k) {
            GameObject* go = GameObject::Create("Card" + std::to_string(k), content->transform());
            auto* card = go->AddComponent<SpiderPanel>();
            card->spiderImage = go->AddComponent<Image>();
            auto* button = go->AddComponent<Button>();
            // Each card begins locked: button off, lock showing, mark hidden. Unlocked and Marked
            // can therefore turn true only through what the store does.
            button->interactable = false;
            card->selectedSpider = button;
            auto* pop = go->AddComponent<TweenAnimation>();
            pop->autoPlay = false;
            card->animation = pop;
            card->lockSprite = GameObject::Create("Lock", go->transform());
            GameObject* mark = GameObject::Create("Mark", go->transform());
            mark->SetActive(false);
            card->selectedSpiderSprite = mark;
            // The cards are the only children of the content and are added in order, so card k has
            // sibling index k, list index k and spiderId k.
            store->characterItems.emplace_back(card);
            cards.push_back(card);
        }
        refs->spiderStoreHandler = store;
    }

    // Listens in place of the creature, so picks are seen without a model factory.
    void Listen() {
        // Clearing first drops the creature's own handler. The gun event is not emptied here; the
        // recorder simply joins it.
        SpiderStoreHandler::onSpiderChange.Clear();
        SpiderStoreHandler::onSpiderChange.Subscribe([this](int i) { creaturePicks.push_back(i); });
        SpiderStoreHandler::onGunChange.Subscribe([this](int i) { gunPicks.push_back(i); });
    }

    // The first step lets the store begin its wait. The extra 0.05 s is about three frames at 60 a
    // second, enough to land past the delay and not on its edge.
    void RunSetUp() {
        host.Step();
        host.RunSeconds(SpiderStoreHandler::kSetUpDelay + 0.05f);
        ASSERT_TRUE(store->isSetUp());
    }

    // Asks for the saved flag, the hidden lock and the live button together, so a card that is
    // only partly unlocked does not pass.
    bool Unlocked(int k) const {
        const SpiderPanel* c = cards[static_cast<std::size_t>(k)];
        return c->LockSpider() == 1 && !c->lockSprite->activeSelf() && c->selectedSpider->interactable;
    }
    bool Marked(int k) const { return cards[static_cast<std::size_t>(k)]->selectedSpiderSprite->activeSelf(); }
    // Gives null until the set-up has chosen a card.
    SpiderPanel* Current() const { return store->currentGalaryItem.get(); }
};

TEST_F(StoreScene, SetUpUnlocksTheReachedLevelsAndScrollsToTheCount) {
    Build(10, 5);
    Listen();
    host.Step();
    // 0.9 s stops short of the one-second delay, and the 0.15 s further down carries the total to
    // 1.05 s, just past it.
    host.RunSeconds(0.9f);
    EXPECT_FALSE(store->isSetUp()) << "the set-up waits a second after the first frame";
    EXPECT_EQ(Current(), nullptr);
    host.RunSeconds(0.15f);
    ASSERT_TRUE(store->isSetUp());

    // A level count of 5 unlocks cards 0 to 4 and makes the last of them current, so the index is
    // the count less one.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(Unlocked(k), k <= 4) << "card " << k;
    EXPECT_EQ(Current(), cards[4]);
    EXPECT_TRUE(Marked(4));
    EXPECT_EQ(selected->sprite, "pic4");
    EXPECT_TRUE(selected->gameObject()->activeSelf());
    EXPECT_TRUE(store->characterContent->gameObject()->activeSelf());
    EXPECT_EQ(store->scrollRect->content.get(), store->characterContent.get());
    EXPECT_EQ(PlayerPrefs::GetInt("GameStart"), 1);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(cards[static_cast<std::size_t>(k)]->spiderImage->sprite, "pic" + std::to_string(k));
    EXPECT_TRUE(log.contains("Value:5"));
    EXPECT_TRUE(creaturePicks.empty()) << "the set-up picks nothing";

    // Samples the two-second scroll about halfway; the next 1.1 s bring it to 2.1 s, after its
    // end.
    host.RunSeconds(1.0f);
    EXPECT_GT(bar->value(), 0.5f) << "the scroll takes two seconds";
    host.RunSeconds(1.1f);
    // With 10 cards and a count of 5 the bar rests at 1 - 5/10 = 0.5.
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4);

    store->OpenSpiderStore();
    EXPECT_TRUE(log.contains("SpiderStoreOpen"));
    EXPECT_TRUE(store->spiderPanel);
    EXPECT_TRUE(gallery->activeSelf());
    // Stops the test on an empty log, since back() on an empty container is undefined.
    ASSERT_FALSE(effects->playLog().empty());
    EXPECT_EQ(effects->playLog().back().clip, "click");
    EXPECT_FLOAT_EQ(effects->playLog().back().volume, 1.0f);
    host.RunSeconds(2.1f);
    // Opening scrolls again, this time to 0.6, which is 1 - 4/10 and so fits the current card's
    // index 4 where the set-up fitted the count 5.
    EXPECT_NEAR(bar->value(), 0.6f, 1e-4);
    EXPECT_EQ(Current(), cards[4]);
    EXPECT_TRUE(Marked(4));
}

TEST_F(StoreScene, TheSetUpRunsInRealTimeWhileTheGameIsPaused) {
    Build(4, 2);
    host.Step();
    // Paused only after the first step, when the wait is already due to run. A wait measured in
    // scaled time would never end at scale 0.
    Time::timeScale = 0;
    host.RunSeconds(SpiderStoreHandler::kSetUpDelay + 0.05f);
    EXPECT_TRUE(store->isSetUp());
    EXPECT_EQ(Current(), cards[1]);
    // timeScale is global, so it is put back for whatever runs next.
    Time::timeScale = 1;
}

TEST_F(StoreScene, PickingALowerCardRaisesItsIndexAndKeepsTheHigherOnesPickable) {
    Build(10, 5);
    Listen();
    RunSetUp();

    // Card 4 is current after the set-up, so this is a real change downwards. It must move the
    // mark and the large picture without locking cards 3 and 4 again.
    cards[2]->OnSpiderClick();
    EXPECT_EQ(creaturePicks, std::vector<int>{2});
    EXPECT_TRUE(log.contains("Click"));
    EXPECT_EQ(Current(), cards[2]);
    EXPECT_TRUE(Marked(2));
    EXPECT_FALSE(Marked(4));
    EXPECT_EQ(selected->sprite, "pic2");
    EXPECT_TRUE(Unlocked(3));
    EXPECT_TRUE(Unlocked(4));

    // Going back up proves that the lower pick did not reduce what can be chosen.
    cards[4]->OnSpiderClick();
    EXPECT_EQ(creaturePicks, (std::vector<int>{2, 4}));
    EXPECT_EQ(Current(), cards[4]);
    EXPECT_FALSE(Marked(2));
    EXPECT_TRUE(gunPicks.empty());
}

TEST_F(StoreScene, ClicksOnTheCurrentCardALockedCardOrBeforeSetUpOnlyPop) {
    Build(10, 5);
    Listen();
    host.Step();
    cards[1]->OnSpiderClick();  // nothing is current yet
    EXPECT_TRUE(creaturePicks.empty());
    EXPECT_TRUE(Tween::IsTweening(cards[1]->gameObject())) << "the card still pops";
    host.RunSeconds(SpiderStoreHandler::kSetUpDelay + 0.05f);
    // Empties the log so that the check for a missing "Click" covers only the two clicks in the
    // loop.
    log.clear();

    // With a count of 5, card 4 is the current one and card 7 is still locked: two different
    // reasons for a click to pick nothing.
    for (int k : {4, 7}) {
        cards[static_cast<std::size_t>(k)]->OnSpiderClick();
        EXPECT_TRUE(Tween::IsTweening(cards[static_cast<std::size_t>(k)]->gameObject())) << "card " << k;
    }
    EXPECT_TRUE(creaturePicks.empty());
    EXPECT_FALSE(log.contains("Click"));
    EXPECT_EQ(Current(), cards[4]);
    EXPECT_FALSE(Marked(7));
    EXPECT_FALSE(Unlocked(7));
}

// A gun store counts from the stored gun index; a stray stored value stays within the cards.
TEST_F(StoreScene, AGunStoreCountsFromTheStoredGunIndex) {
    struct Case {
        int weaponCount;
        int current;
        int unlockedUpTo;
    };
    // With four cards, a stored 2 gives index 2 - 1 = 1, 99 is held to the last index 3, and both
    // 0 and -5 end at 0.
    for (const Case c : {Case{0, 0, 0}, Case{2, 1, 1}, Case{99, 3, 3}, Case{-5, 0, 0}}) {
        SCOPED_TRACE(c.weaponCount);
        // Unlocked flags are saved under the card names, which repeat in each round. Left in
        // place, they would unlock cards in the next case.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("WeaponCount", c.weaponCount);
        // Build appends to the list, so the pointers to the previous round's cards have to go
        // first.
        cards.clear();
        // The creature's level of 9 would lead to the last card. Cases that expect card 0 or 1
        // therefore show that a gun store does not use it.
        Build(4, 9, false);
        Listen();
        RunSetUp();
        EXPECT_EQ(Current(), cards[static_cast<std::size_t>(c.current)]);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Unlocked(k), k <= c.unlockedUpTo) << "card " << k;
        EXPECT_GE(store->GetIndex(), 0);
        // The upper bound is the number of cards, one more than the last card's index.
        EXPECT_LE(store->GetIndex(), 4);
        Destroy(store->gameObject());
        Destroy(refs->gameObject());
        Destroy(creature->gameObject());
        // Gives the destroyed objects a frame to go before the next round creates others with the
        // same names.
        host.Step();
    }
}

TEST_F(StoreScene, AGunStorePickRaisesTheGunEventOnly) {
    // A stored 2 makes card 1 current, so the click on card 0 is a change and not a click on the
    // current card.
    PlayerPrefs::SetInt("WeaponCount", 2);
    Build(4, 9, false);
    Listen();
    RunSetUp();
    cards[0]->OnSpiderClick();
    EXPECT_EQ(gunPicks, std::vector<int>{0});
    EXPECT_TRUE(creaturePicks.empty());
    EXPECT_EQ(Current(), cards[0]);
    EXPECT_EQ(PlayerPrefs::GetInt("WeaponCount"), 2) << "a pick in the gun store is not saved";
}

// Counts outside the cards: level 0 shows card 0, a level past the last card shows the last.
TEST_F(StoreScene, LevelCountsOutsideTheCardsStayWithinThem) {
    struct Case {
        int level;
        int current;
    };
    // With six cards, level 1 gives index 0 and level 6 gives index 5, the exact ends; 0 and 40
    // lie beyond them and are held to the same two cards.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{6, 5}, Case{40, 5}}) {
        SCOPED_TRACE(c.level);
        PlayerPrefs::DeleteAll();
        cards.clear();
        Build(6, c.level);
        RunSetUp();
        EXPECT_EQ(Current(), cards[static_cast<std::size_t>(c.current)]);
        EXPECT_TRUE(Marked(c.current));
        // Opening works out its position anew, so the limits are checked a second time along this
        // path.
        store->OpenSpiderStore();
        EXPECT_EQ(Current(), cards[static_cast<std::size_t>(c.current)]);
        // Waits out the two-second scroll, so that the bar's resting value is what gets checked.
        host.RunSeconds(2.1f);
        EXPECT_GE(bar->value(), 0.0f);
        EXPECT_LE(bar->value(), 1.0f);
        Destroy(store->gameObject());
        Destroy(refs->gameObject());
        Destroy(creature->gameObject());
        host.Step();
    }
}

TEST_F(StoreScene, APickFromAnOutOfPlaceCardStaysWithinTheCards) {
    Build(5, 5);
    Listen();
    RunSetUp();
    // Calling the store directly passes by the card's own click. Index 12 is held to 4, and the
    // event is raised although card 4 is already current; -3 is then held to 0.
    store->UpGradeSpider(12);
    EXPECT_EQ(creaturePicks, std::vector<int>{4});
    store->UpGradeSpider(-3);
    EXPECT_EQ(creaturePicks, (std::vector<int>{4, 0}));
    EXPECT_EQ(Current(), cards[0]);
}

// A card unlocked in an earlier session shows unlocked, so its look agrees with its flag.
TEST_F(StoreScene, AFlagKeptFromAnEarlierSessionUnlocksTheCardsLook) {
    // The key is the object name that Build gives to card 7. It has to be stored before the
    // set-up, which reads the flags.
    PlayerPrefs::SetInt("Card7", 1);
    Build(10, 3);
    Listen();
    RunSetUp();
    EXPECT_TRUE(Unlocked(7));
    // Level 3 reaches only cards 0 to 2, so card 5 stays locked and card 7 owes its unlocked look
    // to the saved flag alone.
    EXPECT_FALSE(Unlocked(5));
    cards[7]->OnSpiderClick();
    EXPECT_EQ(creaturePicks, std::vector<int>{7});
}

TEST_F(StoreScene, ASheetOfTheWrongLengthIsOneErrorAndTheSetUpGoesOn) {
    // Six cards share four pictures, pic0 to pic3, which leaves cards 4 and 5 without an entry.
    Build(6, 3, true, 4);
    cards[5]->spiderImage->sprite = "own5";
    RunSetUp();
    // Exactly one error is allowed: the mismatch is reported for the sheet and not once for each
    // card without a picture.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "creature data is incomplete"));
    EXPECT_EQ(Current(), cards[2]);
    EXPECT_EQ(cards[3]->spiderImage->sprite, "pic3");

    // A card past the sheet's end keeps the picture it was given.
    PlayerPrefs::SetInt("Card5", 1);
    store->UpGradeSpider(5);
    EXPECT_EQ(cards[5]->spiderImage->sprite, "own5");
    // The large picture shows the card's own sprite too, as the sheet has nothing at index 5.
    EXPECT_EQ(selected->sprite, "own5");
}

TEST_F(StoreScene, TheGalleryButtonTogglesThePanelWithItsTweens) {
    Build(10, 5);
    auto* buttonGo = GameObject::Create("GalleryButton");
    // Assigned after Build has closed its scope but before the first step, which is early enough
    // for the store to connect to it.
    store->spiderGalaryButton = buttonGo->AddComponent<Button>();
    RunSetUp();

    store->spiderGalaryButton->Click();
    EXPECT_TRUE(store->spiderPanel);
    EXPECT_TRUE(gallery->activeSelf());
    EXPECT_TRUE(Tween::IsTweening(slideOut->gameObject()));
    // Lets the opening slide play for a while before the second press closes the panel.
    host.RunSeconds(1.5f);

    store->spiderGalaryButton->Click();
    EXPECT_FALSE(store->spiderPanel);
    EXPECT_TRUE(gallery->activeSelf()) << "closing leaves the panel to its tween";
    // One click sound for each of the two presses.
    EXPECT_EQ(effects->playLog().size(), 2u);

    log.clear();
    // A panel number the store does not know is only logged and leaves the open flag as it was.
    store->ActiveSpiderPanel(3);
    EXPECT_TRUE(log.contains("Wrong Spider Panel"));
    EXPECT_FALSE(store->spiderPanel);
}

TEST_F(StoreScene, TheCreatureEventIsEmptiedWithItsSceneAndTheGunEventStays) {
    Build(4, 2);
    EXPECT_TRUE(SpiderStoreHandler::onSpiderChange.HasSubscribers()) << "the creature joined at creation";
    // Replaces the creature's handler with the recorder, so both events have a subscriber when the
    // scene changes and an empty one afterwards must have been cleared.
    Listen();
    RunSetUp();
    testing_support::SwitchToEmptyScene(host);
    EXPECT_FALSE(SpiderStoreHandler::onSpiderChange.HasSubscribers());
    EXPECT_TRUE(SpiderStoreHandler::onGunChange.HasSubscribers()) << "the gun event is never cleared by a scene";
}

}  // namespace
