/*
 * Both public shakes start a named coroutine that runs one shared timed routine, differing only in
 * the virtual camera they pass to it.
 */
#include "game/gameplay/player/camera_sate_controller.hpp"

using namespace platform;

void CameraSateController::ShakeCamera() { StartCoroutine(Shake(), "Shake"); }

void CameraSateController::ShakeFreePlayCamera() { StartCoroutine(ShakeInFreePlay(), "ShakeInFreePlay"); }

Routine CameraSateController::Shake() { return ShakeOn(vCamGamePlay); }

Routine CameraSateController::ShakeInFreePlay() { return ShakeOn(vCamFreePlay); }

Routine CameraSateController::ShakeOn(Ref<VirtualCamera> camera) {
    if (VirtualCamera* cam = camera.alive()) cam->SetNoiseProfile(myNoiseProfile);
    co_await WaitForSeconds{kShakeSeconds};
    // Looked up again after the wait because the camera may be destroyed during it, which would
    // leave the earlier pointer dangling.
    if (VirtualCamera* cam = camera.alive()) cam->ClearNoiseProfile();
}

void CameraSateController::DisableBrain() {
    if (CameraBrain* brain = cameraBrain.alive()) brain->set_enabled(false);
}
