// The creature model factory: builds the model of an evolution level from the creature sheet.
//
// One factory serves the whole process: the first one created takes the slot and survives scene
// loads; copies in later scenes stay inert. Levels past the sheet's end show the model of the
// sheet's last entry, levels below 0 the model of level 0, so every level has a model.
#pragma once

#include <map>
#include <memory>

#include "game/gameplay/player/insect_data_sheet.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"

class SpiderUpgradeManager : public platform::Component {
public:
    static inline platform::Ref<SpiderUpgradeManager> instance;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance = nullptr; }};

    std::shared_ptr<const InsectDataSheet> profiles;  // scene setting
    std::map<SpiderLevel, platform::TemplateRef> profilersDictionary;

    // The new model of `SpiderKey` under `parent` (local position zero, scale one); the caller
    // owns it. Null, with an error in the log, when the factory has no sheet.
    platform::GameObject* UpGradeSpider(SpiderLevel SpiderKey, platform::Transform* parent);

    void Awake() override;
};
