// The two hooks that run from the run up to the home screen's meta pieces, held in core so that
// the runner builds without the meta code and the meta code stands on the runner, never the
// other way round.
//
// - `onSpiderChange`: the creature store's pick (an evolution-level index). The store raises it
//   (as `SpiderStoreHandler::onSpiderChange`); the player creature listens and rebuilds its
//   model. It belongs to the scene, so each scene starts with the listeners made with it.
// - `onOpenMeta`: the diamond wallet asks the meta castle screen to open with the diamonds held,
//   handing it the callback that takes back what is left (and the one that hears the diamonds
//   left at each save while a hold goes on). The process's one screen listens from the moment
//   it claims its slot; with no screen, raising it does nothing. It lasts as long as the screen,
//   which survives scene loads.
#pragma once

#include <functional>

#include "platform/event.hpp"

struct MetaHooks {
    using DiamondsLeft = std::function<void(int)>;

    static inline platform::Event<int> onSpiderChange{platform::Lifetime::Scene};
    static inline platform::Event<int, DiamondsLeft, DiamondsLeft> onOpenMeta{platform::Lifetime::Host};
};
