/*
 * Builds a small creature hierarchy by hand and checks that the Load helpers of SpiderBase find
 * their references on the component's own object and below it. InitializeCanvas then writes the
 * level into the badge that LoadUIHandler found, so the helpers have to run first. A second object
 * without children takes the same route with nothing to find.
 */
#include <gtest/gtest.h>

#include "game/gameplay/player/spider_base.hpp"
#include "platform/host.hpp"
#include "platform/ui.hpp"

using namespace platform;

TEST(SpiderBase, FillsItsReferencesFromItsOwnHierarchyAndShowsItsLevel) {
    Host host;
    GameObject* root = GameObject::Create("Enemy");
    auto* box = root->AddComponent<BoxCollider>();
    GameObject* visual = GameObject::Create("Visual", root->transform());
    auto* animator = GameObject::Create("Rig", visual->transform())->AddComponent<Animator>();
    GameObject* badgeGo = GameObject::Create("Badge", root->transform());
    auto* badge = badgeGo->AddComponent<HealthUIHandler>();
    badge->levelTextCount = GameObject::Create("Number", badgeGo->transform())->AddComponent<Text>();

    auto* creature = root->AddComponent<SpiderBase>();
    creature->_level = SpiderLevel5;
    creature->LoadVisual();
    creature->LoadUIHandler();
    creature->LoadAniimator();
    creature->LoadCollider();
    EXPECT_EQ(creature->_visual.get(), visual);
    EXPECT_EQ(creature->_levelCanvas.get(), badge);
    EXPECT_EQ(creature->_animator.get(), animator);
    EXPECT_EQ(creature->_collider.get(), box);
    EXPECT_EQ(creature->Level(), SpiderLevel5);

    creature->InitializeCanvas();
    // SpiderLevel values count from zero, so SpiderLevel5 is 4; the badge shows value plus one,
    // padded to two digits.
    EXPECT_EQ(badge->levelTextCount->text, "05");

    // Without a badge, or on a bare object, the helpers leave the references empty.
    auto* bare = GameObject::Create("Bare")->AddComponent<SpiderBase>();
    bare->LoadVisual();
    bare->LoadUIHandler();
    bare->LoadCollider();
    bare->InitializeCanvas();
    EXPECT_FALSE(bare->_visual);
    EXPECT_FALSE(bare->_levelCanvas);
    EXPECT_FALSE(bare->_collider);
}
