/*
 * Checks how dragging a finger across a panel becomes the "Horizontal" axis, a value from -1 to 1.
 * The axis is the distance from an anchor to the finger divided by the screen width. In swerve
 * mode the anchor follows the finger, so a resting finger decays to 0; otherwise it stays at the
 * press point and the value holds. The tests send pointer events through the host, step one frame
 * so that the input component sees them, and read the axis back.
 */
#include <gtest/gtest.h>

#include "game/gameplay/player/input_manager.hpp"
#include "platform/application.hpp"
#include "platform/host.hpp"
#include "platform/ui.hpp"
#include "platform/virtual_input.hpp"
#include "support/ui_fixture.hpp"

using namespace platform;
using testing_support::MakeBox;
using testing_support::MakeCanvas;

namespace {

class Swerve : public ::testing::Test {
protected:
    Host host;
    InputManager* input = nullptr;
    // Halfway across the screen and well clear of the button in the corner, so a press here lands
    // on the panel.
    const Vector2 centre{540, 900};

    void SetUp() override {
        // The width divides each drag: 108 pixels of 1080 make 0.1.
        Screen::width = 1080;
        Screen::height = 1920;
        EnsureEventSystem();
        Canvas* canvas = MakeCanvas();
        GameObject* panel = MakeBox("InputPanel", canvas, 0, 0, 1080, 1920);
        input = panel->AddComponent<InputManager>();
        input->Sensitivity = 10;
        input->Desensitivity = 5;
        // A button drawn over the panel's lower-left corner takes presses there.
        MakeBox("PlayButton", canvas, 0, 0, 200, 200)->AddComponent<Button>();
        host.Step();
    }

    float Horizontal() { return VirtualInput::GetAxis("Horizontal"); }

    // The press must get a frame of its own to set the anchor before any movement is measured from
    // it.
    void Press(Vector2 at) {
        host.PointerDown(at);
        host.Step();
    }
    void MoveTo(Vector2 at) {
        host.PointerMove(at);
        host.Step();
    }
};

}  // namespace

TEST_F(Swerve, OneFrameDragsAsFractionsOfTheScreenWidth) {
    // A drag of 2000 pixels would be 1.85 screens, so it is clamped to 1.
    struct Case { float dx; float axis; } cases[] = {
        {-108, -0.1f},   // a tenth of the screen to the left
        {108, 0.1f},
        {-2000, -1.0f},  // past the screen: clamped
        {2000, 1.0f},
        {5, 0.0f},       // 0.0046 of the screen: written as 0
        {0.05f, 0.0f},   // below the pixel threshold: no movement at all
    };
    for (bool swerve : {true, false}) {
        for (auto c : cases) {
            input->IsSwerl = swerve;
            Press(centre);
            EXPECT_FLOAT_EQ(Horizontal(), 0.0f);  // the press frame only sets the anchor
            MoveTo({centre.x + c.dx, centre.y});
            EXPECT_NEAR(Horizontal(), c.axis, 1e-5f) << "dx " << c.dx << " swerve " << swerve;
            host.PointerUp({centre.x + c.dx, centre.y});
            // The axis must be back at exactly 0, or the next case would start with a remainder of
            // this one.
            host.RunFrames(240);  // released: decays to 0
            EXPECT_FLOAT_EQ(Horizontal(), 0.0f);
        }
    }
}

TEST_F(Swerve, APressThatBeganOnAnotherElementMovesNothing) {
    Press({100, 100});  // on the button
    EXPECT_FALSE(input->IsInside);
    // Both moves pass over the panel, but the press belongs to the button, so the drag is ignored.
    MoveTo({600, 100});
    MoveTo({900, 100});
    EXPECT_FLOAT_EQ(Horizontal(), 0.0f);
}

TEST_F(Swerve, ARestingFingerDecaysToZeroInSwerveModeOnly) {
    input->IsSwerl = true;
    Press(centre);
    // 540 of 1080 pixels, so the axis starts its decay from 0.5.
    MoveTo({centre.x + 540, centre.y});
    EXPECT_NEAR(Horizontal(), 0.5f, 1e-5f);
    float last = Horizontal();
    for (int i = 0; i < 30; ++i) {  // the anchor chases the finger
        host.Step();
        EXPECT_LE(Horizontal(), last);
        last = Horizontal();
    }
    host.RunFrames(200);
    EXPECT_FLOAT_EQ(Horizontal(), 0.0f);
    host.PointerUp({centre.x + 540, centre.y});
    host.Step();

    input->IsSwerl = false;
    Press(centre);
    MoveTo({centre.x - 216, centre.y});
    host.RunFrames(60);  // held still away from the press point
    // The anchor stays at the press point in this mode: -216 / 1080 = -0.2 for as long as the
    // finger is held there.
    EXPECT_NEAR(Horizontal(), -0.2f, 1e-5f);
}

TEST_F(Swerve, InvertedAxisDecaysWithoutFlippingSign) {
    input->InvertX = true;
    input->IsSwerl = true;
    Press(centre);
    MoveTo({centre.x + 324, centre.y});
    EXPECT_NEAR(Horizontal(), -0.3f, 1e-5f);
    host.PointerUp({centre.x + 324, centre.y});
    for (int i = 0; i < 20; ++i) {
        host.Step();
        // Inverting the stored value again on each frame of the decay would make it jump between
        // signs; this check would catch that.
        EXPECT_LE(Horizontal(), 0.0f) << "frame " << i;
    }
}

TEST_F(Swerve, DisabledInputKeepsTheAxesAndADisabledComponentZeroesThem) {
    input->IsSwerl = false;
    Press(centre);
    MoveTo({centre.x + 108, centre.y});
    EXPECT_NEAR(Horizontal(), 0.1f, 1e-5f);
    // Switching input off leaves the axis at the last value written, even through a further drag
    // and the release.
    input->Enable_Input = false;
    MoveTo({centre.x + 540, centre.y});
    host.PointerUp({centre.x + 540, centre.y});
    host.RunFrames(30);
    EXPECT_NEAR(Horizontal(), 0.1f, 1e-5f);

    // Disabling the component zeroes the axis at once, without a frame in between.
    input->set_enabled(false);
    EXPECT_FLOAT_EQ(Horizontal(), 0.0f);
}
