// Short camera shakes on the run's and the hub's virtual cameras, and the camera freeze.
//
// A shake sets the noise profile on its virtual camera for half a second of game time and then
// clears it; overlapping shakes are not coordinated, so the first to finish ends the noise.
// Cameras are held by handle: a shake whose camera has gone does nothing.
#pragma once

#include "platform/camera_rig.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"

class CameraSateController : public platform::Component {
public:
    platform::Ref<platform::VirtualCamera> vCamGamePlay;
    platform::Ref<platform::VirtualCamera> vCamFreePlay;
    platform::Ref<platform::CameraBrain> cameraBrain;
    platform::NoiseProfile myNoiseProfile;

    static constexpr float kShakeSeconds = 0.5f;

    void ShakeCamera();
    void ShakeFreePlayCamera();
    // The shakes as routines, for callers that start them on this controller themselves.
    platform::Routine Shake();
    platform::Routine ShakeInFreePlay();
    void DisableBrain();

private:
    platform::Routine ShakeOn(platform::Ref<platform::VirtualCamera> camera);
};
