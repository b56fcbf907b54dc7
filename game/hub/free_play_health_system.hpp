// The hub's health bar: a count of hits rather than a health figure. Each hit a boss lands
// takes 1 / `TotaiHitRequired` off the bar (with its hit animation), and the hit that reaches
// the count kills the player and hides the bar. A count of 0 or less is taken as 1, so the
// first hit kills and the bar never fills with an infinite or undefined amount. Hits are never
// given back in the scene; a reload starts a full bar.
#pragma once

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"
#include "platform/tween.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

class FreePlayHealthSystem : public platform::Component {
public:
    static constexpr float kFillSeconds = 0.5f;

    // The scene's bar: the first one made; a later one only once the recorded one is gone.
    static inline platform::Ref<FreePlayHealthSystem> Instance;
    static inline const platform::StaticReset InstanceReset{platform::Lifetime::Host, [] { Instance = nullptr; }};

    platform::Ref<platform::GameObject> healthobject;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::TweenAnimation> animation;
    platform::Ref<platform::Image> filler;
    float fillAmount = 0;
    float HitCount = 0;
    float TotaiHitRequired = 3;

    void EnableHealthBar();
    // Counts one hit; true when it killed.
    bool CheckPlayerAlive();
    void TakeDame();

    void Awake() override;
    void Start() override;

private:
    platform::Tween fill_;
    float barValue_ = 1;
    bool barRead_ = false;
};

}  // namespace Marrowind
