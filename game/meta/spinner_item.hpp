// One coin segment of the lucky wheel. The segment's object also carries the image whose
// picture the result panel shows.
#pragma once

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

namespace Reward_Systems::Spinner_System {

class SpinnerItem : public platform::Component {
public:
    int count = 0;
    platform::Ref<platform::Text> countText;

    // Editor step: finds the label among the children when none is set.
    void OnValidate();

    void OnEnable() override;
};

}  // namespace Reward_Systems::Spinner_System
