#include <gtest/gtest.h>

#include <array>
#include <memory>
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

TEST(Events, AHandlerThatGrowsTheListKeepsItsOwnStateThroughItsCall) {
    Event<int> e;
    std::vector<int> seen;
    // Bigger than a function's own buffer, and read after the list has moved.
    const std::array<int, 8> mine{1, 2, 3, 4, 5, 6, 7, 8};
    e.Subscribe([&, mine](int v) {
        for (int i = 0; i < 64; ++i) e.Subscribe([](int) {});
        seen.push_back(v + mine[7]);
    });
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{9, 10}));
}

namespace {
struct Grower : Component {
    Event<int>* event = nullptr;
    std::vector<int>* seen = nullptr;
    int id = 0;
    void OnValue(int v) {
        for (int i = 0; i < 64; ++i) event->Subscribe([](int) {});
        seen->push_back(id * 100 + v);
    }
    virtual void OnVirtual(int v) { seen->push_back(id * 1000 + v); }
    void OnThrow(int) { throw std::runtime_error("member fails"); }
};
struct LaterGrower : Grower {
    void OnVirtual(int v) override { seen->push_back(-v); }
};
}  // namespace

// A member function subscribed by itself is called on its own object with its own member, also
// when its call moves the list, when it is virtual, and when a member before it throws; and it
// is removed the way it was added.
TEST(Events, MemberSubscriptionsCallTheirOwnObjectThroughListGrowthAndThrows) {
    Host host;
    LogCapture capture;
    Event<int> e;
    std::vector<int> seen;
    auto* a = GameObject::Create("a")->AddComponent<Grower>();
    auto* b = GameObject::Create("b")->AddComponent<LaterGrower>();
    a->event = b->event = &e;
    a->seen = b->seen = &seen;
    a->id = 1;
    b->id = 2;
    e.Subscribe(a, &Grower::OnThrow);
    e.Subscribe(a, &Grower::OnValue);
    e.Subscribe(static_cast<Grower*>(b), &Grower::OnVirtual);
    e.Subscribe(static_cast<Grower*>(b), &Grower::OnValue);
    e.Invoke(5);
    EXPECT_EQ(seen, (std::vector<int>{105, -5, 205}));
    EXPECT_TRUE(capture.contains("member fails"));
    EXPECT_TRUE(e.Unsubscribe(a, &Grower::OnThrow));
    EXPECT_FALSE(e.Unsubscribe(a, &Grower::OnThrow)) << "removed once";
    EXPECT_FALSE(e.Unsubscribe(a, &Grower::OnVirtual)) << "never added for a";
    EXPECT_TRUE(e.Unsubscribe(static_cast<Grower*>(b), &Grower::OnValue));
    seen.clear();
    e.Invoke(6);
    EXPECT_EQ(seen, (std::vector<int>{106, -6}));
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

// A component that never unsubscribes leaves nothing behind: its entry, and what its handler
// holds, go at the next raise, or as the list grows when it is never raised.
TEST(Events, AGoneOwnersEntryIsDroppedWithWhatItsHandlerHolds) {
    Host host;
    auto held = std::make_shared<int>(0);
    Event<> raised;
    Event<> neverRaised;
    auto* owner = GameObject::Create("owner");
    raised.Subscribe(owner, [held] {});
    std::vector<GameObject*> owners;
    for (int i = 0; i < 100; ++i) {
        owners.push_back(GameObject::Create("listener"));
        neverRaised.Subscribe(owners.back(), [held] {});
    }
    EXPECT_EQ(held.use_count(), 102);
    Destroy(owner);
    for (GameObject* o : owners) Destroy(o);
    host.Step();
    raised.Invoke();
    EXPECT_FALSE(raised.HasSubscribers());
    EXPECT_EQ(held.use_count(), 101) << "the raised event let go at once";
    for (int i = 0; i < 40; ++i) neverRaised.Subscribe([] {});
    EXPECT_EQ(held.use_count(), 1) << "the growing one let go as it grew";
    EXPECT_EQ(neverRaised.SubscriberCount(), 40u);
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
