#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/services/dispatcher.hpp"

using platform::MainThreadDispatcher;

TEST(MainThreadDispatcher, RunsInArrivalOrderAndDefersWhatIsPostedDuringADrain) {
    MainThreadDispatcher d;
    std::vector<int> ran;
    d.Post([&] { ran.push_back(1); });
    d.Post([&] {
        ran.push_back(2);
        d.Post([&] { ran.push_back(4); });
    });
    d.Post([&] { ran.push_back(3); });
    d.Post(nullptr);  // ignored
    EXPECT_EQ(d.PendingCount(), 3u);
    EXPECT_EQ(d.Drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(d.PendingCount(), 1u);
    d.Drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(d.Drain(), 0u);
}

// A callback may drain again: the inner drain runs what was posted since, the outer goes on with
// its own batch, and a later drain still finds what either left behind.
TEST(MainThreadDispatcher, DrainInsideACallbackRunsTheNewPostsAndTheOuterBatchGoesOn) {
    MainThreadDispatcher d;
    std::vector<int> ran;
    d.Post([&] {
        ran.push_back(1);
        d.Post([&] {
            ran.push_back(2);
            d.Post([&] { ran.push_back(5); });
        });
        EXPECT_EQ(d.Drain(), 1u);
    });
    d.Post([&] { ran.push_back(3); });
    EXPECT_EQ(d.Drain(), 2u);
    d.Post([&] { ran.push_back(6); });
    EXPECT_EQ(d.Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 5, 6}));
}

// Captures of a handler and its value (a callback posted by a service) travel without the heap;
// a bigger one still arrives.
TEST(MainThreadDispatcher, CarriesBigCapturesWhole) {
    MainThreadDispatcher d;
    std::string seen;
    std::function<void(const std::string&)> handler = [&seen](const std::string& s) { seen += s; };
    d.Post([handler, text = std::string("a text past any small buffer of its own")] { handler(text); });
    struct Big {
        char bytes[512] = "big";
    } big;
    d.Post([handler, big] { handler(big.bytes); });
    d.Drain();
    EXPECT_EQ(seen, "a text past any small buffer of its ownbig");
}

TEST(MainThreadDispatcher, ThrowingCallbackKeepsTheRestQueuedInOrder) {
    MainThreadDispatcher d;
    std::vector<int> ran;
    d.Post([&] { ran.push_back(1); });
    d.Post([] { throw std::runtime_error("boom"); });
    d.Post([&] { ran.push_back(3); });
    EXPECT_THROW(d.Drain(), std::runtime_error);
    d.Post([&] { ran.push_back(4); });
    d.Drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST(MainThreadDispatcher, PostsFromManyThreadsAllArriveWithEachThreadsOrderKept) {
    MainThreadDispatcher d;
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::vector<int>> seen(kThreads);  // touched only on this thread, by the callbacks
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) d.Post([&seen, t, i] { seen[t].push_back(i); });
        });
    std::size_t total = 0;
    while (total < static_cast<std::size_t>(kThreads * kEach)) total += d.Drain();
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST(MainThreadDispatcher, InstanceIsOneObject) {
    EXPECT_EQ(&MainThreadDispatcher::Instance(), &MainThreadDispatcher::Instance());
}
