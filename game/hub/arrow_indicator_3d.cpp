/*
 * Places the boss arrow over the player every frame and turns it towards its target. canFollow
 * gates that work: SetIndicatorTarget switches it on and ResetIndicator off, and both tell their
 * listeners last, when the new state is in place.
 */
#include "game/hub/arrow_indicator_3d.hpp"

#include "platform/log.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace Marrowind {

void ArrowIndicator3D::ShowModel(bool shown) {
    if (Transform* model = tweenerArrow.alive()) model->gameObject()->SetActive(shown);
}

void ArrowIndicator3D::SetIndicatorTarget(Transform* newTarget) {
    canFollow = true;
    target = newTarget;
    ShowModel(true);
    OnIndicatorTargetSet.Invoke(newTarget);
}

void ArrowIndicator3D::ResetIndicator() {
    target = nullptr;
    canFollow = false;
    ShowModel(false);
    OnArrowStateCheck.RaiseIfAny();
}

void ArrowIndicator3D::Update() {
    if (!canFollow) return;
    Transform* from = player.alive();
    Transform* to = target.alive();
    if (!from || !to || !mainCamera.alive()) {
        Debug::LogError("Player, target, or camera not assigned.");
        return;
    }
    const Vector3 aimAt = to->position() + Vector3::up() * offsetDistance;
    const Vector3 look = aimAt - from->position();
    // With the player exactly at the aim point there is no direction to look in, so the old
    // rotation stays.
    if (look.sqrMagnitude() > 0) {
        const Quaternion aim = Quaternion::LookRotation(look, Vector3::up());
        // Turns by a share of the angle left: in a 0.02 s frame 0.02 * 5 = 0.1, a tenth of it.
        transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), aim, Time::deltaTime * kTurnRate));
    }
    transform()->SetPosition(from->position() + Vector3::up() * kHeight);
    ShowModel(Vector3::Distance(from->position(), to->position()) >= disableDistance);
}

void ArrowIndicator3D::OnDestroy() { OnArrowStateCheck.Clear(); }

}  // namespace Marrowind
