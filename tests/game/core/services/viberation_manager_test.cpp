/*
 * Checks that the vibration service stays silent until it is switched on, that its three strengths
 * send the same impact, and that Instance goes to the first copy in a scene. The calls are read
 * back from the Haptics recorder, which is shared state and so is cleared first.
 */
#include "game/core/services/viberation_manager.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/recorders.hpp"
#include "platform/scene.hpp"

using namespace platform;

TEST(ViberationManager, AllThreeStrengthsAreTheSameHeavyImpact) {
    Host host;
    Haptics::Clear();
    auto* v = GameObject::Create("Haptics")->AddComponent<ViberationManager>();
    EXPECT_EQ(ViberationManager::Instance.get(), v);
    v->LightVibrate();
    v->MediumVibrate();
    v->HardVibrate();
    // canVibrate starts out false, so the three requests above leave no record.
    EXPECT_TRUE(Haptics::calls().empty());

    v->canVibrate = true;
    v->LightVibrate();
    v->MediumVibrate();
    v->HardVibrate();
    ASSERT_EQ(Haptics::calls().size(), 3u);
    for (const HapticCall& c : Haptics::calls()) {
        EXPECT_EQ(c.type, HapticTypes::HeavyImpact);
        EXPECT_FALSE(c.defaultToRegularVibrate);
        EXPECT_FALSE(c.allowRumble);
    }
}

TEST(ViberationManager, FirstCopyOfEachSceneTakesTheSlot) {
    Host host;
    Ref<ViberationManager> fresh;
    SceneManager::Register("One", 0, [] {});
    SceneManager::Register("Two", 1, [&] { fresh = GameObject::Create("h")->AddComponent<ViberationManager>(); });
    SceneManager::LoadScene(0);
    host.Step();
    auto* first = GameObject::Create("a")->AddComponent<ViberationManager>();
    auto* second = GameObject::Create("b")->AddComponent<ViberationManager>();
    // A second copy in the same scene is created but does not take Instance over.
    EXPECT_EQ(ViberationManager::Instance.get(), first);
    EXPECT_NE(second, nullptr);
    SceneManager::LoadScene(1);
    host.Step();
    // The first copy goes away with its scene, which must free the slot for the one built here.
    EXPECT_EQ(ViberationManager::Instance.get(), fresh.get());
}
