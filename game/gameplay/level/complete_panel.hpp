// The handle through which the claim routing closes the complete panel.
#pragma once

#include "platform/scene_object.hpp"

namespace Marrowind {

class CompletePanel : public platform::Component {
public:
    platform::Ref<platform::GameObject> completePanel;
    void TogglePanel(bool shown);
};

}  // namespace Marrowind
