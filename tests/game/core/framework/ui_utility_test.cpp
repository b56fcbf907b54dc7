/*
 * Checks that UI_Utility::SetAlpha replaces the alpha and keeps red, green and blue, and that
 * SetActive, given a Button, Text or Image, switches the game object that holds the component.
 */
#include "game/core/framework/ui_utility.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"

using namespace platform;

TEST(UI_Utility, SetAlphaKeepsTheColourAndSetActiveHidesTheObject) {
    Host host;
    auto* image = GameObject::Create("img")->AddComponent<Image>();
    image->color = Color(0.2f, 0.4f, 0.6f, 1);
    UI_Utility::SetAlpha(image, 0.5f);
    EXPECT_EQ(image->color, Color(0.2f, 0.4f, 0.6f, 0.5f));

    auto* button = GameObject::Create("btn")->AddComponent<Button>();
    auto* label = GameObject::Create("txt")->AddComponent<Text>();
    UI_Utility::SetActive(button, false);
    UI_Utility::SetActive(label, false);
    UI_Utility::SetActive(image, false);
    EXPECT_FALSE(button->gameObject()->activeSelf());
    EXPECT_FALSE(label->gameObject()->activeSelf());
    EXPECT_FALSE(image->gameObject()->activeSelf());
    // Switching back on proves that the flag is passed through and the call does not merely hide.
    UI_Utility::SetActive(label, true);
    EXPECT_TRUE(label->gameObject()->activeSelf());
}
