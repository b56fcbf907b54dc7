// The frame loop's contract: phase order, lifecycle callbacks, destroy flush, handles.
#include <gtest/gtest.h>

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

class PhaseProbe : public Recorder {
public:
    Routine Loop() {
        for (;;) {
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
        Recorder::Start();
        StartCoroutine(Loop());
        StartCoroutine(Fixed());
        InvokeRepeating("tick", 0, 0.0001f, [this] { put("invoke"); });
    }
};

}  // namespace

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Host host;
    CallbackLog log;
    auto hook = [&](const char* name) { return [&log, name] { log.add(name); }; };
    host.world().AddHook(Phase::FrameStart, hook("frame-start"));
    host.world().AddHook(Phase::Physics, hook("physics"));
    host.world().AddHook(Phase::UiEvents, hook("ui-events"));
    host.world().AddHook(Phase::Timers, hook("timers"));
    host.world().AddHook(Phase::Tweens, hook("tweens"));
    host.world().AddHook(Phase::EndFrame, hook("end-frame"));
    {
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
    host.Step(0.08f);
    EXPECT_EQ(c->fixed, 7);
    EXPECT_NEAR(Time::time, 0.14, 1e-6);
    EXPECT_NEAR(Time::unscaledTime, 0.18 + 10 * (1.0 / 60.0), 1e-4);
}

TEST(FrameOrder, FrameTimeIsCapped) {
    Host host;
    host.Step(5.0f);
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
        go->SetActive(false);
        AddRecorder(go, log, "r");
    }
    host.RunFrames(2);
    EXPECT_TRUE(log.lines.empty());
    go->SetActive(true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    host.Step();
    EXPECT_TRUE(log.has("r.Start"));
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
    EXPECT_FALSE(go->AddComponent<Flag>()->awake);
}

TEST(Lifecycle, ChildrenFollowTheirParentsActivity) {
    Host host;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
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
    EXPECT_TRUE(ra.get() != nullptr) << "the object lives until the flush";
    EXPECT_FALSE(ra) << "but counts as gone at once";
    Destroy(a);  // twice is a no-op
    host.Step();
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
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(log.has("r.OnDestroy"));
}

TEST(Handles, EmptyHandleCallsAreLoggedNotCrashes) {
    Host host;
    LogCapture capture;
    struct User : Component {
        Ref<GameObject> target;
        int after = 0;
        void Update() override {
            target->SetActive(false);  // throws once target is gone
            ++after;
        }
    };
    auto* victim = GameObject::Create("victim");
    auto* u = GameObject::Create("user")->AddComponent<User>();
    u->target = victim;
    host.Step();
    EXPECT_EQ(u->after, 1);
    victim->SetActive(true);
    Destroy(victim);
    host.Step();  // still there until this frame's flush
    EXPECT_EQ(u->after, 2);
    host.RunFrames(2);
    EXPECT_EQ(u->after, 2);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "destroyed"));
}

TEST(Handles, SlotReuseNeverRevivesAnOldHandle) {
    Host host;
    Ref<GameObject> old = GameObject::Create("old");
    Destroy(old.get());
    host.Step();
    for (int i = 0; i < 10; ++i) GameObject::Create("new");
    EXPECT_EQ(old.get(), nullptr);
}

TEST(Lookups, ComponentsInChildrenParentsAndScene) {
    Host host;
    struct A : Component {};
    struct B : Component {};
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* b = leaf->AddComponent<B>();
    auto* a = root->AddComponent<A>();
    EXPECT_EQ(root->GetComponentInChildren<B>(), b);
    EXPECT_EQ(leaf->GetComponentInParent<A>(), a);
    EXPECT_EQ(FindObjectOfType<B>(), b);
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<B>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<B>(true), b);
    EXPECT_EQ(FindObjectOfType<B>(), nullptr);
    EXPECT_EQ(FindObjectOfType<B>(true), b);
    EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
}

TEST(Transforms, ParentingKeepsWorldOrLocal) {
    Host host;
    auto* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("c");
    child->transform()->SetPosition({10, 0, 2});
    child->transform()->SetParent(parent->transform());
    auto w = child->transform()->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.z, 2, 1e-4);
    EXPECT_NEAR(child->transform()->localPosition().x, -1, 1e-4);  // (0,0,2) rotated back, halved
    auto* other = GameObject::Create("o");
    other->transform()->SetLocalPosition({1, 0, 0});
    other->transform()->SetParent(parent->transform(), false);
    auto ow = other->transform()->position();
    EXPECT_NEAR(ow.x, 10, 1e-4);
    EXPECT_NEAR(ow.z, -2, 1e-4);
    EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
    other->transform()->SetAsFirstSibling();
    EXPECT_EQ(parent->transform()->GetChild(0), other->transform());
}

TEST(Templates, InstantiateBuildsBeforeAwake) {
    Host host;
    struct Needy : Component {
        int children = -1;
        int configured = 0;
        void Awake() override { children = transform()->childCount(); }
    };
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
    EXPECT_EQ(n->children, 1);
    EXPECT_EQ(n->configured, 7);
    EXPECT_EQ(made->transform()->parent(), parent->transform());
    EXPECT_NEAR(made->transform()->position().y, 2, 1e-6);
    (void)t;
    LogCapture capture;
    EXPECT_EQ(Resources::Load("Test/Missing"), nullptr);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Test/Missing"));
}
