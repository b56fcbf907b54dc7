// The queue is swapped out under the lock and run outside it; see dispatcher.hpp.

#include "platform/services/dispatcher.hpp"

#include <iterator>

#include "platform/statics.hpp"

namespace platform {

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    static MainThreadDispatcher instance;
    // What an ended host's services still owed is dropped, never run in the next host.
    static const StaticReset reset{Lifetime::Host, [] { instance.Clear(); }};
    return instance;
}

void MainThreadDispatcher::Post(Callback fn) {
    if (!fn) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

std::size_t MainThreadDispatcher::Drain() {
    // A drain from inside a callback runs in a batch of its own; the outer one keeps its list.
    std::vector<Callback> nested;
    std::vector<Callback>& batch = draining_ ? nested : running_;
    const bool outer = !draining_;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    draining_ = true;
    std::size_t ran = 0;
    try {
        for (; ran < batch.size(); ++ran) batch[ran]();
    } catch (...) {
        // Keep the callbacks behind the thrower: they were owed a run and keep their order.
        {
            std::lock_guard lock(mutex_);
            queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(ran) + 1),
                          std::make_move_iterator(batch.end()));
        }
        batch.clear();
        if (outer) draining_ = false;
        throw;
    }
    batch.clear();
    if (outer) draining_ = false;
    return ran;
}

void MainThreadDispatcher::Clear() {
    std::vector<Callback> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
}

std::size_t MainThreadDispatcher::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace platform
