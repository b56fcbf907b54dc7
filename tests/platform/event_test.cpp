#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/event.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"

using namespace platform;

namespace {
struct Listener : Component {
    std::vector<int>* seen = nullptr;
    int id = 0;
    void OnValue(int v) { seen->push_back(id * 100 + v); }
};
}  // namespace

TEST(Events, DispatchInSubscriptionOrderOverASnapshot) {
    Event<int> e;
    std::vector<int> seen;
    e.Subscribe([&](int v) {
        seen.push_back(v);
        e.Subscribe([&](int w) { seen.push_back(1000 + w); });  // joins the next raise only
    });
    e.Subscribe([&](int v) { seen.push_back(10 + v); });
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 11}));
}

TEST(Events, ReentrantRaiseAndRemovalDuringDispatch) {
    Event<int> e;
    std::vector<int> seen;
    EventToken second = 0;
    e.Subscribe([&](int v) {
        seen.push_back(v);
        if (v == 1) e.Invoke(2);  // a nested raise runs at once, inside the outer one
        e.Unsubscribe(second);
    });
    second = e.Subscribe([&](int v) { seen.push_back(100 + v); });
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(Events, HandlerOfDestroyedOwnerIsSkipped) {
    Host host;
    Event<int> e;
    std::vector<int> seen;
    auto* a = GameObject::Create("a")->AddComponent<Listener>();
    auto* b = GameObject::Create("b")->AddComponent<Listener>();
    a->seen = b->seen = &seen;
    a->id = 1;
    b->id = 2;
    e.Subscribe(a, &Listener::OnValue);
    e.Subscribe(b, &Listener::OnValue);
    Destroy(a->gameObject());
    e.Invoke(5);  // a is due for destruction: no more callbacks
    host.Step();
    e.Invoke(6);  // a is gone
    EXPECT_EQ(seen, (std::vector<int>{205, 206}));
    EXPECT_TRUE(e.Unsubscribe(b, &Listener::OnValue));
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(Events, ThrowingHandlerDoesNotStopTheRest) {
    LogCapture capture;
    Event<> e;
    int ran = 0;
    e.Subscribe([] { throw std::runtime_error("boom"); });
    e.Subscribe([&] { ++ran; });
    e.Invoke();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "boom"));
}

TEST(Events, ClearAndRaiseIfAny) {
    Event<> e;
    int ran = 0;
    EXPECT_FALSE(e.RaiseIfAny());
    e.Subscribe([&] { ++ran; });
    EXPECT_TRUE(e.RaiseIfAny());
    e.Clear();
    EXPECT_FALSE(e.RaiseIfAny());
    EXPECT_EQ(ran, 1);
}

TEST(Events, SceneListenersSurviveRemoveAllListeners) {
    SceneEvent<> click;
    std::vector<std::string> seen;
    click.AddPersistentListener([&] { seen.push_back("scene"); });
    click.AddListener([&] { seen.push_back("runtime"); });
    click.Invoke();
    click.RemoveAllListeners();
    click.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"scene", "runtime", "scene"}));
}
