// The weapon-skin progress bar of the complete panel. This holds the event raised once when the
// current skin completes; it is emptied when the bar's scene goes.
#pragma once

#include "platform/event.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class ProgressionSystem : public platform::Component {
public:
    static inline platform::Event<> OnProgressionComplete{platform::Lifetime::Scene};
};

}  // namespace Marrowind
