/*
 * Checks a panel's bump, in which its scale grows by a tenth and settles back, starting when the
 * component is added and again when the panel is shown. Time is advanced through the host, and the
 * scale is read at the peak and after the end.
 */
#include "game/core/services/ui_panel_bump_effect.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"

using namespace platform;

namespace {

class Bump : public ::testing::Test {
protected:
    Host host;
    GameObject* panel = nullptr;
    UIPanelBumpEffect* bump = nullptr;
    void SetUp() override {
        panel = GameObject::Create("RewardPanel");
        // Scaled before the component is added, because the effect takes its originalScale at that
        // moment; the other order would record 1.
        panel->transform()->SetLocalScale({2, 2, 1});
        bump = panel->AddComponent<UIPanelBumpEffect>();
    }
    float Scale() const { return panel->transform()->localScale().x; }
};

TEST_F(Bump, GrowsThenSettlesBackToTheCreationScale) {
    EXPECT_FLOAT_EQ(bump->originalScale.x, 2);
    host.RunSeconds(0.1f);
    // The peak is 2 * 1.1 = 2.2, reached after 0.1 s.
    EXPECT_NEAR(Scale(), 2.2f, 1e-3f);
    host.RunSeconds(0.15f);
    EXPECT_NEAR(Scale(), 2.0f, 1e-3f);
}

TEST_F(Bump, QuickReShowsNeverLeaveThePanelEnlarged) {
    host.RunSeconds(0.05f);
    panel->SetActive(false);
    // Hiding in mid-bump has to restore the scale at once, or the next bump could start from an
    // enlarged panel.
    EXPECT_FLOAT_EQ(Scale(), 2);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(Scale(), 2);  // restarted from the creation scale
    host.RunSeconds(0.05f);
    panel->SetActive(false);
    panel->SetActive(true);
    host.RunSeconds(0.5f);
    EXPECT_NEAR(Scale(), 2.0f, 1e-3f);
}

TEST_F(Bump, BumpsAnotherPanelWhenGiven) {
    auto* other = GameObject::Create("Card");
    bump->panelRectTransform = other->transform();
    // Set by hand because the value captured at creation is 2, from the other panel. The peak
    // becomes 1 * 1.1 = 1.1.
    bump->originalScale = {1, 1, 1};
    bump->PerformBumpEffect();
    host.RunSeconds(0.1f);
    EXPECT_NEAR(other->transform()->localScale().x, 1.1f, 1e-3f);
}

}  // namespace
