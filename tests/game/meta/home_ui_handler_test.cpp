/*
 * Builds a home screen by hand, steps the host once and reads back which start button and level
 * buttons are active, which of them animate and what was written to the preferences. The stored
 * counter and the level loader have to be in place before that step, because the shown level and
 * the button states come from them. Preferences carry over between two screens built in one test,
 * so the second screen stands for a later visit.
 */
#include "game/meta/home_ui_handler.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game/core/state/data_base.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/tween_animation.hpp"

using namespace platform;
using Marrowind::HomeUiHandler;
using Marrowind::LevelHandler;

namespace {

class HomeScreen : public ::testing::Test {
protected:
    Host host;
    LogCapture log;
    std::vector<Ref<GameObject>> buttons;
    Ref<GameObject> init, final;

    // A loader at `levelNo` over a table of `rows`, with the scene's stored counter at `stored`.
    void Loader(int levelNo, int rows, int stored) {
        PlayerPrefs::SetInt(DataBase::GetScene(), stored);
        auto* loader = GameObject::Create("LevelHandler")->AddComponent<LevelHandler>();
        loader->levels.resize(static_cast<std::size_t>(rows));
        loader->levelNo = levelNo;
        RefrenceManager::Instance()->levelHandler = loader;
    }

    HomeUiHandler* MakeHome(int buttonCount) {
        BuildScope scope;
        GameObject* root = GameObject::Create("HomeUi");
        auto* home = root->AddComponent<HomeUiHandler>();
        init = GameObject::Create("StartInit", root->transform());
        final = GameObject::Create("StartFinal", root->transform());
        home->startButtonInit = init;
        home->startButtonFinal = final;
        // Drops the references of an earlier screen, so index i refers to the newest screen's
        // buttons. The earlier screen itself is not destroyed here.
        buttons.clear();
        for (int i = 0; i < buttonCount; ++i) {
            GameObject* b = GameObject::Create("Level" + std::to_string(i + 1), root->transform());
            auto* anim = b->AddComponent<TweenAnimation>();
            anim->animationType = TweenAnimationType::Scale;
            anim->endValueV3 = {1.2f, 1.2f, 1.2f};
            anim->duration = 0.5f;
            // With autoplay off and the object inactive, a playing tween or an active button after
            // the step can only come from the handler.
            anim->autoPlay = false;
            b->SetActive(false);
            buttons.emplace_back(b);
            home->levelButtons.emplace_back(b);
        }
        return home;
    }

    bool Animating(int i) {
        auto* anim = buttons[static_cast<std::size_t>(i)]->GetComponent<TweenAnimation>();
        return anim->tween().IsPlaying();
    }
};

}  // namespace

TEST_F(HomeScreen, FirstLaunchShowsTheFirstStartButtonOnlyOnce) {
    Loader(0, 10, 0);
    MakeHome(10);
    host.Step();
    EXPECT_TRUE(init->activeSelf());
    EXPECT_FALSE(final->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("GameStatus"), 1);
    for (auto& b : buttons) EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("ButtonShown_Index_0"));

    // The first screen left GameStatus at 1, so this one takes the later-launch branch and swaps
    // the two start buttons.
    MakeHome(10);
    host.Step();
    EXPECT_FALSE(init->activeSelf());
    EXPECT_TRUE(final->activeSelf());
}

TEST_F(HomeScreen, LevelButtonsAnimateOnlyTheFirstTimeTheyAreShown) {
    // Buttons 0 and 1 count as already shown and button 2 does not. At level 3 the buttons 0 to 2
    // become active, but only button 2 animates and gets its flag.
    PlayerPrefs::SetInt("ButtonShown_Index_0", 1);
    PlayerPrefs::SetInt("ButtonShown_Index_1", 1);
    Loader(3, 10, 3);
    HomeUiHandler* home = MakeHome(10);
    host.Step();
    EXPECT_EQ(home->currentLevel, 4);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->activeSelf(), i < 3) << i;
    EXPECT_FALSE(Animating(0));
    EXPECT_FALSE(Animating(1));
    EXPECT_TRUE(Animating(2));
    EXPECT_EQ(PlayerPrefs::GetInt("ButtonShown_Index_2"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("ButtonShown_Index_3"));

    MakeHome(10);
    host.Step();
    EXPECT_TRUE(buttons[2]->activeSelf());
    EXPECT_FALSE(Animating(2));
}

TEST_F(HomeScreen, MoreLevelsThanButtonsTouchesNoIndexPastTheLast) {
    // Nine levels are done but only three buttons exist, so the last flag that may be written is
    // index 2.
    Loader(9, 10, 9);
    MakeHome(3);
    host.Step();
    for (auto& b : buttons) EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("ButtonShown_Index_2"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("ButtonShown_Index_3"));
}

TEST_F(HomeScreen, PastTheTableTheButtonsFollowTheStoredCounter) {
    struct Case { int levelNo, rows, stored, expected; };
    // In the first case the counter 15 lies past the 10 rows, so the level is 15 + 1 = 16 and not
    // 5 + 1. In the second both sources say 4, giving 5.
    const Case cases[] = {{5, 10, 15, 16}, {4, 10, 4, 5}};
    for (const Case& c : cases) {
        Loader(c.levelNo, c.rows, c.stored);
        HomeUiHandler* home = MakeHome(0);
        host.Step();
        EXPECT_EQ(home->currentLevel, c.expected) << c.stored;
    }
}
