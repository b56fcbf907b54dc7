// Hands work from any thread to the main thread.
//
// Service callbacks arrive on worker threads; the game may only touch its objects on the main
// thread. Post() appends under a lock from any thread; Drain() (main thread, once per frame)
// swaps the whole queue out and runs it outside the lock in arrival order, so callbacks may post
// again without deadlock and whatever they post waits for the next drain. A callback holds its
// captures in its own buffer and both lists keep their storage from one drain to the next, so a
// steady stream of posts asks nothing of the heap.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/inline_function.hpp"

namespace platform {

class MainThreadDispatcher {
public:
    // Room for what the services capture: their objects' handles and a handler with its value.
    using Callback = InlineFunction<void(), 128>;

    MainThreadDispatcher() = default;
    MainThreadDispatcher(const MainThreadDispatcher&) = delete;
    MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

    // The process-wide dispatcher that the frame loop drains.
    static MainThreadDispatcher& Instance();

    // Any thread. Empty callbacks are ignored.
    void Post(Callback fn);

    // Main thread. Runs what was queued before the call and returns how many ran. If a callback
    // throws, the ones after it stay queued (in order) and the exception goes on to the caller.
    std::size_t Drain();

    std::size_t PendingCount() const;
    // Drops everything queued without running it.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Callback> queue_;
    std::vector<Callback> running_;  // main thread only: the batch a drain runs
    bool draining_ = false;
};

}  // namespace platform
