// Animation controllers: trigger transitions through the state table, pending triggers, the
// call log, parameters, and safety without a controller.
#include <gtest/gtest.h>

#include <string>

#include "platform/animator.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"

using namespace platform;

namespace {

std::shared_ptr<AnimatorController> CreatureController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Creature";
    c->states = {"Idle", "Walk", "Jump"};
    c->transitions = {{"Idle", "Walk", "Walk"}, {"Walk", "Idle", "Idle"}, {"", "Jump", "Jump"}, {"Jump", "Walk", "Walk"}};
    return c;
}

TEST(AnimatorTest, TriggersFollowTheStateTable) {
    Host host;
    auto* a = GameObject::Create("Creature")->AddComponent<Animator>(CreatureController());
    EXPECT_EQ(a->GetCurrentState(), "Idle");  // the first state is the default
    struct Case {
        const char* trigger;
        const char* state;
    };
    // "Idle" while idle has no transition: it stays pending and fires once Walk is entered.
    const Case cases[] = {{"Walk", "Walk"}, {"Jump", "Jump"}, {"Idle", "Jump"}, {"Walk", "Idle"}};
    for (const auto& c : cases) {
        a->SetTrigger(c.trigger);
        EXPECT_EQ(a->GetCurrentState(), c.state) << "after " << c.trigger;
    }
    EXPECT_FALSE(a->IsTriggerSet("Idle"));
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST(AnimatorTest, ResetTriggerDropsAPendingTrigger) {
    Host host;
    auto* a = GameObject::Create("Creature")->AddComponent<Animator>(CreatureController());
    a->SetTrigger("Idle");  // no Idle -> Idle transition: pending
    EXPECT_TRUE(a->IsTriggerSet("Idle"));
    a->ResetTrigger("Idle");
    a->SetTrigger("Walk");
    EXPECT_EQ(a->GetCurrentState(), "Walk");  // and not bounced back to Idle
}

TEST(AnimatorTest, DisabledAnimatorKeepsTriggersUntilEnabled) {
    Host host;
    GameObject* go = GameObject::Create("Creature");
    auto* a = go->AddComponent<Animator>(CreatureController());
    go->SetActive(false);
    a->SetTrigger("Walk");
    EXPECT_EQ(a->GetCurrentState(), "Idle");
    go->SetActive(true);
    EXPECT_EQ(a->GetCurrentState(), "Walk");
}

TEST(AnimatorTest, ParametersPlayAndTheCallLog) {
    Host host;
    auto* a = GameObject::Create("Creature")->AddComponent<Animator>(CreatureController());
    a->ClearLog();
    a->SetBool("Run", true);
    a->SetFloat("Blend", 0.5f);
    a->SetInteger("Level", 3);
    a->Play("Jump");
    a->Play("Nowhere");
    a->SetTrigger("Walk");
    EXPECT_TRUE(a->GetBool("Run"));
    EXPECT_FALSE(a->GetBool("Missing"));
    EXPECT_EQ(a->GetFloat("Blend"), 0.5f);
    EXPECT_EQ(a->GetInteger("Level"), 3);
    EXPECT_EQ(a->GetCurrentState(), "Walk");
    const std::vector<std::string> expected{"SetBool Run true", "SetFloat Blend 0.50", "SetInteger Level 3", "Play Jump",
                                            "State Jump",        "Play Nowhere",        "SetTrigger Walk",    "State Walk"};
    EXPECT_EQ(a->callLog(), expected);
    // Playback speed is stored as given (boosts save and restore it).
    a->speed = 2;
    EXPECT_EQ(a->speed, 2.0f);
}

TEST(AnimatorTest, WithoutAControllerCallsAreRecordedAndHarmless) {
    Host host;
    LogCapture log;
    auto* a = GameObject::Create("Empty")->AddComponent<Animator>();
    a->SetTrigger("Walk");
    a->SetTrigger("Idle");
    a->Play("Walk");
    EXPECT_EQ(a->GetCurrentState(), "");
    EXPECT_FALSE(a->IsInState("Walk"));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);  // once per animator, not per call
    EXPECT_EQ(a->callLog().size(), 3u);
    // A controller given later starts from its default state and honours the pending trigger.
    a->runtimeAnimatorController = CreatureController();
    EXPECT_EQ(a->GetCurrentState(), "Idle");
    a->SetTrigger("Jump");
    EXPECT_EQ(a->GetCurrentState(), "Jump");
}

TEST(AnimatorTest, TheCallLogKeepsTheLatestCallsInOrder) {
    Host host;
    LogCapture log;
    auto* a = GameObject::Create("Empty")->AddComponent<Animator>();
    const std::size_t calls = Animator::kKeptCalls + 9;
    for (std::size_t i = 0; i < calls; ++i) a->SetInteger("Step", static_cast<int>(i));
    const auto kept = a->callLog();
    ASSERT_EQ(kept.size(), Animator::kKeptCalls);
    EXPECT_EQ(kept.front(), "SetInteger Step 9");
    EXPECT_EQ(kept.back(), "SetInteger Step " + std::to_string(calls - 1));
    a->SetTrigger("Walk");
    EXPECT_EQ(a->callLog().back(), "SetTrigger Walk");
    EXPECT_EQ(a->callLog().size(), Animator::kKeptCalls);
    // Cleared after it wrapped, it starts again from its first slot: no old line comes back.
    a->ClearLog();
    a->SetBool("A rather long parameter name", false);
    a->SetFloat("Blend", -0.125f);
    const std::vector<std::string> fresh{"SetBool A rather long parameter name false", "SetFloat Blend -0.13"};
    EXPECT_EQ(a->callLog(), fresh);
}

}  // namespace
