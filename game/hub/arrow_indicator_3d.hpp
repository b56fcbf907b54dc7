// The boss arrow: a 3D arrow that sits half a unit above the player and turns towards the
// point `offsetDistance` above its target, its model hidden while the player is within
// `disableDistance` of the target. A reset drops the target, hides the model and raises
// `OnArrowStateCheck`, on which the house manager picks the next boss. With a reference
// missing it logs and stays still for that frame.
#pragma once

#include "platform/camera.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class ArrowIndicator3D : public platform::Component {
public:
    static constexpr float kTurnRate = 5.0f;
    static constexpr float kHeight = 0.5f;

    // Raised at every reset; belongs to the scene and is emptied when the arrow goes.
    static inline platform::Event<> OnArrowStateCheck{platform::Lifetime::Scene};
    // Raised when the arrow takes a target.
    static inline platform::Event<platform::Transform*> OnIndicatorTargetSet{platform::Lifetime::Scene};

    platform::Ref<platform::Transform> player;
    platform::Ref<platform::Transform> target;
    platform::Ref<platform::Transform> tweenerArrow;
    platform::Ref<platform::Camera> mainCamera;
    float offsetDistance = 2.0f;
    float disableDistance = 4.0f;
    bool canFollow = false;

    void SetIndicatorTarget(platform::Transform* newTarget);
    void ResetIndicator();

    void Update() override;
    void OnDestroy() override;

private:
    void ShowModel(bool shown);
};

}  // namespace Marrowind
