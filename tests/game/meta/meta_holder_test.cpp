/*
 * Wires a complete castle screen in code, opens it with a number of diamonds and plays presses,
 * releases and browsing against it frame by frame. A press spends the first diamond at once, later
 * frames spend the rest, and the end of a hold saves the progress and passes the leftover count to
 * the callback given at opening. The checks compare three places that must agree: the screen's own
 * fields, the widgets and the JSON save file. The progress record is shared, so tests that need a
 * starting point write it and save it before the screen's first frame.
 */
#include "game/meta/meta_holder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/meta/castle_fixture.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "platform/tween.hpp"

using castle_testing::CastleTest;
using castle_testing::MakeBuilding;
using platform::GameObject;

namespace {

// Reads the file from disk on each call, so a check sees what was really saved and not the record
// in memory. Parsing throws if the file is absent or empty, which fails the test.
nlohmann::json SavedFile() {
    std::ifstream in(MetaSystem::GetSavePath());
    return nlohmann::json::parse(in);
}

struct Screen {
    MetaHolder* holder = nullptr;
    std::vector<int> handedBack;
};

// A castle screen wired to every widget, over buildings of the given segment sizes.
Screen MakeScreen(std::vector<std::vector<int>> buildings, std::function<void(MetaHolder*)> beforeAwake = {}) {
    Screen s;
    platform::TemplateRef diamond = platform::Templates::Register("test/meta-diamond", [] { return GameObject::Create("Diamond"); });
    // Stays open until the function returns, so every field is assigned while the screen is still
    // being built.
    platform::BuildScope scope;
    auto* root = GameObject::Create("MetaHolder");
    MetaHolder* h = root->AddComponent<MetaHolder>();
    platform::Transform* rt = root->transform();
    auto button = [&](const char* name) {
        auto* go = GameObject::Create(name, rt);
        go->AddComponent<platform::RectTransform>();
        go->AddComponent<platform::Image>();
        return go->AddComponent<platform::Button>();
    };
    h->_backButton = button("Back");
    // Starts at half size, so a later scale of 1 proves that the pop animation ran.
    h->_backButton->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    h->_nextButton = button("Next");
    h->_prevButton = button("Prev");
    h->_buildButton = GameObject::Create("Build", rt)->AddComponent<platform::EventTrigger>();
    h->_metaNameText = GameObject::Create("Name", rt)->AddComponent<platform::Text>();
    h->_metaFillBar = GameObject::Create("MetaBar", rt)->AddComponent<platform::Image>();
    h->_metaFillText = GameObject::Create("MetaPercent", rt)->AddComponent<platform::Text>();
    h->_fillbar = GameObject::Create("DiamondBar", rt)->AddComponent<platform::Image>();
    h->_amountText = GameObject::Create("Amount", rt)->AddComponent<platform::Text>();
    h->_metaCamera = GameObject::Create("Camera", rt)->AddComponent<platform::Camera>();
    h->_bubble = GameObject::Create("Bubble", rt)->transform();
    h->_fillAmountText = GameObject::Create("BubbleText", h->_bubble.get())->AddComponent<platform::Text3D>();
    h->_currencyParent = GameObject::Create("Diamonds", rt)->transform();
    h->_currencyPrefab = diamond;
    auto* confetti = GameObject::Create("Confetti", rt)->AddComponent<platform::ParticleSystem>();
    // Must not start by itself, or the check that a completed building starts the confetti would
    // pass without it.
    confetti->playOnAwake = false;
    confetti->looping = false;
    h->_confetti = confetti;
    h->_clickClip = platform::AudioClip::Create("click", 0.1f);
    h->_completeClip = platform::AudioClip::Create("complete", 1);
    h->_sfxSource = GameObject::Create("Sfx", rt)->AddComponent<platform::AudioSource>();
    h->_fillSource = GameObject::Create("Fill", rt)->AddComponent<platform::AudioSource>();
    h->_fillSource->clip = platform::AudioClip::Create("filling", 0.5f);
    h->_fillSource->loop = true;
    auto* row = GameObject::Create("Buildings", rt);
    int i = 0;
    // Names count from 1 while indices count from 0, so the building at index 1 is "Castle 2".
    for (auto& sizes : buildings) h->_metaObjects.push_back(MakeBuilding("Castle " + std::to_string(++i), sizes, row->transform()));
    // Runs last, when all widgets and buildings are wired but the build scope is still open.
    if (beforeAwake) beforeAwake(h);
    s.holder = h;
    return s;
}

class CastleScreen : public CastleTest {
protected:
    // Builds, runs the first frame and opens with `diamonds`, recording every hand-back.
    MetaHolder* Open(std::vector<std::vector<int>> buildings, int diamonds) {
        screen_ = MakeScreen(std::move(buildings));
        // The first frame lays out the castle from the record, so opening afterwards is the normal
        // order. One test below opens before it on purpose.
        host().Step();
        return Reopen(diamonds);
    }
    MetaHolder* Reopen(int diamonds) {
        // The callback keeps a pointer to the fixture and appends to its list, so the list shows
        // both how often diamonds were handed back and how many each time.
        screen_.holder->OpenMetaHolder(diamonds, [this](int left) { handedBack.push_back(left); });
        return screen_.holder;
    }
    // Frames until `n` more diamonds were spent (one per pass of the fill loop).
    void Spend(MetaHolder* h, int n) {
        // The target is relative to the present count, so a diamond already spent by the press is
        // not included in n. A press followed by Spend(h, 99) uses 100 diamonds.
        const int target = h->_currentCoins - n;
        ASSERT_TRUE(host().RunUntil([&] { return h->_currentCoins <= target; }, 10000));
        // Catches a frame that spends more than one diamond and overshoots the target. A failed
        // assertion here only leaves this helper; the calling test goes on.
        ASSERT_EQ(h->_currentCoins, target);
    }
    static bool Shown(const platform::Ref<platform::EventTrigger>& b) { return b->gameObject()->activeSelf(); }

    platform::LogCapture log;  // the loop logs "Haptic" for every diamond
    Screen screen_;
    std::vector<int> handedBack;
};

TEST_F(CastleScreen, FirstFrameLaysOutTheCastleFromTheRecord) {
    Record()->CurrentMetaObject = 1;
    Record()->CurrentFillObject = 1;
    Record()->FillAmount = 0.5f;
    MetaSystem::SaveProgress();
    // Building 1 has one full segment and one at half, so its total is (1 + 0.5) / 2 = 0.75. The
    // bubble shows the segment's own 50%.
    Screen s = MakeScreen({{10, 10}, {10, 10}, {10, 10}});
    host().Step();
    MetaHolder* h = s.holder;
    EXPECT_EQ(h->_currentMetaObject, 1);
    EXPECT_EQ(h->_currentView, 1);
    EXPECT_FALSE(h->_metaComplete);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(h->_metaObjects[i]->transform()->localPosition().x, 30.0f * i);
    EXPECT_FLOAT_EQ(h->_metaObjects[0]->MetaFillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(h->_metaObjects[1]->MetaFillAmount(), 0.75f);
    EXPECT_FALSE(h->_metaObjects[0]->gameObject()->activeSelf()) << "neighbours of the view are hidden";
    EXPECT_TRUE(h->_metaObjects[1]->gameObject()->activeSelf());
    EXPECT_FALSE(h->_metaObjects[2]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(h->_metaCamera->transform()->position().x, 30.0f);
    EXPECT_EQ(h->_metaNameText->text, "Castle 2");
    EXPECT_EQ(h->_metaFillText->text, "75%");
    EXPECT_EQ(h->_fillAmountText->text, "50%");
    EXPECT_EQ(h->_bubble->parent(), h->_metaObjects[1]->_segments[1]->transform());
    EXPECT_FLOAT_EQ(h->_fillAmountText->transform()->localScale().x, 1.0f) << "mirrored bubble, text reads right";
    EXPECT_EQ(h->_currencyObjects.size(), 30u);
    for (auto& d : h->_currencyObjects) EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_EQ(MetaHolder::Instance.get(), h);
}

TEST_F(CastleScreen, FillsSegmentBySegmentAndHandsBackOnRelease) {
    MetaHolder* h = Open({{100, 100, 100}, {100}}, 250);
    EXPECT_EQ(h->_fillbar->fillAmount(), 1.0f);
    EXPECT_EQ(h->_amountText->text, "250");
    // Pressed through the build button's own trigger list.
    platform::PointerEventData e;
    h->_buildButton->OnPointerDown(e);
    EXPECT_TRUE(h->_isFilling);
    EXPECT_EQ(h->_currentCoins, 249) << "the first diamond goes in at the press";
    EXPECT_TRUE(h->_fillSource->isPlaying());
    // The press gave 1 diamond and this gives 99, which fills the first segment of 100 exactly and
    // leaves 150.
    Spend(h, 99);
    MetaObject* b = h->_metaObjects[0].get();
    EXPECT_EQ(b->_currentSegment, 1);
    EXPECT_EQ(h->_bubble->parent(), b->_segments[1]->transform()) << "bubble moved to the next segment";
    // A finished segment is saved during the hold, already pointing at the next segment with an
    // empty fill. The diamonds are not handed back until the release.
    auto file = SavedFile();
    EXPECT_EQ(file["CurrentMetaObject"], 0);
    EXPECT_EQ(file["CurrentFillObject"], 1);
    EXPECT_EQ(file["FillAmount"], 0.0);
    EXPECT_TRUE(handedBack.empty());

    // Thirty of 100 diamonds go into the second segment, leaving 120. The building stands at (1 +
    // 0.3 + 0) / 3, which is shown as 43%.
    Spend(h, 30);
    h->_buildButton->OnPointerUp(e);
    EXPECT_FALSE(h->_isFilling);
    EXPECT_FALSE(h->_fillSource->isPlaying());
    EXPECT_EQ(handedBack, std::vector<int>{120});
    file = SavedFile();
    EXPECT_EQ(file["CurrentFillObject"], 1);
    EXPECT_NEAR(file["FillAmount"].get<double>(), 0.3, 1e-5);
    EXPECT_EQ(h->_amountText->text, "120");
    EXPECT_FLOAT_EQ(h->_fillbar->fillAmount(), 120.0f / 250.0f);
    EXPECT_EQ(h->_fillAmountText->text, "30%");
    EXPECT_EQ(h->_metaFillText->text, "43%");
    // Waits well past the next pass of the fill loop, so a loop that survived the release would
    // show up as a lower count.
    host().RunSeconds(0.5f);
    EXPECT_EQ(h->_currentCoins, 120) << "the loop ended with the release";
}

TEST_F(CastleScreen, DiamondsRunningOutStopTheFill) {
    MetaHolder* h = Open({{100}}, 5);
    h->OnPointerDown();
    // One diamond went in at the press and four follow, so the count reaches 0 with the segment at
    // 5 / 100. The fill then stops and saves without a release.
    Spend(h, 4);
    EXPECT_FALSE(h->_isFilling);
    EXPECT_FALSE(h->_canFill);
    EXPECT_EQ(handedBack, std::vector<int>{0});
    EXPECT_NEAR(SavedFile()["FillAmount"].get<double>(), 0.05, 1e-6);
    host().RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(h->_backButton->transform()->localScale().x, 1.0f) << "the back button pops";
    // The extra frames must not hand back a second time.
    EXPECT_EQ(handedBack.size(), 1u);
    h->OnPointerDown();
    EXPECT_FALSE(h->_isFilling) << "nothing left to spend";
}

TEST_F(CastleScreen, CompletingABuildingEndsTheHoldAndSlidesOn) {
    MetaHolder* h = Open({{3}, {4, 4}}, 10);
    h->OnPointerDown();
    // Press plus two diamonds fill the building of size 3 and leave 7 of 10.
    Spend(h, 2);
    EXPECT_FALSE(h->_isFilling) << "the hold ends with the building";
    EXPECT_TRUE(h->_confetti->isPlaying());
    EXPECT_FALSE(h->_fillSource->isPlaying());
    ASSERT_FALSE(h->_sfxSource->playLog().empty());
    EXPECT_EQ(h->_sfxSource->playLog().back().clip, "complete");
    EXPECT_EQ(h->_currentMetaObject, 1);
    // The save already names the next building at segment 0, before the camera has moved, so
    // quitting during the pause loses nothing.
    auto file = SavedFile();
    EXPECT_EQ(file["CurrentMetaObject"], 1);
    EXPECT_EQ(file["CurrentFillObject"], 0);
    EXPECT_EQ(file["FillAmount"], 0.0);
    EXPECT_TRUE(h->_metaObjects[1]->gameObject()->activeSelf()) << "the next building is shown";
    EXPECT_TRUE(handedBack.empty());

    h->OnPointerDown();
    EXPECT_EQ(h->_currentCoins, 7) << "no filling during the pause";
    // The camera has not moved after 0.7 seconds and has arrived at x = 30 after 1.1 seconds in
    // total. Presses are ignored until then.
    host().RunSeconds(0.7f);
    EXPECT_FLOAT_EQ(h->_metaCamera->transform()->position().x, 0.0f);
    host().RunSeconds(0.4f);
    EXPECT_FLOAT_EQ(h->_metaCamera->transform()->position().x, 30.0f);
    EXPECT_EQ(h->_currentView, 1);
    EXPECT_TRUE(h->_canFill);
    EXPECT_FALSE(h->_metaObjects[0]->gameObject()->activeSelf());

    // Completing a building that is not the last one hands nothing back, so the 7 remaining
    // diamonds are returned by this release.
    h->OnPointerUp();
    EXPECT_EQ(handedBack, std::vector<int>{7});
    h->OnPointerDown();
    EXPECT_EQ(h->_currentCoins, 6) << "a new press fills the next building";
    EXPECT_EQ(h->_metaObjects[1]->CurrentFillAmount(), 0.25f);
}

TEST_F(CastleScreen, CompletingTheLastBuildingLeavesTheCastleComplete) {
    MetaHolder* h = Open({{2}, {2, 2}}, 20);
    h->OnPointerDown();
    // The first building takes 2 diamonds and the second takes 4, so 20 - 6 = 14 are left at the
    // end.
    Spend(h, 1);
    host().RunSeconds(1.1f);
    h->OnPointerDown();
    Spend(h, 3);
    EXPECT_TRUE(h->_metaComplete);
    // The index in memory runs one past the last building, while the file keeps the last building
    // and segment with a fill of 1.0. That pair is what marks a finished castle on the next start.
    EXPECT_EQ(h->_currentMetaObject, 2);
    EXPECT_FALSE(Shown(h->_buildButton));
    EXPECT_EQ(handedBack, std::vector<int>{14}) << "handed back once at completion";
    auto file = SavedFile();
    EXPECT_EQ(file["CurrentMetaObject"], 1);
    EXPECT_EQ(file["CurrentFillObject"], 1);
    EXPECT_EQ(file["FillAmount"], 1.0);

    // Kept as text so that the release and the close below can be shown to leave the file
    // unchanged.
    const std::string saved = SavedFile().dump();
    h->OnPointerUp();
    h->CloseMetaHolder();
    EXPECT_EQ(handedBack.size(), 1u) << "releases no longer hand back";
    EXPECT_EQ(SavedFile().dump(), saved);

    Reopen(14);
    EXPECT_EQ(h->_currentView, 1) << "the view stays on the last building";
    EXPECT_FALSE(Shown(h->_buildButton));

    Restart();
    // The new screen knows the castle only from the file, so its index is 1 and not the 2 held
    // before the restart. Completion is recognised from the full last segment.
    MetaHolder* again = MakeScreen({{2}, {2, 2}}).holder;
    host().Step();
    EXPECT_TRUE(again->_metaComplete);
    EXPECT_EQ(again->_currentMetaObject, 1);
    again->OpenMetaHolder(16, nullptr);
    EXPECT_FALSE(Shown(again->_buildButton));
    again->OnPointerDown();
    EXPECT_FALSE(again->_isFilling);
    EXPECT_EQ(again->_currentCoins, 16);
    EXPECT_FALSE(again->_bubble->gameObject()->activeSelf()) << "no bubble on a full building";
}

TEST_F(CastleScreen, BrowsingGatesTheButtonsAndKeepsTheFill) {
    Record()->CurrentMetaObject = 1;
    MetaSystem::SaveProgress();
    // The record points at the middle building of three, so there is a neighbour on both sides and
    // both browse buttons are enabled.
    MetaHolder* h = Open({{50}, {50}, {50}}, 40);
    EXPECT_TRUE(h->_nextButton->interactable);
    EXPECT_TRUE(h->_prevButton->interactable);
    EXPECT_TRUE(Shown(h->_buildButton));

    h->OnPointerDown();
    h->_nextButton->Click();
    EXPECT_EQ(h->_currentView, 2);
    EXPECT_FALSE(h->_nextButton->interactable);
    EXPECT_FALSE(Shown(h->_buildButton)) << "only on the current building";
    EXPECT_FALSE(h->_canFill);
    EXPECT_TRUE(h->_isFilling) << "browsing does not stop the fill";
    // The hold began before browsing, so diamonds keep going in although a new press would be
    // refused in this view.
    Spend(h, 5);
    EXPECT_EQ(h->_sfxSource->playLog().back().clip, "click");
    // Called directly because the next button is disabled here; the bound must hold in the method
    // as well as in the button.
    h->ToggleMetaObject(1, false);
    EXPECT_EQ(h->_currentView, 2) << "no view past the last building";
    h->OnPointerUp();

    h->_prevButton->Click();
    h->_prevButton->Click();
    EXPECT_EQ(h->_currentView, 0);
    EXPECT_FALSE(h->_prevButton->interactable);
    EXPECT_TRUE(h->_nextButton->interactable);
    host().RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(h->_metaCamera->transform()->position().x, 0.0f);
    // Building 0 lies before the current one in the record, so it counts as full although no
    // diamond was given to it in this test.
    EXPECT_FLOAT_EQ(h->_metaFillBar->fillAmount(), 1.0f);
    EXPECT_EQ(h->_metaFillText->text, "100%");
    EXPECT_FALSE(h->_metaObjects[1]->gameObject()->activeSelf());
}

TEST_F(CastleScreen, BackButtonAndClosePanelHandBackWhatIsLeft) {
    MetaHolder* h = Open({{100}}, 30);
    h->_backButton->Click();
    EXPECT_EQ(handedBack, std::vector<int>{30}) << "also when nothing was filled";
    EXPECT_EQ(h->_sfxSource->playLog().back().clip, "click");

    h->OnPointerDown();
    // Press plus nine makes 10 diamonds, so 20 of 30 are handed back and the saved fill is 10 /
    // 100.
    Spend(h, 9);
    h->_backButton->Click();
    EXPECT_FALSE(h->_isFilling);
    EXPECT_EQ(handedBack, (std::vector<int>{30, 20}));
    EXPECT_NEAR(SavedFile()["FillAmount"].get<double>(), 0.1, 1e-6);

    // Spends one more diamond at the press, taking the count to 19 and the fill to 0.11 before the
    // panel closes.
    h->OnPointerDown();
    h->ClosePanel();
    EXPECT_FALSE(h->_isFilling);
    EXPECT_EQ(handedBack, (std::vector<int>{30, 20, 19}));
    EXPECT_NEAR(SavedFile()["FillAmount"].get<double>(), 0.11, 1e-6);
}

TEST_F(CastleScreen, OpeningWithNoDiamondsCannotFill) {
    MetaHolder* h = Open({{100}}, 0);
    EXPECT_TRUE(Shown(h->_buildButton));
    EXPECT_FALSE(h->_canFill);
    // The bar is a ratio of current to opening diamonds, and 0 / 0 must come out as 0 and not as
    // NaN.
    EXPECT_EQ(h->_fillbar->fillAmount(), 0.0f) << "an empty bar for 0 of 0";
    h->OnPointerDown();
    EXPECT_FALSE(h->_isFilling);
    EXPECT_EQ(h->_metaObjects[0]->CurrentFillAmount(), 0.0f);
}

TEST_F(CastleScreen, CallbackDefaultsAndReplacement) {
    screen_ = MakeScreen({{100}});
    MetaHolder* h = screen_.holder;
    host().Step();
    // No callback was ever set, so the release only logs a message.
    h->OpenMetaHolder(3, nullptr);
    h->OnPointerUp();
    EXPECT_TRUE(log.contains(platform::LogLevel::Info, "Deposit Action Not Set"));
    Reopen(3);
    // A null callback replaces the count but not the callback, so the release reports 2 to the one
    // set by Reopen.
    h->OpenMetaHolder(2, nullptr);
    h->OnPointerUp();
    EXPECT_EQ(handedBack, std::vector<int>{2}) << "no callback keeps the previous one";
}

TEST_F(CastleScreen, OpenedBeforeTheFirstFrameKeepsTheDiamondCount) {
    Record()->CurrentMetaObject = 1;
    MetaSystem::SaveProgress();
    // Discards the record in memory, so the screen has to load the saved one.
    MetaData::ForgetInstance();
    Screen s = MakeScreen({{10}, {10}});
    s.holder->OpenMetaHolder(42, [this](int left) { handedBack.push_back(left); });
    // Runs after the opening, so the first-frame layout must not reset the 42 diamonds already
    // set.
    host().Step();
    EXPECT_EQ(s.holder->_currentCoins, 42);
    EXPECT_EQ(s.holder->_maxCoins, 42);
    EXPECT_EQ(s.holder->_currentView, 1) << "the first frame re-lays the view from the record";
    EXPECT_TRUE(s.holder->_canFill);
}

TEST_F(CastleScreen, DiamondsFlyAndComeBackToThePool) {
    // The segment is larger than the supply and the hold is short, so neither completion nor an
    // empty wallet can end the fill early.
    MetaHolder* h = Open({{1000}}, 500);
    h->OnPointerDown();
    host().RunSeconds(0.3f);
    // The list holds only idle diamonds; one in flight leaves it but stays a child of the currency
    // parent. Idle and active ones must therefore add up to 30.
    const std::size_t idle = h->_currencyObjects.size();
    EXPECT_LT(idle, 30u);
    EXPECT_GE(idle, 20u);
    int flying = 0;
    for (auto* c : h->_currencyParent->children()) flying += c->gameObject()->activeSelf();
    EXPECT_EQ(flying, static_cast<int>(30 - idle));
    h->OnPointerUp();
    // Long enough for every diamond in flight to land, be hidden and return to the start position.
    host().RunSeconds(1.2f);
    EXPECT_EQ(h->_currencyObjects.size(), 30u);
    for (auto* c : h->_currencyParent->children()) {
        EXPECT_FALSE(c->gameObject()->activeSelf());
        EXPECT_EQ(c->localPosition().x, 0.0f);
    }
}

TEST_F(CastleScreen, ARecordThatDoesNotFitTheCastleStartsOver) {
    // Index 5 is outside a castle of two buildings, so the record is rejected with an error and
    // the reset is saved to the file.
    Record()->CurrentMetaObject = 5;
    MetaSystem::SaveProgress();
    MetaData::ForgetInstance();
    MetaHolder* h = Open({{10}, {10}}, 5);
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "does not fit this castle"));
    EXPECT_EQ(h->_currentMetaObject, 0);
    EXPECT_EQ(SavedFile()["CurrentMetaObject"], 0);
}

TEST_F(CastleScreen, OneScreenPerProcessSurvivesSceneLoadsAndHearsTheWallet) {
    platform::SceneManager::Register("A", 0, [] {});
    // Loading this scene builds a second screen, which has to give way to the one that already
    // exists.
    platform::SceneManager::Register("B", 1, [] { MakeScreen({{10}}); });
    MetaHolder* first = MakeScreen({{10}}).holder;
    host().Step();
    platform::SceneManager::LoadScene("B");
    // Gives the scene load and the removal of the duplicate a few frames to finish before objects
    // are counted.
    host().RunFrames(3);
    EXPECT_EQ(MetaHolder::Instance.get(), first);
    EXPECT_EQ(platform::FindObjectsOfType<MetaHolder>().size(), 1u);
    // The wallet's open request reaches the surviving screen alone.
    EXPECT_EQ(MetaHooks::onOpenMeta.SubscriberCount(), 1u);
    int handedBack = -1;
    // Invoked through the hook and not on the screen, so the count of 7 proves that the survivor
    // is still subscribed.
    MetaHooks::onOpenMeta.Invoke(7, [&](int left) { handedBack = left; }, nullptr);
    EXPECT_EQ(first->_currentCoins, 7);
    first->CloseMetaHolder();
    EXPECT_EQ(handedBack, 7);
}

}  // namespace
