/*
 * Checks a pointer reader that turns presses, moves and releases into events, and a joystick built
 * on it. Pointer changes given to the host reach the reader in the next Step, when the owner
 * component calls Calculate. The joystick takes its centre from the press and its direction from
 * the drag, measured in radii. Tests that need no frames call its handlers directly.
 */
#include "game/core/framework/pointer_input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/host.hpp"

using namespace platform;
using TARNWICK::CharacterController3::JoyStickInput;

namespace {

// Owners call Calculate once per frame; this one does it from Update.
class StickOwner : public Component {
public:
    PointerInput* input = nullptr;
    void Update() override { input->Calculate(); }
};

TEST(PointerInput, PressHoldAndReleaseInThatOrder) {
    Host host;
    PointerInput input;
    std::vector<std::string> seen;
    input.OnPointerDown.Subscribe([&](Vector3 p) { seen.push_back("down " + std::to_string(int(p.x))); });
    input.OnPointerUpdate.Subscribe([&](Vector3 p) { seen.push_back("update " + std::to_string(int(p.x))); });
    input.OnPointerUp.Subscribe([&](Vector3 p) { seen.push_back("up " + std::to_string(int(p.x))); });
    GameObject::Create("owner")->AddComponent<StickOwner>()->input = &input;
    host.Step();
    host.PointerDown({10, 0});
    host.Step();
    host.PointerMove({20, 0});
    host.Step();
    host.PointerUp({30, 0});
    host.Step();
    host.Step();
    // The press frame raises both down and update at the same point. The release raises up alone,
    // with no update at 30, and idle frames raise nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 10", "update 10", "update 20", "up 30"}));
}

class Joystick : public ::testing::Test {
protected:
    Host host;
    void Drive(JoyStickInput& stick) {
        GameObject::Create("owner")->AddComponent<StickOwner>()->input = &stick;
        host.Step();
    }
    static void ExpectNear(Vector2 a, Vector2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
    }
};

TEST_F(Joystick, DirectionIsTheDragInUnitsOfTheRadius) {
    JoyStickInput stick(120, false, true);
    Drive(stick);
    host.PointerDown({500, 300});
    host.Step();
    ExpectNear(stick.JoystickPosition(), {500, 300});
    ExpectNear(stick.JoystickDirection(), {0, 0});
    host.PointerMove({560, 300});
    host.Step();
    // A drag of 60 with radius 120 gives 0.5. The handle position is relative to the centre: 0.5 *
    // 120 = 60.
    ExpectNear(stick.JoystickDirection(), {0.5f, 0});
    ExpectNear(stick.JoystickHandlePosition(), {60, 0});
}

TEST_F(Joystick, BeyondTheRimAFreeStickDragsItsCentreAndAStaticOneDoesNot) {
    for (bool isStatic : {false, true}) {
        JoyStickInput stick(120, isStatic, true);
        Drive(stick);
        host.PointerDown({500, 300});
        host.Step();
        host.PointerMove({740, 300});
        host.Step();
        // The drag of 240 is twice the radius, so the direction stops at length 1. A free centre
        // follows until it is one radius behind the pointer, 740 - 120 = 620, while a static one
        // stays at 500.
        ExpectNear(stick.JoystickDirection(), {1, 0});
        ExpectNear(stick.JoystickPosition(), isStatic ? Vector2{500, 300} : Vector2{620, 300});
        ExpectNear(stick.JoystickHandlePosition(), {120, 0});
        host.PointerUp({740, 300});
        host.Step();
    }
}

TEST_F(Joystick, ReleaseZeroesAndANewPressStartsAtThePressPoint) {
    JoyStickInput stick(120, false, true);
    Drive(stick);
    host.PointerDown({100, 100});
    host.Step();
    host.PointerMove({100, 160});
    host.Step();
    host.PointerUp({100, 160});
    host.Step();
    ExpectNear(stick.JoystickDirection(), {0, 0});
    // Release clears the direction but leaves the centre where it was until the next press.
    ExpectNear(stick.JoystickPosition(), {100, 100});
    host.PointerDown({400, 50});
    host.Step();
    ExpectNear(stick.JoystickPosition(), {400, 50});
    ExpectNear(stick.JoystickDirection(), {0, 0});
}

TEST_F(Joystick, WithoutResetAPressKeepsTheHeldDirection) {
    JoyStickInput stick(100, false, false);
    stick.PointerDown({0, 0, 0});
    stick.PointerUpdate({50, 0, 0});
    stick.PointerDown({300, 300, 0});  // a second press without release
    // The held direction (0.5, 0) survives the press, so the centre is set 0.5 * 100 = 50 to the
    // left of the pointer, at 250. The next update at 300 then gives 50 / 100 = 0.5 again, without
    // a jump.
    ExpectNear(stick.JoystickPosition(), {250, 300});
    stick.PointerUpdate({300, 300, 0});
    ExpectNear(stick.JoystickDirection(), {0.5f, 0});
}

TEST_F(Joystick, RadiusZeroOrLessNeverDividesByZero) {
    for (float radius : {0.0f, -5.0f}) {
        JoyStickInput stick(radius, false, true);
        stick.PointerDown({10, 10, 0});
        stick.PointerUpdate({10, 10, 0});
        ExpectNear(stick.JoystickDirection(), {0, 0});
        stick.PointerUpdate({10, 40, 0});
        Vector2 d = stick.JoystickDirection();
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
        // With no usable radius any drag is past the rim: the direction becomes the unit vector of
        // the move, and the centre lands on the pointer itself.
        ExpectNear(d, {0, 1});
        ExpectNear(stick.JoystickPosition(), {10, 40});
    }
}

TEST_F(Joystick, InstanceIsTheNewestLiveStick) {
    auto first = std::make_unique<JoyStickInput>(120, false, true);
    {
        JoyStickInput second(50, true, false);
        EXPECT_EQ(JoyStickInput::instance, &second);
    }
    // The slot is cleared when its holder dies; it does not fall back to the first stick, which is
    // still alive.
    EXPECT_EQ(JoyStickInput::instance, nullptr);
    first.reset();
}

}  // namespace
