// The frame loop's contract: phase order, lifecycle callbacks, the destroy flush and templates.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"
#include "support/callback_log.hpp"

using namespace platform;
using testing_support::AddRecorder;
using testing_support::CallbackLog;
using testing_support::Recorder;

namespace {

// Adds a next-frame wait, a fixed-step wait and a repeating timer to the recorder's own callbacks,
// so one log shows where in the frame each of them is resumed.
class PhaseProbe : public Recorder {
public:
    Routine Loop() {
        for (;;) {
            // The wait comes before the entry, so a loop begun in Start writes nothing until the
            // following frame.
            co_await WaitNextFrame{};
            put("routine");
        }
    }
    Routine Fixed() {
        for (;;) {
            co_await WaitForFixedUpdate{};
            put("fixed-wait");
        }
    }
    void Start() override {
        // The base version writes the "Start" entry; without this call the override would hide it
        // and the expected order would lack "p.Start".
        Recorder::Start();
        StartCoroutine(Loop());
        StartCoroutine(Fixed());
        // The interval is far shorter than the 0.02 second frame, yet one "invoke" a frame is
        // expected: a repeating timer does not catch up on missed intervals within a frame.
        InvokeRepeating("tick", 0, 0.0001f, [this] { put("invoke"); });
    }
};

}  // namespace

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Host host;
    CallbackLog log;
    // The returned lambda outlives the call to hook, so it copies the name pointer; the log it
    // refers to lives until the test ends.
    auto hook = [&](const char* name) { return [&log, name] { log.add(name); }; };
    host.world().AddHook(Phase::FrameStart, hook("frame-start"));
    host.world().AddHook(Phase::Physics, hook("physics"));
    host.world().AddHook(Phase::UiEvents, hook("ui-events"));
    host.world().AddHook(Phase::Timers, hook("timers"));
    host.world().AddHook(Phase::Tweens, hook("tweens"));
    host.world().AddHook(Phase::EndFrame, hook("end-frame"));
    {
        // Awake waits for the end of this block. The log and tag must be set before then, or the
        // first entries would have nowhere to go.
        BuildScope build;
        auto* go = GameObject::Create("probe");
        auto* p = go->AddComponent<PhaseProbe>();
        p->log = &log;
        p->tag = "p";
        p->logFrames = true;
    }
    // Created: Awake and OnEnable at once, nothing else until the first frame.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    log.lines.clear();

    host.Step(0.02f);  // exactly one fixed step
    host.Step(0.02f);
    // There is no "p.routine" here: Loop began in this frame's Start and is still waiting. It
    // first appears in the second frame, between Update and the timers.
    const std::vector<std::string> firstFrame = {
        // The fixed-step wait begun in Start ends after this frame's own physics step.
        "frame-start", "p.Start", "p.FixedUpdate", "physics", "p.fixed-wait", "ui-events", "p.Update",
        "p.invoke",    "timers",  "tweens",        "p.LateUpdate", "end-frame",
    };
    const std::vector<std::string> secondFrame = {
        "frame-start", "p.FixedUpdate", "physics", "p.fixed-wait", "ui-events", "p.Update", "p.routine",
        "p.invoke",    "timers",        "tweens",  "p.LateUpdate", "end-frame",
    };
    std::vector<std::string> expected = firstFrame;
    expected.insert(expected.end(), secondFrame.begin(), secondFrame.end());
    EXPECT_EQ(log.lines, expected);
}

namespace {
// Points at the running test's local vector. A test sets it before stepping any of these
// components, which write through it unchecked, and clears it at the end so it does not outlive
// the vector.
std::vector<std::string>* g_calls = nullptr;
struct Mover : Component {
    std::string tag;
    void Update() override { g_calls->push_back(tag + ".Update"); }
};
struct Follower : Component {
    std::string tag;
    void LateUpdate() override { g_calls->push_back(tag + ".LateUpdate"); }
    void FixedUpdate() override { g_calls->push_back(tag + ".FixedUpdate"); }
};
struct QuietMover : Mover {};  // inherits its base's Update
// Overrides only Start, so it must show up once and in none of the per-frame walks.
struct Still : Component {
    void Start() override { g_calls->push_back("still.Start"); }
};
}  // namespace

TEST(FrameOrder, PerFrameCallbacksReachTheirOverridersInCreationOrder) {
    Host host;
    std::vector<std::string> calls;
    g_calls = &calls;
    auto make = [](auto* c, std::string tag) { c->tag = std::move(tag); };
    make(GameObject::Create("a")->AddComponent<Mover>(), "a");
    GameObject::Create("s")->AddComponent<Still>();
    make(GameObject::Create("b")->AddComponent<Follower>(), "b");
    auto* quiet = GameObject::Create("c")->AddComponent<QuietMover>();
    make(quiet, "c");
    auto* late = GameObject::Create("d");
    make(late->AddComponent<Follower>(), "d");
    make(late->AddComponent<Mover>(), "e");
    // A frame of exactly one fixed step gives each FixedUpdate a single call, which keeps the
    // expected lists exact.
    host.Step(Time::fixedDeltaTime);
    // Order is by phase first and by creation within a phase. "e" is the tag of the Mover on
    // object "d"; it updates after "c" because it was made later.
    EXPECT_EQ(calls, (std::vector<std::string>{"still.Start", "b.FixedUpdate", "d.FixedUpdate", "a.Update", "c.Update",
                                               "e.Update", "b.LateUpdate", "d.LateUpdate"}));
    // Off, then gone: neither is called again; the rest keep their order.
    calls.clear();
    // The object "late" carries both "d" and "e", so destroying it must silence two components.
    // They get no callbacks in the coming frame, although the memory is released only at that
    // frame's end.
    quiet->set_enabled(false);
    Destroy(late);
    host.Step(Time::fixedDeltaTime);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.FixedUpdate", "a.Update", "b.LateUpdate"}));
    calls.clear();
    quiet->set_enabled(true);
    host.Step(Time::fixedDeltaTime);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.FixedUpdate", "a.Update", "c.Update", "b.LateUpdate"}));
    g_calls = nullptr;
}

namespace {
// Each Update leaves its tag; the one set to act does so to the others during its own Update.
struct Actor : Component {
    std::string tag;
    std::function<void()> act;
    void Update() override {
        g_calls->push_back(tag);
        // The function is taken out before it is called, so the change happens in one Update only.
        // The following frame then shows its lasting effect, not a second change.
        if (act) std::exchange(act, nullptr)();
    }
};
}  // namespace

// What an Update does to the components after it shows at their own call in the same walk;
// what it makes waits for its Start, in the next frame.
TEST(FrameOrder, ChangesMadeDuringTheWalkShowAtTheNextCall) {
    // One change made by "first" during its Update, with the calls expected in that same frame and
    // in the one after.
    struct Case {
        const char* name;
        std::function<void(Actor* later, Actor* parked)> act;
        std::vector<std::string> thisFrame, nextFrame;
        bool parkFirst = false;  // "parked" starts, then is disabled before the frame
    };
    const std::vector<Case> cases = {
        {"disable a later one", [](Actor* later, Actor*) { later->set_enabled(false); },
         {"first", "parked"}, {"first", "parked"}},
        {"destroy a later one", [](Actor* later, Actor*) { Destroy(later); }, {"first", "parked"}, {"first", "parked"}},
        {"deactivate a later one's parent",
         [](Actor* later, Actor*) { later->transform()->parent()->gameObject()->SetActive(false); },
         {"first", "parked"}, {"first", "parked"}},
        {"enable a started one again", [](Actor*, Actor* parked) { parked->set_enabled(true); },
         {"first", "later", "parked"}, {"first", "later", "parked"}, true},
        {"make a new one",
         [](Actor*, Actor*) { GameObject::Create("made")->AddComponent<Actor>()->tag = "made"; },
         {"first", "later", "parked"}, {"first", "later", "parked", "made"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        std::vector<std::string> calls;
        g_calls = &calls;
        auto* first = GameObject::Create("first")->AddComponent<Actor>();
        first->tag = "first";
        // Only "later" hangs below this object, so switching the parent off reaches it through the
        // hierarchy and leaves the other two alone.
        auto* parent = GameObject::Create("parent");
        auto* later = GameObject::Create("later", parent->transform())->AddComponent<Actor>();
        later->tag = "later";
        auto* parked = GameObject::Create("parked")->AddComponent<Actor>();
        parked->tag = "parked";
        // This frame gets every Start out of the way. Parking must come after it: a component that
        // had not started would have to wait for its Start when enabled again.
        host.Step();
        if (c.parkFirst) parked->set_enabled(false);
        calls.clear();
        // The captured references end with this pass of the loop; that is enough, because the very
        // next Step uses the function up.
        first->act = [&] { c.act(later, parked); };
        host.Step();
        EXPECT_EQ(calls, c.thisFrame);
        calls.clear();
        host.Step();
        EXPECT_EQ(calls, c.nextFrame);
        g_calls = nullptr;
    }
}

// One guard covers the whole walk, yet every throw is its own fault: throws in a row, at the
// start and at the end of the list each cost only their own call.
TEST(Faults, ThrowingUpdatesCostOnlyTheirOwnCall) {
    Host host;
    LogCapture capture;
    std::vector<std::string> faults, calls;
    g_calls = &calls;
    // The where and what of each fault are joined into one string, so a throw from "b1" reads
    // "Update: b1 broke".
    World::Current()->onCallbackFault.Subscribe([&](const CallbackFault& f) { faults.push_back(f.where + ": " + f.what); });
    // Records the call before throwing, so the call list proves that it was reached and the fault
    // list proves that it failed.
    struct Breaker : Component {
        std::string tag;
        void Update() override {
            g_calls->push_back(tag);
            throw std::runtime_error(tag + " broke");
        }
    };
    auto breaker = [](const char* tag) { GameObject::Create(tag)->AddComponent<Breaker>()->tag = tag; };
    auto actor = [](const char* tag) { GameObject::Create(tag)->AddComponent<Actor>()->tag = tag; };
    breaker("b1");
    actor("a1");
    breaker("b2");
    breaker("b3");
    actor("a2");
    breaker("b4");
    host.RunFrames(2);
    const std::vector<std::string> frame = {"b1", "a1", "b2", "b3", "a2", "b4"};
    std::vector<std::string> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(calls, twice);
    // Four breakers over two frames make eight faults. Index 3 is therefore the last breaker of
    // the first frame and index 7 the last of the second.
    ASSERT_EQ(faults.size(), 8u);
    EXPECT_EQ(faults[0], "Update: b1 broke");
    EXPECT_EQ(faults[3], "Update: b4 broke");
    EXPECT_EQ(faults[7], "Update: b4 broke");
    g_calls = nullptr;
}

TEST(FrameOrder, FixedStepsFollowScaledTime) {
    Host host;
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    host.Step(0.1f);  // 5 steps of 0.02
    EXPECT_EQ(c->fixed, 5);
    Time::timeScale = 0;
    host.RunFrames(10);
    EXPECT_EQ(c->fixed, 5) << "no physics steps at time scale 0";
    Time::timeScale = 0.5f;
    // At half speed 0.08 real seconds become 0.04 of game time, which is two more steps of 0.02: 5
    // + 2 = 7.
    host.Step(0.08f);
    EXPECT_EQ(c->fixed, 7);
    // Game time is 0.1 + 0 + 0.08 * 0.5 = 0.14, as the ten frames at scale 0 add nothing. Unscaled
    // time counts them in full at 1/60 second each, on top of 0.1 + 0.08.
    EXPECT_NEAR(Time::time, 0.14, 1e-6);
    EXPECT_NEAR(Time::unscaledTime, 0.18 + 10 * (1.0 / 60.0), 1e-4);
}

TEST(FrameOrder, FrameTimeIsCapped) {
    Host host;
    host.Step(5.0f);
    // Only the scaled delta is cut to the maximum; the unscaled one still reports the whole five
    // seconds.
    EXPECT_NEAR(Time::deltaTime, Time::maximumDeltaTime, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime, 5.0f, 1e-6);
}

TEST(Lifecycle, InactiveObjectIsCreatedWhenFirstActivated) {
    Host host;
    CallbackLog log;
    GameObject* go;
    {
        BuildScope build;
        go = GameObject::Create("late");
        // Switched off before the scope closes, so the recorder is not woken there and two whole
        // frames pass without a callback.
        go->SetActive(false);
        AddRecorder(go, log, "r");
    }
    host.RunFrames(2);
    EXPECT_TRUE(log.lines.empty());
    go->SetActive(true);
    // Both callbacks run inside SetActive itself, before any frame. Start alone waits for the next
    // Step.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    host.Step();
    EXPECT_TRUE(log.has("r.Start"));
    // Going off and on again repeats only OnEnable and OnDisable. OnEnable reaches 2 with the
    // first activation counted, while Awake and Start stay at one call for the component's life.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(log.count("r.Awake"), 1);
    EXPECT_EQ(log.count("r.Start"), 1);
    EXPECT_EQ(log.count("r.OnEnable"), 2);
    EXPECT_EQ(log.count("r.OnDisable"), 1);
}

TEST(Lifecycle, ComponentEnabledFlagIsItsOwn) {
    Host host;
    CallbackLog log;
    GameObject* go;
    Recorder* r;
    {
        BuildScope build;
        go = GameObject::Create("o");
        r = AddRecorder(go, log, "r", true);
    }
    host.Step();
    r->set_enabled(false);
    log.lines.clear();
    host.Step();
    EXPECT_FALSE(log.has("r.Update"));
    go->SetActive(false);
    r->set_enabled(true);  // object inactive: no OnEnable yet
    EXPECT_FALSE(log.has("r.OnEnable"));
    // OnEnable needs both the component's flag and an active object. The flag was set first here,
    // so activating the object is what completes the pair and fires it.
    go->SetActive(true);
    EXPECT_TRUE(log.has("r.OnEnable"));
    host.Step();
    EXPECT_TRUE(log.has("r.Update"));
}

TEST(Lifecycle, RuntimeAddComponentAwakesAtOnce) {
    Host host;
    struct Flag : Component {
        bool awake = false;
        void Awake() override { awake = true; }
    };
    auto* go = GameObject::Create("o");
    EXPECT_TRUE(go->AddComponent<Flag>()->awake);
    go->SetActive(false);
    // On an inactive object Awake is put off, so the flag is still false when AddComponent
    // returns.
    EXPECT_FALSE(go->AddComponent<Flag>()->awake);
}

TEST(Lifecycle, ChildrenFollowTheirParentsActivity) {
    Host host;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    parent->SetActive(false);
    // The child's own flag is untouched by its parent, which is why reactivating the parent brings
    // the child back without a call on the child.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
}

// A Start that adds a component that starts goes on for at most sixteen rounds a frame; the
// rest start next frame, and the cap says so instead of stopping silently.
TEST(Lifecycle, StartsBeyondTheRoundCapWaitForTheNextFrameWithAWarning) {
    Host host;
    LogCapture capture;
    struct Chain : Component {
        int* started = nullptr;
        int left = 0;
        void Start() override {
            ++*started;
            if (left == 0) return;
            // The new component starts in a later round, not inside AddComponent, so there is
            // still time to fill in its counter pointer and remaining length below.
            auto* next = gameObject()->AddComponent<Chain>();
            next->started = started;
            next->left = left - 1;
        }
    };
    int started = 0;
    auto* first = GameObject::Create("chain")->AddComponent<Chain>();
    first->started = &started;
    // Nineteen left after the first makes a chain of twenty. Sixteen start in the first frame, the
    // sixteenth having already added the seventeenth, which is the one the warning counts.
    first->left = 19;
    host.Step();
    EXPECT_EQ(started, 16);
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "Start: 16 rounds of components made by Start in one frame; 1 start next frame."));
    capture.clear();
    host.Step();
    // The remaining four need only four rounds, well under the cap, so this frame adds no warning.
    EXPECT_EQ(started, 20);
    EXPECT_EQ(capture.count(LogLevel::Warning), 0);
}

TEST(Destroy, DestroysBeyondTheRoundCapGoAtTheNextFlushWithAWarning) {
    Host host;
    LogCapture capture;
    // Each link destroys the next from its destroy callback: one more flush round each.
    struct Link : Component {
        Ref<GameObject> next;
        void OnDestroy() override {
            if (GameObject* n = next.get()) Destroy(n);
        }
    };
    std::vector<Ref<GameObject>> links;
    for (int i = 0; i < 20; ++i) links.push_back(GameObject::Create("link " + std::to_string(i)));
    // The last object gets no Link, so the chain ends there: twenty objects, nineteen of them with
    // a callback.
    for (int i = 0; i + 1 < 20; ++i) links[i]->AddComponent<Link>()->next = links[i + 1];
    Destroy(links[0].get());
    host.Step();
    // Each round frees one link, and its callback marks the next. Sixteen rounds free links 0 to
    // 15, and the callback of link 15 leaves link 16 marked but not yet freed.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(links[i].get(), nullptr) << i;
    EXPECT_NE(links[16].get(), nullptr) << "due, its memory goes at the next flush";
    EXPECT_FALSE(links[16]) << "and already reads as gone";
    EXPECT_TRUE(capture.contains(LogLevel::Warning,
                                 "Destroy: 16 rounds of destroys made by destroy callbacks in one frame; 1 go at the next frame's flush."));
    host.Step();
    for (const auto& link : links) EXPECT_EQ(link.get(), nullptr);
}

// What a destroy callback destroys is flushed in a later round of the same frame, with its own
// callbacks: the memory of only the round's own objects goes, so nothing is freed unannounced.
TEST(Destroy, WhatADestroyCallbackDestroysStillGetsItsOwnCallbacks) {
    Host host;
    CallbackLog log;
    struct TakesParent : Component {
        // Runs while the child is itself being flushed, so the parent can only be taken in a later
        // round, and the sibling goes with it as part of its tree.
        void OnDestroy() override { Destroy(transform()->parent()->gameObject()); }
    };
    auto* parent = GameObject::Create("parent");
    AddRecorder(parent, log, "parent");
    auto* child = GameObject::Create("child", parent->transform());
    child->AddComponent<TakesParent>();
    auto* sibling = GameObject::Create("sibling", parent->transform());
    AddRecorder(sibling, log, "sibling");
    // The plain pointers dangle once the flush has freed the objects; only these handles can still
    // be asked afterwards.
    Ref<GameObject> parentHandle = parent, siblingHandle = sibling;
    host.Step();
    // The step before ran the starts. Clearing here leaves only what the destruction itself
    // causes.
    log.lines.clear();
    Destroy(child);
    host.Step();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"parent.OnDisable", "sibling.OnDisable", "parent.OnDestroy", "sibling.OnDestroy"}));
    EXPECT_EQ(parentHandle.get(), nullptr);
    EXPECT_EQ(siblingHandle.get(), nullptr);
}

TEST(Destroy, FlushAtFrameEndDisablesThenDestroysTheWholeTree) {
    Host host;
    CallbackLog log;
    GameObject *a, *b;
    {
        BuildScope build;
        a = GameObject::Create("a");
        b = GameObject::Create("b", a->transform());
        AddRecorder(a, log, "a", true);
        AddRecorder(b, log, "b", true);
    }
    host.Step();
    Ref<GameObject> ra = a, rb = b;
    log.lines.clear();
    Destroy(a);
    // A handle answers two questions: get() turns null when the memory is released, while testing
    // the handle itself turns false as soon as Destroy is called.
    EXPECT_TRUE(ra.get() != nullptr) << "the object lives until the flush";
    EXPECT_FALSE(ra) << "but counts as gone at once";
    Destroy(a);  // twice is a no-op
    host.Step();
    // The whole tree is disabled before the first OnDestroy, parents ahead of children. These
    // recorders also log frames, so the absence of Update entries shows that a destroyed object
    // takes no part in its last frame.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
    EXPECT_EQ(ra.get(), nullptr);
    EXPECT_EQ(rb.get(), nullptr);
}

TEST(Destroy, DelayedDestroyWaitsGameTime) {
    Host host;
    Ref<GameObject> go = GameObject::Create("x");
    Destroy(go.get(), 0.5f);
    host.RunSeconds(0.4f);
    EXPECT_TRUE(go);
    // Together with the 0.4 seconds before, this reaches 0.6, past the 0.5 second delay, so the
    // object has been flushed and not merely marked.
    host.RunSeconds(0.2f);
    EXPECT_FALSE(go.get());
}

TEST(Destroy, ComponentAloneLeavesItsObject) {
    Host host;
    CallbackLog log;
    GameObject* go;
    Recorder* r;
    {
        BuildScope build;
        go = GameObject::Create("x");
        r = AddRecorder(go, log, "r");
    }
    Ref<Recorder> rr = r;
    Destroy(r);
    host.Step();
    EXPECT_EQ(rr.get(), nullptr);
    // The object is still used after the flush, which is valid because destroying a component
    // releases that component and not its owner.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(log.has("r.OnDestroy"));
}

// Components destroyed alone in one frame hear their callbacks in creation order, whatever the
// order of the calls and wherever their memory lies (a large one comes from elsewhere).
TEST(Destroy, ComponentsDestroyedAloneGoInCreationOrder) {
    Host host;
    CallbackLog log;
    struct Large : Recorder {
        // Makes this component far bigger than its neighbours, so that its address says nothing
        // about when it was created.
        char room[4096] = {};
    };
    auto* a = AddRecorder(GameObject::Create("a"), log, "a");
    auto* b = GameObject::Create("b")->AddComponent<Large>();
    b->log = &log;
    b->tag = "b";
    auto* c = AddRecorder(GameObject::Create("c"), log, "c");
    host.Step();
    log.lines.clear();
    // Called in the order c, a, b, so neither call order nor its reverse could give the expected
    // a, b, c.
    Destroy(c);
    Destroy(a);
    Destroy(b);
    host.Step();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "c.OnDisable", "a.OnDestroy",
                                                   "b.OnDestroy", "c.OnDestroy"}));
}

TEST(Templates, InstantiateBuildsBeforeAwake) {
    Host host;
    struct Needy : Component {
        // Starts at -1 so that an Awake that never ran can be told from one that found no
        // children.
        int children = -1;
        int configured = 0;
        void Awake() override { children = transform()->childCount(); }
    };
    // Registering stores a function that builds the object tree and returns its root; Instantiate
    // below gets its object by way of the template loaded under this path.
    TemplateRef t = Templates::Register("Test/Needy", [] {
        auto* root = GameObject::Create("needy");
        GameObject::Create("part", root->transform());
        root->AddComponent<Needy>()->configured = 7;
        return root;
    });
    auto* parent = GameObject::Create("parent");
    auto* made = Instantiate(Resources::Load("Test/Needy"), {1, 2, 3}, Quaternion::identity(), parent->transform());
    ASSERT_NE(made, nullptr);
    auto* n = made->GetComponent<Needy>();
    // This is the count Awake saw, so the "part" child was already attached when the component
    // woke.
    EXPECT_EQ(n->children, 1);
    EXPECT_EQ(n->configured, 7);
    EXPECT_EQ(made->transform()->parent(), parent->transform());
    // The parent sits at the default origin, so the requested y of 2 is also the world position.
    EXPECT_NEAR(made->transform()->position().y, 2, 1e-6);
    (void)t;
    LogCapture capture;
    // An unregistered path gives a null result and an error naming the path, not a throw, so a
    // caller has to check for null.
    EXPECT_EQ(Resources::Load("Test/Missing"), nullptr);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Test/Missing"));
}

// The structured report beside the error line: where the throw happened and what it said, one
// report a fault, from every kind of guarded callback; a report listener that throws is logged
// and never reported again, so it cannot loop.
TEST(Faults, EveryCaughtThrowIsReportedOnceWithWhereAndWhat) {
    Host host;
    LogCapture capture;
    std::vector<CallbackFault> faults;
    World::Current()->onCallbackFault.Subscribe([&](const CallbackFault& f) { faults.push_back(f); });
    struct Thrower : Component {
        bool once = true;
        void Update() override {
            // The flag is cleared in the same expression that tests it, before the throw, so three
            // frames yield one Update fault and not three.
            if (std::exchange(once, false)) throw std::runtime_error("update broke");
        }
        Routine Broken() {
            co_await WaitNextFrame{};
            // An int is not a std::exception and carries no text, so its report has to fall back
            // to "unknown error".
            throw 7;
        }
        void Start() override { StartCoroutine(Broken(), "Broken"); }
    };
    GameObject::Create("thrower")->AddComponent<Thrower>();
    Event<> event;
    event.Subscribe([] { throw std::logic_error("handler broke"); });
    // Invoked before any frame runs, so the handler's fault comes first. Update follows in the
    // first frame, and the routine, which waits one frame after Start, throws in the second.
    event.Invoke();
    host.RunFrames(3);

    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].where, "event handler");
    EXPECT_EQ(faults[0].what, "handler broke");
    EXPECT_EQ(faults[1].where, "Update");
    EXPECT_EQ(faults[1].what, "update broke");
    EXPECT_EQ(faults[2].where, "routine 'Broken'");
    EXPECT_EQ(faults[2].what, "unknown error");
    EXPECT_EQ(capture.count(LogLevel::Error), 3) << "each fault keeps its error line";
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Update: update broke"));
}

TEST(Faults, AListenerThatThrowsIsLoggedNotReportedAgain) {
    Host host;
    LogCapture capture;
    int heard = 0;
    World::Current()->onCallbackFault.Subscribe([&](const CallbackFault&) {
        ++heard;
        throw std::runtime_error("listener broke");
    });
    Event<> event;
    event.Subscribe([] { throw std::runtime_error("first"); });
    event.Invoke();
    // Had the listener's own throw been reported, the listener would have been called again and
    // this count would pass 1. It reaches the log only, under the same "event handler" label as
    // other subscribers.
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "event handler: listener broke"));
    // Suppression lasts only for the report in progress, so a second fault reaches the listener
    // again and raises the count to 2.
    event.Invoke();
    EXPECT_EQ(heard, 2) << "the next fault is reported as usual";
}
