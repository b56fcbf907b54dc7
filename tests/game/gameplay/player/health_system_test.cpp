/*
 * Tests a health record and the badge that displays it. A HealthSystem is a plain object made
 * inside each test; damage, healing, death and revival change its number and raise events that the
 * tests count. When a badge is attached, damage also eases its fill bar to health over maximum and
 * death hides its container. The fixture builds that badge from a container, a bar and two texts,
 * and one test leaves it out to show that the record works alone.
 */
#include <gtest/gtest.h>

#include "game/gameplay/player/health_system.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "platform/host.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

using namespace platform;
using TARNWICK::HealthSystem::HealthSystem;

namespace {

class Health : public ::testing::Test {
protected:
    Host host;
    HealthUIHandler* badge = nullptr;
    GameObject* container = nullptr;
    Image* fill = nullptr;
    Text* number = nullptr;
    Text* caption = nullptr;

    void SetUp() override {
        GameObject* root = GameObject::Create("Badge");
        badge = root->AddComponent<HealthUIHandler>();
        container = GameObject::Create("Container", root->transform());
        fill = GameObject::Create("Fill", container->transform())->AddComponent<Image>();
        number = GameObject::Create("Number", container->transform())->AddComponent<Text>();
        caption = GameObject::Create("Caption", container->transform())->AddComponent<Text>();
        badge->_container = container;
        badge->_healthFill = fill;
        badge->levelTextCount = number;
        badge->levelText = caption;
    }

    // Bar eases run on game time, so the tests wait on that clock and not on a number of frames.
    void RunGameSeconds(double seconds) {
        const double end = Time::time + seconds;
        host.RunUntil([&] { return Time::time >= end - 1e-6; });
    }
};

}  // namespace

TEST_F(Health, DamageToZeroHidesTheBadgeAndDiesOnce) {
    HealthSystem health;
    health.m_MaxHealth = 30;
    health.m_Health = 15;
    health.duration = 0.2f;
    health.healthUiHandler = badge;
    int deaths = 0;
    health.OnDeath().Subscribe([&] { ++deaths; });

    health.TakeDamage(20, {1, 2, 3});
    // Damage is not stopped at zero: 15 - 20 leaves -5. A direct call to Death, by contrast, sets
    // the health to 0.
    EXPECT_FLOAT_EQ(health.m_Health, -5);
    EXPECT_FALSE(container->activeSelf());
    EXPECT_FALSE(health.isAlive());
    EXPECT_EQ(deaths, 1);
    // Longer than the 0.2 second ease, which has to finish even though the container is already
    // hidden.
    RunGameSeconds(0.3);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);  // -5 / 30, shown as empty

    // Neither call may touch a dead record: the health stays at -5, where a second death would
    // have set it to 0, and no further death is raised.
    health.TakeDamage(20, {});
    health.Death();
    EXPECT_FLOAT_EQ(health.m_Health, -5);
    EXPECT_EQ(deaths, 1);
}

TEST_F(Health, DamageAboveZeroTweensTheBar) {
    HealthSystem health;
    health.m_MaxHealth = 40;
    health.m_Health = 40;
    health.duration = 0.5f;
    health.healthUiHandler = badge;
    health.TakeDamage(10, {});
    EXPECT_TRUE(health.isAlive());
    EXPECT_TRUE(container->activeSelf());
    RunGameSeconds(0.25);
    // The target is 30 / 40 = 0.75; halfway through the half-second ease the bar must still be
    // above it, which shows that it does not jump.
    EXPECT_GT(fill->fillAmount(), 0.75f);
    RunGameSeconds(0.3);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
}

TEST_F(Health, DeathHealAndReviveWithoutABadge) {
    HealthSystem health;  // no badge at all
    health.m_MaxHealth = 10;
    int deaths = 0, revives = 0;
    float healed = 0;
    health.OnDeath().Subscribe([&] { ++deaths; });
    health.OnRevive().Subscribe([&] { ++revives; });
    health.OnHealDamage().Subscribe([&](float a) { healed += a; });

    health.HealDamage(4);
    // The event carries the amount asked for, even though the health itself stops at the maximum.
    EXPECT_FLOAT_EQ(healed, 4);
    EXPECT_FLOAT_EQ(health.currentHealth(), 10);  // never above the maximum
    health.Death();
    health.Death();
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(health.currentHealth(), 0);
    health.HealDamage(4);
    EXPECT_FLOAT_EQ(healed, 4);  // a dead record is not healed
    // Brings the record back to full health and lets it die again, so the last hit of 100 raises
    // the second death.
    health.Revive();
    EXPECT_TRUE(health.isAlive());
    EXPECT_FLOAT_EQ(health.currentHealth(), 10);
    EXPECT_EQ(revives, 1);
    health.TakeDamage(100, {});  // a badge gone or never set is skipped
    EXPECT_EQ(deaths, 2);
}

TEST_F(Health, BadgeNumberAndColour) {
    badge->SetLevel(7);
    EXPECT_EQ(number->text, "07");
    badge->SetLevel(12);
    EXPECT_EQ(number->text, "12");
    // True paints both texts green and false paints both red.
    badge->UpdateColor(true);
    EXPECT_EQ(number->color, Color(0, 1, 0, 1));
    EXPECT_EQ(caption->color, Color(0, 1, 0, 1));
    badge->UpdateColor(false);
    EXPECT_EQ(number->color, Color(1, 0, 0, 1));
    EXPECT_EQ(caption->color, Color(1, 0, 0, 1));
}
