// Tween components: a tween described by settings on a scene object, made at Start and
// controlled through the component or by id.
//
// The component's tween is found by the component's game object (so the object-wide controls
// reach every tween component on it) and guarded by the object it writes. Kinds other than the
// transform ones (fades, colours, fills, anchored positions) are built by builders that the UI
// code registers; an unregistered kind logs a warning and makes no tween. The tween is kept when
// it completes (autoKill off by default), so a restart replays it from its first start values;
// with autoKill on, a restart after completion makes a fresh tween from the values of that
// moment, so "restart" never silently does nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/event.hpp"
#include "platform/scene_object.hpp"
#include "platform/tween.hpp"

namespace platform {

enum class TweenAnimationType {
    Move, LocalMove, Scale, Rotate, LocalRotate, PunchScale, Jump, LocalJump,
    // Built by registered builders (UI widgets, materials).
    Fade, Color, Fill, AnchorPos, Custom,
};

class TweenAnimation : public Component {
public:
    // Makes the bare tween for `a` (without the shared settings below, which the component adds).
    using Builder = std::function<Tween(TweenAnimation& a)>;
    static void RegisterBuilder(TweenAnimationType type, Builder builder);

    std::string id;
    TweenAnimationType animationType = TweenAnimationType::Scale;
    Vector3 endValueV3;        // Move, LocalMove, Scale, Rotate, LocalRotate, PunchScale, jumps, AnchorPos (x, y)
    float endValueFloat = 0;   // Fade, Fill
    Color endValueColor;       // Color
    float duration = 1;
    float delay = 0;
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool isRelative = false;
    bool autoPlay = true;
    bool autoKill = false;
    UpdateType updateType = UpdateType::Normal;
    bool ignoreTimeScale = false;
    float jumpPower = 1;       // jumps
    int numJumps = 1;
    int vibrato = 10;          // punch
    float elasticity = 1;
    SceneEvent<> onComplete;

    // This object's tween components, each on its own tween.
    void DORestart();
    void DORewind();
    void DOPause();
    void DOPlay();
    void DOPlayForward() { DOPlay(); }
    // Tween components of this object whose id is `tweenId`.
    void DORestartById(std::string_view tweenId);
    // Every live tween component (and every other tween) with that id.
    static int RestartAllById(std::string_view tweenId);

    // This component alone.
    void RestartOwn();
    Tween tween() const { return tween_; }

    void Start() override;
    void OnDestroy() override;

private:
    bool ensureTween(bool play);
    Tween tween_;
    bool made_ = false;
};

}  // namespace platform
