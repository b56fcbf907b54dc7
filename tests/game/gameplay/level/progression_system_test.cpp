/*
 * Plays the skin bar through one level after another, rebuilding its object each time while the
 * preferences carry skin and step across. A completed level moves the bar one step along the
 * skin's percent list and counts the text up to the new value. When the last entry is reached, the
 * completion event fires, the step returns to zero and the next skin is stored. The first skin has
 * lists of its own, so the tests either begin with it or store a later skin before building the
 * bar. Damaged stored values, empty lists, a frozen game and the weapon shortcut are covered as
 * well.
 */
#include "game/gameplay/level/progression_system.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"
#include "platform/tween_animation.hpp"

namespace {

using namespace platform;
using Marrowind::ProgressionSystem;

// One skin bar per level, remade for each level as its scene would be.
class SkinBar : public ::testing::Test {
protected:
    Host host;
    // The first skin needs two levels (0, 50, 100) and later ones four (0, 25, 50, 75, 100). Each
    // fill is its percentage divided by 100, so the paired lists must keep equal lengths.
    std::vector<int> firstPercents{0, 50, 100};
    std::vector<float> firstFills{0, 0.5f, 1};
    std::vector<int> percents{0, 25, 50, 75, 100};
    std::vector<float> fills{0, 0.25f, 0.5f, 0.75f, 1};
    // Index 0 is never the shown skin in these tests: four objects give the playable skins 1 to 3.
    int skinObjects = 4;
    Ref<ProgressionSystem> bar;
    Ref<GameObject> claim;
    Ref<Text> percent;
    int events = 0;

    void TearDown() override {
        ProgressionSystem::OnProgressionComplete.Clear();
        GameManagers::onLevelComplete.Clear();
    }

    // Stands in for a scene reload. The old bar is destroyed and a frame runs so that it is really
    // gone before the new one wakes; otherwise both would answer the same level-complete event.
    // Preferences are left alone, as they carry the progress.
    ProgressionSystem* Make() {
        if (GameObject* old = bar.get() ? bar->gameObject() : nullptr) {
            Destroy(old);
            host.Step();
        }
        // The lists and references must be set before the bar wakes, because it picks its skin and
        // shows its text on starting.
        BuildScope scope;
        GameObject* root = GameObject::Create("Skins");
        auto* p = root->AddComponent<ProgressionSystem>();
        p->percentValueFirts = firstPercents;
        p->decreaseValueFirts = firstFills;
        p->percentValue = percents;
        p->decreaseValues = fills;
        for (int i = 0; i < skinObjects; ++i) {
            GameObject* skin = GameObject::Create("Skin_" + std::to_string(i), root->transform());
            auto* pop = skin->AddComponent<TweenAnimation>();
            pop->id = ProgressionSystem::kPopUpTween;
            pop->animationType = TweenAnimationType::PunchScale;
            pop->autoPlay = false;
            skin->SetActive(false);
            // Both lists share one index: entry i holds the skin object and the fill image inside
            // it.
            p->gunSprite.push_back(skin);
            p->bgGunSprite.push_back(GameObject::Create("Fill", skin->transform())->AddComponent<Image>());
        }
        p->percentText = GameObject::Create("Percent", root->transform())->AddComponent<Text>();
        p->progressionBar = GameObject::Create("Bar", root->transform())->AddComponent<Image>();
        p->claimButton = GameObject::Create("Claim", root->transform());
        p->PercentageBar = GameObject::Create("PercentageBar", root->transform());
        p->nothankx = GameObject::Create("NoThanks", root->transform());
        // The subscription belongs to this root and ends with it, so rebuilding the bar doesn't
        // make one completion count twice.
        ProgressionSystem::OnProgressionComplete.Subscribe(root, [this] { ++events; });
        bar = p;
        claim = p->claimButton;
        percent = p->percentText;
        return p;
    }
    // A completed level: the count runs its 0.1 s wait and its 2 s of counting.
    void EndLevel() {
        GameManagers::onLevelComplete.Invoke();
        // 2.5 s covers the 0.1 s wait and the 2 s count with some margin.
        RunGame(2.5);
    }
    void RunGame(double seconds) {
        // Measured in game time, which stands still at time scale 0, so this would not finish in a
        // frozen game. Frozen stretches use the host's real-time run instead.
        const double end = Time::time + seconds;
        host.RunUntil([&] { return Time::time >= end; });
    }
    // Keys are a prefix followed by the object's name, here "Skins". The default of -1 tells a
    // missing key from a stored 0.
    int Stored(const char* prefix) const { return PlayerPrefs::GetInt(std::string(prefix) + "Skins", -1); }
    int Skin(ProgressionSystem* p) const {
        // Gives the index of the first active skin, or -1 when none is showing.
        for (std::size_t i = 0; i < p->gunSprite.size(); ++i)
            if (p->gunSprite[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(SkinBar, TheFirstStartSetsUpSkinOneWhoseOwnListsTakeOver) {
    ProgressionSystem* p = Make();
    EXPECT_EQ(Stored("FirstSkin"), 1);
    EXPECT_EQ(Stored("cSkin"), 1);
    EXPECT_EQ(p->Progress(), 0);
    EXPECT_EQ(Skin(p), 1);
    EXPECT_EQ(p->progressionImg.get(), p->bgGunSprite[1].get());
    // The general list was assigned in Make, but for skin 1 the bar has replaced it with the first
    // skin's list.
    EXPECT_EQ(p->percentValue, firstPercents);
    EXPECT_EQ(percent->text, "0%");
    // Another object keeps its own progress.
    EXPECT_EQ(PlayerPrefs::GetInt("cSkinOther", -1), -1);
}

TEST_F(SkinBar, ZeroFiftyHundredCompletesOnTheSecondLevelWithOneEvent) {
    std::vector<std::pair<int, int>> counted;
    GameObject* listener = GameObject::Create("Listener");
    ProgressionSystem::OnStepCounted.Subscribe(listener, [&](int skin, int at) { counted.emplace_back(skin, at); });
    ProgressionSystem* p = Make();
    GameManagers::onLevelComplete.Invoke();
    EXPECT_NEAR(p->progressionBar->fillAmount(), 0.5f, 1e-6f);  // the bar jumps to the next step
    // After the 0.1 s wait, 1.0 s of the 2 s count has run, so the text is near 25. The test
    // accepts any value strictly between the ends, as frame lengths shift it slightly.
    RunGame(1.1);
    const int midway = std::stoi(percent->text);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 50);
    RunGame(1.5);
    EXPECT_EQ(percent->text, "50%");
    EXPECT_EQ(p->Progress(), 1);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(claim->activeSelf());

    // The rebuilt bar resumes at the stored step 1, so this level takes it from 50 to 100 and
    // completes the skin.
    p = Make();
    EndLevel();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(percent->text, "100%");
    EXPECT_FALSE(claim->activeSelf());
    EXPECT_TRUE(p->progressComleted);
    EXPECT_EQ(Stored("cSkin"), 2);
    // The step is already back at zero for the next skin, although the text still shows the 100%
    // just reached.
    EXPECT_EQ(p->Progress(), 0);
    EXPECT_EQ(p->ProgressCompleted(), 0);
    // One report per level, each with the skin being filled and the percentage reached, so the
    // last one still names skin 1 and not its successor.
    EXPECT_EQ(counted, (std::vector<std::pair<int, int>>{{1, 50}, {1, 100}}));
    EXPECT_EQ(Skin(Make()), 2);
}

TEST_F(SkinBar, SkinsRunOneTwoThreeThenWrapToOne) {
    // With two entries a single level fills a skin, so each pass of the loop moves on by one.
    firstPercents = {0, 100};
    percents = {0, 100};
    std::vector<int> shown;
    for (int level = 0; level < 5; ++level) {
        shown.push_back(Skin(Make()));
        EndLevel();
    }
    // After skin 3 the next index would be 4, past the last object, so it wraps to 1 and leaves
    // out 0.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(events, 5);
}

TEST_F(SkinBar, AStepAtOrPastTheLastStillCompletesTheSkin) {
    for (int stored : {3, 4, 9}) {
        PlayerPrefs::DeleteAll();
        // Marks the first-start setup as done, so the bar keeps the stored skin and step instead
        // of beginning at skin 1.
        PlayerPrefs::SetInt("FirstSkinSkins", 1);
        PlayerPrefs::SetInt("cSkinSkins", 2);
        // The last index is 4. From 3 the level makes the final step to 100; 4 and 9 have no step
        // left, yet the level must still complete the skin or the player would be stuck on it.
        PlayerPrefs::SetInt("ProgressSkins", stored);
        events = 0;
        Make();
        EXPECT_EQ(percent->text, stored == 3 ? "75%" : "100%") << stored;  // past the list: its last entry
        EndLevel();
        EXPECT_EQ(events, 1) << stored;
        EXPECT_EQ(Stored("cSkin"), 3) << stored;
        EXPECT_EQ(Stored("Progress"), 0) << stored;
    }
}

TEST_F(SkinBar, StoredValuesOutsideTheListsAreClamped) {
    struct Case {
        int storedSkin;
        int storedProgress;
        int skin;
    } cases[] = {{-4, 0, 1}, {99, 0, 1}, {3, -7, 3}};
    for (const auto& c : cases) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("FirstSkinSkins", 1);
        PlayerPrefs::SetInt("cSkinSkins", c.storedSkin);
        PlayerPrefs::SetInt("ProgressSkins", c.storedProgress);
        ProgressionSystem* p = Make();
        EXPECT_EQ(Skin(p), c.skin) << c.storedSkin;
        EXPECT_EQ(percent->text, "0%") << c.storedSkin;
    }
}

TEST_F(SkinBar, EmptyListsAreNamedInAnErrorAndNothingBreaks) {
    LogCapture log;
    percents.clear();
    firstPercents.clear();
    fills.clear();
    // A single object leaves nothing to show, since index 0 is not used as a skin.
    skinObjects = 1;
    ProgressionSystem* p = Make();
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Skins': gunSprite needs at least two entries"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Skins': percentValue is empty"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Skins': decreaseValues is empty"));
    EndLevel();
    int said = 0;
    // Adds 1 for each matching line, so a message repeated during the count would push the total
    // above 1.
    for (const auto& line : log.lines()) said += line.text.find("percentValue is empty") != std::string::npos;
    EXPECT_EQ(said, 1);  // said once, not at every frame of the count
    EXPECT_FALSE(p->progressionImg);
    EXPECT_EQ(events, 1);  // an empty list has no step left: the skin counts as complete
}

TEST_F(SkinBar, TheCountHoldsWhileTheGameIsFrozenButTheFillRuns) {
    // Starts on skin 2, where the general lists apply and the first step is 25% with a fill of
    // 0.25.
    PlayerPrefs::SetInt("FirstSkinSkins", 1);
    PlayerPrefs::SetInt("cSkinSkins", 2);
    ProgressionSystem* p = Make();
    GameManagers::onLevelComplete.Invoke();
    // The count is under way by now, 0.4 s past its wait, so the freeze interrupts it in the
    // middle.
    RunGame(0.5);
    const std::string before = percent->text;
    Time::timeScale = 0;
    host.RunSeconds(4);
    EXPECT_EQ(percent->text, before);
    EXPECT_NEAR(p->progressionImg->fillAmount(), 0.25f, 1e-4f);  // the fill ran in real time
    Time::timeScale = 1;
    // 0.5 + 2.5 = 3.0 s of game time is more than the 2.1 s needed, so the count ends at the
    // proper 25.
    RunGame(2.5);
    EXPECT_EQ(percent->text, "25%");
    EXPECT_EQ(p->Progress(), 1);
}

TEST_F(SkinBar, TheWeaponTryAdvancesTheSkinAndLoadsTheShootingLevelWithoutTheEvent) {
    std::vector<std::string> loaded;
    SceneManager::Register("ShootingLevel", 2, [] {});
    SceneManager::sceneLoaded().Subscribe([&](Scene s, LoadSceneMode) { loaded.push_back(s.name); });
    {
        BuildScope scope;
        auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
        refs->sceneHandler = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
    }
    ProgressionSystem* p = Make();
    EndLevel();  // half way through the first skin
    ASSERT_EQ(p->Progress(), 1);
    p->TryWeapon();
    // The skin is skipped at 50%: skin 2 is stored and the step is zero, just as after a full
    // count, but the completion event stays silent.
    EXPECT_EQ(Stored("cSkin"), 2);
    EXPECT_EQ(p->Progress(), 0);
    EXPECT_EQ(ProgressionSystem::IsAdWatchAlready(), 1);
    EXPECT_EQ(percent->text, "100%");
    EXPECT_FALSE(p->progressionImg->gameObject()->activeSelf());
    EXPECT_FALSE(p->PercentageBar->activeSelf());
    EXPECT_FALSE(claim->activeSelf());
    EXPECT_FALSE(p->nothankx->activeSelf());
    // The load takes some frames to finish. The list must then hold one entry, so a doubled
    // request would fail too.
    host.RunFrames(10);
    EXPECT_EQ(loaded, std::vector<std::string>{"ShootingLevel"});
    EXPECT_EQ(events, 0);
}

}  // namespace
