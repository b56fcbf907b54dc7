// A level label refreshed when a level ends: `levelname`, a blank and the panels' level number
// plus one, at least two digits ("Level 01").
#pragma once

#include <string>

#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

class LevelNo : public platform::Component {
public:
    platform::Ref<platform::Text> textLevelNo;
    std::string levelname;

    void Awake() override;
    void DispalyLevel();

private:
    void Show(int levelNo);
};

}  // namespace Marrowind
