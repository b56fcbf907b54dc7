/*
 * Runs a step-by-step tutorial through real scene loads and checks what it shows, what it stores
 * and how it resumes. The fixture registers a scene whose builder makes a fresh panel, label,
 * hands and manager, so progress has to come back through PlayerPrefs after a second Load. A test
 * that needs a stored state or another step list must set it before Load. Steps are then reported
 * by key through StepCompleted, and the results are read from the panel, the label and the saved
 * entries.
 */
#include "game/core/services/tutorial_manager.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"

using namespace platform;

namespace {

class Tutorial : public ::testing::Test {
protected:
    Host host;
    Ref<TutorialManager> tutorial;
    Ref<GameObject> panel;
    std::vector<Ref<GameObject>> hands;
    // The builder makes one step per key when the scene loads, so clearing this list before Load
    // yields a manager without steps.
    std::vector<std::string> keys{"Tap", "BestOffers", "Luckyspin"};

    void SetUp() override {
        SceneManager::Register("Home", 0, [this] { Build(); });
    }
    void Build() {
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* p = GameObject::Create("TutorialPanel", canvas->transform());
        p->AddComponent<RectTransform>();
        panel = p;
        auto* label = GameObject::Create("Message", p->transform())->AddComponent<Text>();
        auto* t = GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
        t->tutorialPanel = p;
        t->messageText = label;
        hands.clear();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Ref<GameObject> hand;
            // The empty Ref is still pushed below, so hand and step indexes stay aligned and the
            // manager has to pass through a step whose hand is null.
            if (i != 1) hand = GameObject::Create("Hand" + std::to_string(i));  // step 1 has no hand
            hands.push_back(hand);
            t->steps.push_back({"message " + std::to_string(i), hand, keys[i]});
        }
        tutorial = t;
    }
    // After the first Step the scene is built; the second gives the new manager its first frame,
    // in which it picks the step to show. Checking earlier could find the panel not yet set up.
    void Load() {
        SceneManager::LoadScene(0);
        host.Step();
        host.Step();  // first frame
    }
    std::string Message() { return tutorial->messageText->text; }
};

TEST_F(Tutorial, FirstLaunchWalksTheStepsInOrderAndIgnoresOtherKeys) {
    Load();
    EXPECT_EQ(Message(), "message 0");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(hands[0]->activeSelf());
    EXPECT_FALSE(hands[2]->activeSelf());
    // A pivot of x = 1 lies on the right edge, so scaling the panel moves its left side and keeps
    // the right one in place.
    EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->pivot.x, 1);

    tutorial->StepCompleted("BestOffers");  // not this step's key: not remembered either
    EXPECT_EQ(tutorial->currentStep, 0);
    tutorial->StepCompleted("Tap");
    EXPECT_EQ(Message(), "message 1");
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentTutorialStep"), 1);
    EXPECT_FALSE(hands[0]->activeSelf());
    tutorial->StepCompleted("tap");  // case matters
    // Of the two reports at step 1 just this one matches, so the stored step goes from 1 to 2 and
    // not to 3.
    tutorial->StepCompleted("BestOffers");
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentTutorialStep"), 2);
    EXPECT_TRUE(hands[2]->activeSelf());

    tutorial->StepCompleted("Luckyspin");
    // Finishing the last of three steps stores 3, one past the last index, next to the separate
    // completion flag.
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentTutorialStep"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialComplete"), 1);
    EXPECT_TRUE(panel->activeSelf());  // closing over 0.3 s
    host.RunSeconds(0.2f);
    EXPECT_TRUE(panel->activeSelf());
    // 0.2 s falls inside the 0.3 s closing, while 0.2 + 0.15 = 0.35 s lies past it, so the panel
    // is hidden by now.
    host.RunSeconds(0.15f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(hands[2]->activeSelf());
    // A repeated last key must not push the stored step on to 4.
    tutorial->StepCompleted("Luckyspin");
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentTutorialStep"), 3);
}

TEST_F(Tutorial, PanelGrowsOutOfItsRightEdge) {
    Load();
    EXPECT_LT(panel->transform()->localScale().x, 1.0f);
    host.RunSeconds(0.4f);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.0f);
}

TEST_F(Tutorial, ProgressIsSavedAndARestartResumesThere) {
    Load();
    tutorial->StepCompleted("Tap");
    // What is on disk, not only in memory: a fresh read of the file sees step 1.
    const std::string file = PlayerPrefs::FilePath();
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentTutorialStep"), 1);
    Load();
    EXPECT_EQ(tutorial->currentStep, 1);
    EXPECT_EQ(Message(), "message 1");
}

TEST_F(Tutorial, FinishedTutorialShowsNothingAndIgnoresReports) {
    // The flag alone has to hide everything: the stored step is still 0, which would otherwise
    // show the first message.
    PlayerPrefs::SetInt("TutorialComplete", 1);
    Load();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(hands[0]->activeSelf());
    tutorial->StepCompleted("Tap");
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentTutorialStep"), 0);
}

TEST_F(Tutorial, StoredStepPastTheListHidesWithoutFinishing) {
    // 7 is past the last index, 2. The manager must neither index its list with it nor take it for
    // a finished tutorial.
    PlayerPrefs::SetInt("CurrentTutorialStep", 7);
    Load();
    EXPECT_FALSE(panel->activeSelf());
    tutorial->StepCompleted("Tap");
    EXPECT_FALSE(tutorial->tutorialComplete);
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialComplete"), 0);
}

TEST_F(Tutorial, EmptyListShowsNothingAndNeverFinishes) {
    // With no steps, index 0 is already past the end, and a report must not turn that into a
    // completion.
    keys.clear();
    Load();
    EXPECT_FALSE(panel->activeSelf());
    tutorial->StepCompleted("Tap");
    EXPECT_FALSE(tutorial->tutorialComplete);
}

TEST_F(Tutorial, ResetTakesEffectAtTheNextLoad) {
    Load();
    tutorial->StepCompleted("Tap");
    // The reset changes what the next load reads, not the running manager, which stays at step 1
    // with its message until then.
    tutorial->ResetTutorial();
    EXPECT_EQ(tutorial->currentStep, 1);
    EXPECT_EQ(Message(), "message 1");
    Load();
    EXPECT_EQ(tutorial->currentStep, 0);
    EXPECT_EQ(Message(), "message 0");
    // Instance has to follow the manager of the second load, not keep the one that went away with
    // the first scene.
    EXPECT_EQ(TutorialManager::Instance.get(), tutorial.get());
}

}  // namespace
