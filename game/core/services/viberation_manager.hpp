// The scene's haptics. The three strengths are one and the same heavy impact (no plain-vibration
// fallback, no controller rumble), played only when `canVibrate` is set in the scene.
#pragma once

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"

class ViberationManager : public platform::Component {
public:
    // The first copy of each scene takes it; a copy of an earlier, destroyed scene counts as empty.
    static inline platform::Ref<ViberationManager> Instance;
    static inline const platform::StaticReset InstanceReset{platform::Lifetime::Host, [] { Instance = nullptr; }};

    bool canVibrate = false;

    void LightVibrate();
    void MediumVibrate();
    void HardVibrate();

    void Awake() override;

private:
    void Impact();
};
