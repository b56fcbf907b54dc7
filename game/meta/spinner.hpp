// The lucky wheel: a free spin of random length and start speed, slowed along a configured
// speed curve, snapped to the nearest multiple of 45 degrees, and won by the segment that the
// canvas's hit test finds under the fixed pointer (the head). The prize is taken as it is or
// doubled after a rewarded ad. The wheel keeps nothing between launches.
//
// Flow: idle -> spinning (button off, lights blinking, loop sound) -> snapping (0.2 s) ->
// detecting (1 s of real time) -> result shown. Only a reset (closing the result, closing the
// spinner, or the spinner's object being disabled) makes the button usable again and turns
// the wheel back to angle 0. Spin, snap and fades run in game time, one step per frame; the
// routines stop when the spinner's object is disabled, so a closed spinner never shows a late
// result.
#pragma once

#include <vector>

#include "game/meta/spinner_item.hpp"
#include "platform/curve.hpp"
#include "platform/object.hpp"
#include "platform/recorders.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

namespace Reward_Systems::Spinner_System {

// The multiple of 45 degrees nearest to `degrees`, halves to the even multiple (22.5 -> 0,
// 67.5 -> 90, 350 -> 360).
float SnapTargetAngle(float degrees);
// The shortest turn from `from` to `to`, in (-180, 180].
float ShortestSignedAngle(float from, float to);

class Spinner : public platform::Component {
public:
    platform::Ref<platform::Canvas> canvas;
    platform::Ref<platform::RectTransform> wheelTransform;
    platform::Ref<platform::RectTransform> headRectTransform;
    float minSpinDuration = 2;
    float maxSpinDuration = 6;
    float minInitialSpinSpeed = 200;  // degrees per second
    float maxInitialSpinSpeed = 600;
    platform::AnimationCurve spinSpeedCurve;  // speed factor over the spin's progress 0..1
    platform::Ref<platform::Button> spinButton;
    platform::Ref<platform::GameObject> resultHolderPanel;
    platform::Ref<platform::Image> displayResultIcon;
    platform::Ref<platform::Text> displayResultText;
    platform::Ref<platform::AudioSource> spinStart;
    platform::Ref<platform::AudioSource> spinLoop;
    platform::Ref<platform::AudioSource> spinEnd;
    platform::Ref<platform::AudioSource> detector;
    platform::Ref<platform::AudioSource> resultShow;
    std::vector<platform::Ref<platform::Image>> lights;
    platform::Ref<SpinnerItem> winningItem;
    bool isBlinking = false;

    // Button handlers.
    void StartSpin();
    void GiveNormalReward();
    void GiveDoubleRewardAfterAd();
    void FailedTGiveDoubleRewardAfterAd() {}
    void CloseRewardSystem();
    void CloseResultPanel();

    void ResetSpinner();
    void StartBlinking();
    void StopBlinking();
    void DetectSpriteUnderHead();
    void OnSpinnerItemSelected(SpinnerItem* item);

    bool isSpinning() const { return _isSpinning; }
    float spinDuration() const { return _spinDuration; }
    float initialSpinSpeed() const { return _initialSpinSpeed; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    platform::Routine SpinTheWheel();
    platform::Routine FadeOutLoopSound();
    platform::Routine BlinkLights();
    platform::Routine ShowResultLater(platform::Ref<SpinnerItem> item);
    void SuccessReward();
    void SetWheelAngle(float degrees);

    bool _isSpinning = false;
    float _spinDuration = 0;
    float _initialSpinSpeed = 0;
    float loopVolume_ = 1;  // the loop source's configured volume
    platform::Ref<platform::Canvas> raycaster_;
    platform::RoutineId spinRoutine_ = 0;
    platform::RoutineId fadeRoutine_ = 0;
    platform::RoutineId blinkRoutine_ = 0;
};

}  // namespace Reward_Systems::Spinner_System
