/*
 * Checks scene switching, asynchronous loading and application events through the callbacks that
 * components receive. The fixture registers two scenes whose setup functions create recording
 * components, all writing to one shared log. It then loads Boot and runs frames, so each test
 * starts with Boot active. Tests that read the log clear it first, then compare the callbacks that
 * follow.
 */
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "support/callback_log.hpp"

using namespace platform;
using testing_support::CallbackLog;
using testing_support::Recorder;

class Scenes : public ::testing::Test {
protected:
    Host host;
    CallbackLog log;
    // Tests as true only while its object lives, so it can show whether the kept object outlasted
    // the switch.
    Ref<GameObject> survivor;

    void SetUp() override {
        SceneManager::Register("Boot", 0, [this] {
            auto* keep = GameObject::Create("keeper");
            auto* r = keep->AddComponent<Recorder>();
            r->log = &log;
            r->tag = "keeper";
            DontDestroyOnLoad(keep);
            survivor = keep;
            auto* local = GameObject::Create("boot-local");
            auto* l = local->AddComponent<Recorder>();
            l->log = &log;
            l->tag = "boot";
        });
        SceneManager::Register("Main", 1, [this] {
            auto* go = GameObject::Create("main-object");
            auto* r = go->AddComponent<Recorder>();
            r->log = &log;
            r->tag = "main";
        });
        SceneManager::LoadScene(0);
        host.RunFrames(2);
    }
};

TEST_F(Scenes, SwitchDestroysTheOldSceneBeforeCreatingTheNew) {
    log.lines.clear();
    SceneManager::LoadScene("Main");
    host.Step();
    // The keeper has no line here: an object marked with DontDestroyOnLoad is neither disabled nor
    // destroyed by the switch.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"boot.OnDisable", "boot.OnDestroy", "main.Awake", "main.OnEnable"}));
    EXPECT_TRUE(survivor);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
    EXPECT_EQ(FindGameObject("boot-local"), nullptr);
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    int loaded = 0;
    // Adds 1 only for Main, so the final 1 also rules out a repeated event.
    SceneManager::sceneLoaded().Subscribe([&](Scene s, LoadSceneMode) { loaded += s.name == "Main"; });
    auto op = SceneManager::LoadSceneAsync(1);
    ASSERT_TRUE(op);
    // Set before the first step, so that the load cannot finish before it is held back.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        host.Step();
        progress.push_back(op->progress);
    }
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");
    op->allowSceneActivation = true;
    host.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
}

TEST_F(Scenes, UnknownSceneIsAnErrorNotACrash) {
    LogCapture capture;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
    // A frame is run so that a wrongly queued load would have its chance to replace Boot.
    host.Step();
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Nowhere"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");
}

TEST_F(Scenes, PauseAndQuitReachLiveComponents) {
    log.lines.clear();
    host.Pause();
    host.Resume();
    host.Quit();
    // The keeper outlives scenes and the other object belongs to Boot; the events must reach both
    // kinds.
    EXPECT_EQ(log.count("keeper.Pause"), 1);
    EXPECT_EQ(log.count("boot.Resume"), 1);
    EXPECT_EQ(log.count("keeper.Quit"), 1);
}
