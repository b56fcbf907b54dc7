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
    std::vector<Callback> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    std::size_t ran = 0;
    try {
        for (; ran < batch.size(); ++ran) batch[ran]();
    } catch (...) {
        // Keep the callbacks behind the thrower: they were owed a run and keep their order.
        std::lock_guard lock(mutex_);
        queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(ran) + 1),
                      std::make_move_iterator(batch.end()));
        throw;
    }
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
