/*
 * Checks that a camera shake puts a noise profile on a virtual camera and removes it after half a
 * second of game time. The fixture wires a controller to a run camera, a hub camera and a camera
 * brain, then steps one frame before the tests start shakes. The cases cover overlapping shakes,
 * frozen time and a camera that has been destroyed.
 */
#include <gtest/gtest.h>

#include "game/gameplay/player/camera_sate_controller.hpp"
#include "platform/host.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {

class CameraStates : public ::testing::Test {
protected:
    Host host;
    CameraSateController* controller = nullptr;
    VirtualCamera* run = nullptr;
    VirtualCamera* hub = nullptr;
    CameraBrain* brain = nullptr;

    void SetUp() override {
        run = GameObject::Create("vCamGamePlay")->AddComponent<VirtualCamera>();
        hub = GameObject::Create("vCamFreePlay")->AddComponent<VirtualCamera>();
        brain = GameObject::Create("Main Camera")->AddComponent<CameraBrain>();
        controller = GameObject::Create("CameraStates")->AddComponent<CameraSateController>();
        controller->vCamGamePlay = run;
        controller->vCamFreePlay = hub;
        controller->cameraBrain = brain;
        controller->myNoiseProfile = NoiseProfile{"Shake", 1.5f, 2.0f};
        host.Step();
    }

    // Waits on the scaled clock, so the time scale must not be 0 here or the end is never reached.
    // The small slack keeps rounding from costing an extra frame.
    void RunGameSeconds(double seconds) {
        const double end = Time::time + seconds;
        host.RunUntil([&] { return Time::time >= end - 1e-6; });
    }
};

}  // namespace

TEST_F(CameraStates, OverlappingShakesEndWithTheFirst) {
    const double start = Time::time;
    controller->ShakeCamera();
    EXPECT_TRUE(run->hasNoise());
    EXPECT_EQ(run->noiseProfile()->name, "Shake");
    EXPECT_FALSE(hub->hasNoise());

    RunGameSeconds(0.3);
    // Started at 0.3, this shake alone would last until 0.8; the noise is gone at 0.5 because the
    // first shake's end clears it for both.
    controller->StartCoroutine(controller->Shake(), "Shake");
    host.RunUntil([&] { return !run->hasNoise(); });
    EXPECT_NEAR(Time::time - start, 0.5, 0.02);
    // The second shake's end clears nothing more and sets nothing again.
    RunGameSeconds(0.3);
    EXPECT_FALSE(run->hasNoise());
}

TEST_F(CameraStates, AShakeHoldsWhileTimeIsFrozen) {
    controller->StartCoroutine(controller->ShakeInFreePlay(), "ShakeInFreePlay");
    EXPECT_TRUE(hub->hasNoise());
    Time::timeScale = 0;
    host.RunSeconds(2);
    EXPECT_TRUE(hub->hasNoise());
    Time::timeScale = 1;
    // The freeze used up none of the shake, so its whole half second is still to run.
    RunGameSeconds(0.55);
    EXPECT_FALSE(hub->hasNoise());
}

TEST_F(CameraStates, ShakeOfAGoneCameraAndTheBrainFreeze) {
    Destroy(run->gameObject());
    host.Step();
    controller->ShakeCamera();  // nothing to shake, nothing thrown
    // Runs past the half second, so the end of the shake is also reached with the camera gone.
    RunGameSeconds(0.6);

    EXPECT_TRUE(brain->enabled());
    controller->DisableBrain();
    EXPECT_FALSE(brain->enabled());
}
