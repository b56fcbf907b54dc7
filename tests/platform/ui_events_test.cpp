// Pointer events on UI elements: hit order, press ownership, clicks, drags, the event system.
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"
#include "support/callback_log.hpp"
#include "support/ui_fixture.hpp"

using namespace platform;
using testing_support::CallbackLog;
using testing_support::HitNames;
using testing_support::MakeBox;
using testing_support::MakeCanvas;

namespace {

using Names = std::vector<std::string>;

// Writes "name.event" for each event it gets.
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    // Must be set before the first event arrives, because put() follows the pointer without a
    // check; Probe() in the fixture does this.
    CallbackLog* log = nullptr;
    void OnPointerDown(PointerEventData& e) override {
        put("down");
        // Keeps the press point the event carried, so a test can tell it apart from where the
        // pointer is now.
        lastPress = e.pressPosition;
    }
    void OnPointerUp(PointerEventData&) override { put("up"); }
    void OnPointerClick(PointerEventData&) override { put("click"); }
    void put(const char* what) { log->add(gameObject()->name() + "." + what); }
    Vector2 lastPress;
};

// Logs the drag events in the same "name.event" form as PointerProbe. Sharing one log shows how
// press and drag events interleave on one object. The test sets the log itself, since Probe()
// covers only PointerProbe.
class DragProbe : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    CallbackLog* log = nullptr;
    // One entry per OnDrag call, so its length also shows that a frame without movement raised no
    // drag event.
    std::vector<Vector2> deltas;
    void OnBeginDrag(PointerEventData&) override { log->add(gameObject()->name() + ".begin"); }
    void OnDrag(PointerEventData& e) override {
        log->add(gameObject()->name() + ".drag");
        deltas.push_back(e.delta);
    }
    void OnEndDrag(PointerEventData&) override { log->add(gameObject()->name() + ".end"); }
};

// Members are built in the order they are declared, so the Host exists before MakeCanvas and
// EnsureEventSystem run. Keep host first. Input given to the host is queued and reaches the
// elements during Step, which is why the tests step before they look at the log.
class UiEvents : public ::testing::Test {
protected:
    Host host;
    CallbackLog log;
    Canvas* canvas = MakeCanvas();
    EventSystem* events = EnsureEventSystem();

    // All probes write to the one fixture log, so a test compares the order of events across
    // elements and not just per element.
    PointerProbe* Probe(GameObject* go) {
        auto* p = go->AddComponent<PointerProbe>();
        p->log = &log;
        return p;
    }
    // Press and release fall in separate frames. The second Step is needed too: without it the
    // release would still be queued when the test reads the log.
    void Tap(Vector2 at) {
        host.PointerDown(at);
        host.Step();
        host.PointerUp(at);
        host.Step();
    }
};

}  // namespace

TEST_F(UiEvents, HitsComeTopmostFirst) {
    // Boxes are given as lower-left corner, then size, relative to the parent. The child therefore
    // covers 100..200 on both axes, and front, covering 50..250, lies over it.
    GameObject* back = MakeBox("back", canvas, 0, 0, 500, 500);
    MakeBox("child", back, 100, 100, 100, 100);
    MakeBox("front", canvas, 50, 50, 200, 200);  // a later sibling: drawn over back and its child
    Canvas* overlay = MakeCanvas("Overlay", 5);
    MakeBox("popup", overlay, 0, 0, 60, 60);
    // Sorting order decides between canvases before anything inside them does: this one is made
    // last but, at -1, ends up below the rest.
    Canvas* lower = MakeCanvas("Lower", -1);
    MakeBox("under", lower, 0, 0, 1000, 1000);
    host.Step();

    // The popup ends at 60, so it is missing here. Within one canvas a later sibling beats an
    // earlier one together with its children, and a child beats its parent.
    EXPECT_EQ(HitNames({150, 150}), (Names{"front", "child", "back", "under"}));
    EXPECT_EQ(HitNames({10, 10}), (Names{"popup", "back", "under"}));
    EXPECT_EQ(HitNames({400, 400}), (Names{"back", "under"}));
    EXPECT_EQ(HitNames({700, 700}), (Names{"under"}));
    // Inside the 1080 x 1920 screen but beyond the 1000-pixel box of the lowest canvas, so the
    // list is empty.
    EXPECT_EQ(HitNames({1050, 1900}), Names{});
    EXPECT_EQ(events->RaycastAll({150, 150}).front().canvas, canvas);
    // A canvas's own hit tester sees only its own graphics.
    ASSERT_EQ(overlay->Raycast({10, 10}).size(), 1u);

    // Equal sorting order: the canvas made later is on top.
    Canvas* later = MakeCanvas("Later", 0);
    // Large enough to cover (400, 400), where only back and under were hit before, so the new name
    // at the front comes from creation order alone.
    MakeBox("later", later, 0, 0, 1000, 1000);
    EXPECT_EQ(HitNames({400, 400}), (Names{"later", "back", "under"}));
}

TEST_F(UiEvents, HitTestSkipsWhatCannotTakeThePointer) {
    GameObject* base = MakeBox("base", canvas, 0, 0, 1000, 1000);
    struct Case {
        const char* what;
        std::function<void(GameObject*)> make;
    };
    // Each entry takes the target out of the hit test in one way. The pointer must then fall
    // through to base and not be swallowed by the target.
    const Case cases[] = {
        {"object inactive", [](GameObject* g) { g->SetActive(false); }},
        {"parent inactive", [](GameObject* g) { g->transform()->parent()->gameObject()->SetActive(false); }},
        {"graphic disabled", [](GameObject* g) { g->GetComponent<Image>()->set_enabled(false); }},
        {"not a raycast target", [](GameObject* g) { g->GetComponent<Image>()->raycastTarget = false; }},
        {"group lets raycasts through", [](GameObject* g) { g->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"parent group lets raycasts through",
         [](GameObject* g) { g->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"scaled to nothing", [](GameObject* g) { g->transform()->SetLocalScale({0, 0, 1}); }},
        {"no rectangle", [](GameObject* g) { Destroy(g->GetComponent<RectTransform>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument keeps the holder itself from being hit, so it never shows in the
        // names. A new holder and target for each case stop one change from leaking into the next.
        GameObject* holder = MakeBox("holder", base, 0, 0, 200, 200, false);
        GameObject* target = MakeBox("target", holder, 0, 0, 100, 100);
        host.Step();
        // Proves that the target was hit before the change, so that its absence afterwards can
        // only come from c.make.
        ASSERT_EQ(HitNames({50, 50}), (Names{"target", "base"}));
        c.make(target);
        host.Step();
        EXPECT_EQ(HitNames({50, 50}), (Names{"base"}));
        // The frame after this matters: a target left over from this case would show up as a
        // second "target" and fail the next case's first check.
        Destroy(holder);
        host.Step();
    }
    // A disabled group does not count.
    auto* group = base->AddComponent<CanvasGroup>();
    // No Step follows these changes, so the hit test has to read the current settings and not a
    // copy made once per frame.
    group->blocksRaycasts = false;
    EXPECT_EQ(HitNames({50, 50}), Names{});
    group->set_enabled(false);
    EXPECT_EQ(HitNames({50, 50}), (Names{"base"}));
    // The canvas switched off hides all of it; so does a world-space one.
    canvas->renderMode = RenderMode::WorldSpace;
    EXPECT_EQ(HitNames({50, 50}), Names{});
    // Put back before the canvas is disabled, so that the last check depends on the enabled flag
    // alone.
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->set_enabled(false);
    EXPECT_EQ(HitNames({50, 50}), Names{});
}

TEST_F(UiEvents, HitTestFollowsARotatedWheel) {
    // The wheel has no size of its own, so it is only a turning point at (500, 500), and the
    // segment's position is measured from there.
    GameObject* wheel = MakeBox("wheel", canvas, 500, 500, 0, 0, false);
    MakeBox("segment", wheel, 0, 0, 100, 20);  // to the right of the hub
    EXPECT_EQ(HitNames({550, 510}), (Names{"segment"}));
    // A quarter turn takes an offset (x, y) from the hub to (-y, x). The segment covered 500..600
    // by 500..520 and now covers 480..500 by 500..600, so (490, 550) is inside and (550, 510) is
    // not.
    wheel->transform()->SetLocalEulerAngles({0, 0, 90});  // now it points up
    EXPECT_EQ(HitNames({550, 510}), Names{});
    EXPECT_EQ(HitNames({490, 550}), (Names{"segment"}));
}

TEST_F(UiEvents, PressGoesToTheTopmostHandlerLookingUpThroughParents) {
    GameObject* panel = MakeBox("panel", canvas, 0, 0, 500, 500);
    Probe(panel);
    // The label is what the pointer hits, but the press climbs from it to the nearest ancestor
    // with a handler, so the log names the panel.
    GameObject* label = MakeBox("label", panel, 0, 0, 100, 100);  // no handler of its own
    GameObject* knob = MakeBox("knob", panel, 200, 200, 100, 100);
    Probe(knob);
    host.Step();

    Tap({50, 50});
    EXPECT_EQ(log.lines, (Names{"panel.down", "panel.up", "panel.click"}));
    log.lines.clear();
    Tap({250, 250});
    // The climb stops at the first object that handles the press: the panel is the knob's parent
    // and lies under it, yet hears nothing.
    EXPECT_EQ(log.lines, (Names{"knob.down", "knob.up", "knob.click"}));
    log.lines.clear();
    Tap({800, 800});
    EXPECT_TRUE(log.lines.empty());
    (void)label;
}

TEST_F(UiEvents, ReleaseGoesToThePressedElementAndClicksOnlyOverIt) {
    GameObject* a = MakeBox("a", canvas, 0, 0, 100, 100);
    GameObject* b = MakeBox("b", canvas, 200, 0, 100, 100);
    PointerProbe* pa = Probe(a);
    Probe(b);
    host.Step();

    // The pressed element owns the pointer until the release. b, although it has handlers and lies
    // under the release, gets neither an up nor a click.
    host.PointerDown({50, 50});
    host.Step();
    EXPECT_EQ(pa->lastPress, (Vector2{50, 50}));
    host.PointerMove({250, 50});
    host.Step();
    host.PointerUp({250, 50});  // over b
    host.Step();
    EXPECT_EQ(log.lines, (Names{"a.down", "a.up"}));

    log.lines.clear();
    host.PointerDown({50, 50});
    host.Step();
    // The release brings its own position with no move before it, and that position decides
    // whether there is a click.
    host.PointerUp({600, 600});  // over nothing
    host.Step();
    EXPECT_EQ(log.lines, (Names{"a.down", "a.up"}));

    // Leaving and coming back still clicks.
    log.lines.clear();
    host.PointerDown({50, 50});
    host.Step();
    host.PointerMove({600, 600});
    host.Step();
    // Only the places of press and release count, not the path between them. The point differs
    // from the press point but is still inside a.
    host.PointerUp({60, 60});
    host.Step();
    EXPECT_EQ(log.lines, (Names{"a.down", "a.up", "a.click"}));
}

TEST_F(UiEvents, APressThatBeganOffTheElementNeverReachesIt) {
    // The full-screen steering element under a button, as the run's screen has them.
    GameObject* input = MakeBox("input", canvas, 0, 0, 1080, 1920);
    Probe(input);
    // A later sibling of input, not its child, so it lies on top in its corner and a press on it
    // has no way up to input.
    GameObject* buttonGo = MakeBox("button", canvas, 0, 0, 200, 100);
    auto* button = buttonGo->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    host.Step();

    host.PointerDown({100, 50});
    host.Step();
    host.PointerMove({600, 900});
    host.Step();
    host.PointerUp({600, 900});
    host.Step();
    // The button took the press, so input hears nothing, even though the pointer moved onto it and
    // was released there.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(clicks, 0);
    // The release clears the pressed state even when it happens away from the button.
    EXPECT_FALSE(button->isPressed());

    host.PointerDown({600, 900});
    host.Step();
    host.PointerUp({100, 50});  // released over the button
    host.Step();
    // The mirror case: input gets its up, since it owns the press, but no click, because the
    // button is on top at the release point.
    EXPECT_EQ(log.lines, (Names{"input.down", "input.up"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiEvents, ButtonsAreClickedThroughTheEventSystemWhenInteractable) {
    GameObject* go = MakeBox("button", canvas, 0, 0, 200, 100);
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddPersistentListener([&] { ++clicks; });
    host.Step();
    Tap({100, 50});
    EXPECT_EQ(clicks, 1);
    // This flag alone is enough to stop the click, and setting it back needs no other call.
    button->interactable = false;
    Tap({100, 50});
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    // A tap queued within one frame is a press and a release.
    host.PointerDown({100, 50});
    // Both are queued before a single Step. If only the last pointer state of a frame were looked
    // at, this tap would be lost.
    host.PointerUp({100, 50});
    host.Step();
    EXPECT_EQ(clicks, 2);
    // Pressed state lasts while the finger is down.
    host.PointerDown({100, 50});
    host.Step();
    EXPECT_TRUE(button->isPressed());
    host.PointerUp({100, 50});
    host.Step();
    EXPECT_FALSE(button->isPressed());
}

TEST_F(UiEvents, EventsArriveBeforeUpdateInTheSameFrame) {
    // Counts frames at the end of its own Update. An event that comes before Update sees the same
    // number as that Update; one that comes after sees the next number, and seenInUpdate would
    // stay at -1.
    struct Reader : Component, IPointerDownHandler {
        int pressedFrame = -1, seenInUpdate = -1, frame = 0;
        void OnPointerDown(PointerEventData&) override { pressedFrame = frame; }
        void Update() override {
            if (pressedFrame == frame) seenInUpdate = frame;
            ++frame;
        }
    };
    auto* r = MakeBox("r", canvas, 0, 0, 100, 100)->AddComponent<Reader>();
    host.RunFrames(3);
    host.PointerDown({10, 10});
    host.Step();
    // Three frames have run, so the counter stands at 3 when the press arrives in the fourth.
    EXPECT_EQ(r->pressedFrame, 3);
    EXPECT_EQ(r->seenInUpdate, 3);
}

TEST_F(UiEvents, DragsBeginPastTheThresholdAndEndOnRelease) {
    GameObject* pad = MakeBox("pad", canvas, 0, 0, 1000, 1000);
    auto* drag = pad->AddComponent<DragProbe>();
    drag->log = &log;
    Probe(pad);
    host.Step();

    host.PointerDown({100, 100});
    host.Step();
    // Five pixels from the press point, so nothing begins yet, but this still becomes the position
    // the next delta is measured from.
    host.PointerMove({105, 100});  // under the 10-pixel threshold
    host.Step();
    EXPECT_EQ(log.lines, (Names{"pad.down"}));
    host.PointerMove({115, 100});
    host.Step();
    host.PointerMove({115, 100});  // no movement: no drag event
    host.Step();
    host.PointerMove({115, 130});
    host.Step();
    host.PointerUp({115, 130});
    host.Step();
    // The pad handles both press and drag and keeps its click after a drag. Compare the list test
    // below, where another object takes the drag. On release the order is up, click, end.
    EXPECT_EQ(log.lines, (Names{"pad.down", "pad.begin", "pad.drag", "pad.drag", "pad.up", "pad.click", "pad.end"}));
    // The first delta is 115 - 105 = 10, the movement since the last frame, and not the 15 pixels
    // since the press.
    EXPECT_EQ(drag->deltas, (std::vector<Vector2>{{10, 0}, {0, 30}}));
}

TEST_F(UiEvents, DraggingAListGivesUpThePressOfTheCardUnderTheFinger) {
    GameObject* view = MakeBox("view", canvas, 0, 0, 300, 300);
    auto* scroll = view->AddComponent<ScrollRect>();
    // The content is 1000 high in a 300-high view, so 700 are hidden. At y -700 its top edge is at
    // 300, level with the view's top.
    GameObject* content = MakeBox("content", view, 0, -700, 300, 1000, false);
    scroll->content = content->GetComponent<RectTransform>();
    auto* bar = MakeBox("bar", canvas, 300, 0, 20, 300)->AddComponent<Scrollbar>();
    scroll->SetVerticalScrollbar(bar);
    // On screen the card starts at -700 + 700 = 0 and is 100 high, so the press at (100, 50) lands
    // on it.
    GameObject* card = MakeBox("card", content, 0, 700, 300, 100);
    auto* cardButton = card->AddComponent<Button>();
    int clicks = 0;
    cardButton->onClick.AddListener([&] { ++clicks; });
    Probe(card);
    host.Step();
    // Attaching the bar does not copy the list's position into it: the bar reads 0 while the list
    // stands at 1. They agree after the first drag.
    EXPECT_NEAR(bar->value(), 0, 1e-5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5f);  // the list shows its top

    host.PointerDown({100, 50});
    host.Step();
    host.PointerMove({100, 150});  // drag the list up by 100 pixels
    host.Step();
    // The card gets its up as soon as the list takes over the drag, while the finger is still
    // down. The real release then adds neither a second up nor a click.
    EXPECT_EQ(log.lines, (Names{"card.down", "card.up"}));
    host.PointerUp({100, 150});
    host.Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log.lines, (Names{"card.down", "card.up"}));
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, -600, 1e-3f);
    // The content moved from -700 to -600, so 600 of the 700 hidden units are still below the
    // view.
    EXPECT_NEAR(bar->value(), 6.0f / 7.0f, 1e-4f);

    // The list stops at its ends.
    host.PointerDown({100, 50});
    host.Step();
    // A move of 1950 pixels with only 600 left to go: the content stops at 0, its bottom level
    // with the view's.
    host.PointerMove({100, 2000});
    host.Step();
    host.PointerUp({100, 2000});
    host.Step();
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, 0, 1e-3f);
    EXPECT_NEAR(bar->value(), 0, 1e-5f);
}

TEST_F(UiEvents, EventTriggerEntriesAddedAtRunTimeHearPressAndRelease) {
    GameObject* build = MakeBox("build", canvas, 0, 0, 200, 200);
    auto* trigger = build->AddComponent<EventTrigger>();
    std::vector<std::string> heard;
    trigger->AddEntry(EventTriggerType::PointerDown, [&](PointerEventData& e) {
        heard.push_back("down");
        EXPECT_EQ(e.position, (Vector2{50, 50}));
    });
    trigger->AddEntry(EventTriggerType::PointerUp, [&](PointerEventData&) { heard.push_back("up"); });
    host.Step();
    host.PointerDown({50, 50});
    host.Step();
    // Holding raises no further events, so the down entry must have run just once.
    host.RunFrames(5);  // held
    EXPECT_EQ(heard, Names{"down"});
    // Released far outside the element, yet its up entry still runs, because the press belongs to
    // it.
    host.PointerUp({900, 900});
    host.Step();
    EXPECT_EQ(heard, (Names{"down", "up"}));
}

TEST_F(UiEvents, DisabledHandlersAreSkippedAndThrowingOnesAreLogged) {
    struct Thrower : Component, IPointerDownHandler {
        void OnPointerDown(PointerEventData&) override { throw std::runtime_error("boom"); }
    };
    GameObject* go = MakeBox("x", canvas, 0, 0, 100, 100);
    // Added before the probe on the same object, so its exception must not keep the press from the
    // handler after it, nor cancel the up and click.
    go->AddComponent<Thrower>();
    PointerProbe* probe = Probe(go);
    GameObject* off = MakeBox("off", canvas, 200, 0, 100, 100);
    // Only the handler is disabled. The image can still be hit, so the empty log shows that the
    // event system passed the handler over.
    Probe(off)->set_enabled(false);
    host.Step();
    // Must exist before the tap, so that the error logged during it is captured.
    LogCapture capture;
    Tap({50, 50});
    EXPECT_TRUE(capture.contains(LogLevel::Error, "boom"));
    EXPECT_EQ(log.lines, (Names{"x.down", "x.up", "x.click"}));
    log.lines.clear();
    Tap({250, 50});
    EXPECT_TRUE(log.lines.empty());
    (void)probe;
}

TEST_F(UiEvents, APressedElementDestroyedBeforeTheReleaseIsForgotten) {
    GameObject* go = MakeBox("x", canvas, 0, 0, 100, 100);
    Probe(go);
    host.Step();
    host.PointerDown({50, 50});
    host.Step();
    Destroy(go);
    // Lets the destruction finish before the release comes. The event system then has to drop its
    // pressed object and not call into it.
    host.Step();
    host.PointerUp({50, 50});
    host.Step();
    EXPECT_EQ(log.lines, (Names{"x.down"}));
}

TEST_F(UiEvents, NoEventSystemNoEvents) {
    GameObject* go = MakeBox("x", canvas, 0, 0, 100, 100);
    Probe(go);
    events->gameObject()->SetActive(false);
    host.Step();
    EXPECT_EQ(EventSystem::current(), nullptr);
    Tap({50, 50});
    EXPECT_TRUE(log.lines.empty());
    // The hit test itself does not need one.
    EXPECT_EQ(HitNames({50, 50}), (Names{"x"}));

    // With an inactive one only, a new object is made; asking again gives the same one.
    EventSystem* made = EnsureEventSystem();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, events);
    EXPECT_EQ(made->gameObject()->name(), "EventSystem");
    EXPECT_NE(made->GetComponent<StandaloneInputModule>(), nullptr);
    EXPECT_EQ(EnsureEventSystem(), made);
    EXPECT_EQ(EventSystem::current(), made);
    Tap({50, 50});
    // Exactly one tap's events: the tap made while no system was active is not delivered late.
    EXPECT_EQ(log.lines, (Names{"x.down", "x.up", "x.click"}));
}

// Uses a bare Host, because the UiEvents fixture creates an event system for every test.
TEST(EventSystemCreation, ASceneWithNoneGetsOneNamedEventSystem) {
    Host host;
    EXPECT_EQ(EventSystem::current(), nullptr);
    EXPECT_EQ(FindGameObject("EventSystem"), nullptr);
    EventSystem* es = EnsureEventSystem();
    EXPECT_EQ(FindGameObject("EventSystem"), es->gameObject());
    EXPECT_EQ(EventSystem::current(), es);
    EXPECT_EQ(FindObjectsOfType<EventSystem>().size(), 1u);
    EnsureEventSystem();
    EXPECT_EQ(FindObjectsOfType<EventSystem>().size(), 1u);
}

TEST_F(UiEvents, PointerOverGameObject) {
    MakeBox("x", canvas, 0, 0, 100, 100);
    // No press is needed: a plain move and one frame are enough to update the answer, in both
    // directions.
    host.PointerMove({50, 50});
    host.Step();
    EXPECT_TRUE(events->IsPointerOverGameObject());
    host.PointerMove({500, 500});
    host.Step();
    EXPECT_FALSE(events->IsPointerOverGameObject());
}
