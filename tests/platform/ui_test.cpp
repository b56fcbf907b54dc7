// UI widgets as data: layout of rectangles, clamped values, buttons, scroll views, trigger lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/application.hpp"
#include "platform/host.hpp"
#include "platform/ui.hpp"
#include "support/ui_fixture.hpp"

using namespace platform;
using testing_support::MakeBox;
using testing_support::MakeCanvas;

namespace {

// Ignores z. A failure is reported at these lines and not at the caller's, so loops set a
// SCOPED_TRACE to name the case.
void ExpectNear(Vector3 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

}  // namespace

TEST(RectLayout, PivotPositionFollowsAnchorsPivotAndCanvasScale) {
    // Each row gives a rectangle's layout fields and the expected result. The pivot lies at the
    // anchor point plus the anchored offset. For "offset from centre", 1080 / 2 + 10 = 550 and
    // 1920 / 2 - 20 = 940.
    struct Case {
        const char* what;
        float scale;
        // sizeDelta is added to the span between the anchors. With equal anchors it is the whole
        // size; with margins of -80 and -120 on a full stretch, the size is 1080 - 80 = 1000 by
        // 1920 - 120 = 1800.
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        // In screen pixels, so the canvas scale is applied. In the last row the scaled canvas is
        // 540 units wide, and (270 + 10) * 2 = 560.
        Vector2 expectPivotOnScreen;
        // In the rectangle's own units, which the canvas scale leaves alone: at scale 2 the size
        // stays 100 by 50.
        Vector2 expectSize;
    };
    // The screen is 1080 x 1920 pixels.
    const Case cases[] = {
        {"centred", 1, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {540, 960}, {100, 50}},
        {"offset from centre", 1, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {550, 940}, {100, 50}},
        {"bottom-left anchor", 1, {0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 50}, {30, 40}, {100, 50}},
        {"top-right anchor", 1, {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {1075, 1915}, {100, 50}},
        {"stretched full screen", 1, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {540, 960}, {1080, 1920}},
        {"stretched with margins", 1, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {-80, -120}, {0, 0}, {1000, 1800}},
        {"canvas scale 2", 2, {0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 50}, {60, 80}, {100, 50}},
        {"canvas scale 2, centred", 2, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50}, {560, 960}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A Host per case, so that no canvas or scale from an earlier row is left in the scene.
        Host host;
        Canvas* canvas = MakeCanvas();
        canvas->scaleFactor = c.scale;
        auto* go = GameObject::Create("box", canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchored;
        rt->sizeDelta = c.sizeDelta;
        // Read right after the fields are set, with no frame in between, so the layout has to be
        // worked out on request.
        ExpectNear(rt->position(), c.expectPivotOnScreen);
        EXPECT_NEAR(rt->rect().width, c.expectSize.x, 1e-3f);
        EXPECT_NEAR(rt->rect().height, c.expectSize.y, 1e-3f);
        EXPECT_EQ(rt->canvas(), canvas);
    }
}

TEST(RectLayout, ChildrenFollowTheirParentsRectRotationAndScale) {
    Host host;
    Canvas* canvas = MakeCanvas();
    GameObject* panel = MakeBox("panel", canvas, 100, 200, 400, 300, false);
    GameObject* child = MakeBox("child", panel, 10, 20, 50, 50, false);
    auto* rt = child->GetComponent<RectTransform>();
    ExpectNear(rt->position(), {110, 220});

    // Moving the parent moves the child at once; nothing is cached.
    panel->GetComponent<RectTransform>()->anchoredPosition = {0, 0};
    ExpectNear(rt->position(), {10, 20});

    // Scale and rotation act about the parent's pivot (its lower-left corner here).
    panel->transform()->SetLocalScale({2, 2, 1});
    ExpectNear(rt->position(), {20, 40});
    // Undone first, so that the rotation is checked on its own.
    panel->transform()->SetLocalScale({1, 1, 1});
    panel->transform()->SetLocalEulerAngles({0, 0, 90});
    // A quarter turn takes (x, y) to (-y, x), so the child's offset (10, 20) becomes (-20, 10).
    ExpectNear(rt->position(), {-20, 10});
    // The names follow the child's own axes, not the screen: its upper left corner, (10, 70) in
    // the panel, ends up at (-70, 10), the lower left of the turned square.
    auto corners = rt->GetWorldCorners();  // lower left, upper left, upper right, lower right
    ExpectNear(corners[0], {-20, 10});
    ExpectNear(corners[1], {-70, 10});
    ExpectNear(corners[2], {-70, 60});
    ExpectNear(corners[3], {-20, 60});
    EXPECT_TRUE(rt->ContainsScreenPoint({-45, 35}));
    // This point lies inside the unrotated child (10..60 by 20..70), so it would pass if the test
    // ignored the parent's rotation.
    EXPECT_FALSE(rt->ContainsScreenPoint({45, 35}));
}

TEST(RectLayout, SetPositionPutsThePivotOnTheScreenPointThroughScaledParents) {
    Host host;
    Canvas* canvas = MakeCanvas();
    canvas->scaleFactor = 2;
    GameObject* panel = MakeBox("panel", canvas, 100, 100, 200, 200, false);
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
    auto* rt = MakeBox("icon", panel, 0, 0, 10, 10, false)->GetComponent<RectTransform>();
    // Works backwards from the screen through each parent scale to anchoredPosition. Dividing by
    // the canvas scale alone would give 250 for x instead of 500.
    rt->SetPosition({700, 500, 0});
    ExpectNear(rt->position(), {700, 500});
    // Canvas scale 2 times panel scale 0.5: one local unit is one pixel; panel corner at (200, 200).
    EXPECT_NEAR(rt->anchoredPosition.x, 500, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.y, 300, 1e-3f);
}

TEST(ImageFill, FillAmountIsKeptWithinZeroAndOne) {
    Host host;
    auto* img = GameObject::Create("bar")->AddComponent<Image>();
    // A new image starts out full.
    EXPECT_EQ(img->fillAmount(), 1.0f);
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-0.25f, 0.0f}, {1.24f, 1.0f}, {0.99f, 0.99f},
                                             {0.0f, 0.0f},   {1.0f, 1.0f},   {1e9f, 1.0f}, {-std::numeric_limits<float>::infinity(), 0.0f}};
    for (auto [in, out] : cases) {
        img->set_fillAmount(in);
        // Compared exactly: a value already in range must come back unchanged, and one outside
        // must land on the very end, even from infinity.
        EXPECT_EQ(img->fillAmount(), out) << "in " << in;
    }
    // Half full is neither end of the range, so a NaN turned into 0 or 1 would be noticed. NaN
    // compares false with both limits, so a simple clamp would let it through.
    img->set_fillAmount(0.5f);
    img->set_fillAmount(std::nanf(""));
    EXPECT_EQ(img->fillAmount(), 0.5f) << "not a number leaves the fill alone";
}

TEST(CanvasGroupAlpha, AlphaIsKeptWithinZeroAndOne) {
    Host host;
    auto* g = GameObject::Create("group")->AddComponent<CanvasGroup>();
    g->set_alpha(1.1f);
    EXPECT_EQ(g->alpha(), 1.0f);
    // Out-of-range values move to the nearest end and are not ignored, otherwise alpha would still
    // be 1 here.
    g->set_alpha(-0.2f);
    EXPECT_EQ(g->alpha(), 0.0f);
    g->set_alpha(0.5f);
    EXPECT_EQ(g->alpha(), 0.5f);
}

TEST(ScrollbarValue, ClampedAndListenersHearOnlyRealChanges) {
    Host host;
    auto* bar = GameObject::Create("bar")->AddComponent<Scrollbar>();
    std::vector<float> heard;
    bar->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    bar->set_value(0.4f);
    // Listeners get the clamped value, 1, and not the 1.7 asked for. The comparison for a change
    // also comes after clamping, which is why the next call is silent.
    bar->set_value(1.7f);
    bar->set_value(1.2f);  // still 1: no change
    bar->set_value(-3.0f);
    // Changes the value but tells nobody, so 0.6 is missing from the list below.
    bar->SetValueWithoutNotify(0.6f);
    EXPECT_EQ(bar->value(), 0.6f);
    EXPECT_EQ(heard, (std::vector<float>{0.4f, 1.0f, 0.0f}));
    // The silent setter skips only the listeners; the clamping still applies.
    bar->SetValueWithoutNotify(2.0f);
    EXPECT_EQ(bar->value(), 1.0f);
}

// The members depend on each other in the order declared: canvas, then box, then button. SetUp
// gives each button one scene listener and one run-time listener with separate counters, so a test
// can tell which kind ran.
class ButtonTest : public ::testing::Test {
protected:
    Host host;
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeBox("button", canvas, 0, 0, 100, 100);
    Button* button = go->AddComponent<Button>();
    int persistent = 0, runtime = 0;
    void SetUp() override {
        button->onClick.AddPersistentListener([this] { ++persistent; });
        button->onClick.AddListener([this] { ++runtime; });
    }
};

TEST_F(ButtonTest, ClickRunsSceneListenersFirstAndOnlyWhenUsable) {
    std::vector<std::string> order;
    // These join the two listeners from SetUp, so one click runs four.
    button->onClick.AddPersistentListener([&] { order.push_back("scene"); });
    button->onClick.AddListener([&] { order.push_back("run-time"); });
    button->Click();
    EXPECT_EQ(persistent, 1);
    EXPECT_EQ(runtime, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"scene", "run-time"}));

    struct Blocker {
        const char* what;
        // Differs from whether a click works: a disabled component or an inactive object still
        // reports true here, although Click does nothing.
        bool interactable;  // what IsInteractable says meanwhile
        std::function<void()> block, unblock;
    };
    // Placed on the canvas object, the button's parent, so the button has to look up through its
    // ancestors to find it.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    const Blocker blockers[] = {
        {"not interactable", false, [&] { button->interactable = false; }, [&] { button->interactable = true; }},
        {"component disabled", true, [&] { button->set_enabled(false); }, [&] { button->set_enabled(true); }},
        {"object inactive", true, [&] { go->SetActive(false); }, [&] { go->SetActive(true); }},
        {"group not interactable", false, [&] { group->interactable = false; }, [&] { group->interactable = true; }},
    };
    for (const auto& b : blockers) {
        SCOPED_TRACE(b.what);
        b.block();
        EXPECT_EQ(button->IsInteractable(), b.interactable);
        button->Click();
        // Still the one click from before the loop. Each block is undone before the next, so every
        // row is tested alone.
        EXPECT_EQ(persistent, 1);
        b.unblock();
    }
    // A disabled group does not count.
    group->interactable = false;
    group->set_enabled(false);
    button->Click();
    // The group still says not interactable but is disabled, so the click goes through. That also
    // shows that all the unblock steps worked.
    EXPECT_EQ(persistent, 2);
}

TEST_F(ButtonTest, RemoveAllListenersKeepsTheSceneListeners) {
    // Removes only the run-time listener from SetUp. The event stays usable afterwards, as the
    // listener added next shows.
    button->onClick.RemoveAllListeners();
    int added = 0;
    button->onClick.AddListener([&] { ++added; });
    button->Click();
    EXPECT_EQ(persistent, 1);
    EXPECT_EQ(runtime, 0);
    EXPECT_EQ(added, 1);
    // The kept scene listener plus the one added after the removal.
    EXPECT_EQ(button->onClick.ListenerCount(), 2u);
}

// Viewport and content leave 1000 - 200 = 800 hidden units, so at scroll value v the content's
// bottom edge lies at 100 - 800 * v on screen. The tests below check against that.
class ScrollTest : public ::testing::Test {
protected:
    Host host;
    Canvas* canvas = MakeCanvas();
    // A 200-high viewport at y 100..300 over a 1000-high content list.
    GameObject* view = MakeBox("view", canvas, 0, 100, 300, 200);
    ScrollRect* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = MakeBox("content", view, 0, 0, 300, 1000, false);
    Scrollbar* bar = MakeBox("bar", canvas, 300, 100, 20, 200)->AddComponent<Scrollbar>();
    void SetUp() override {
        scroll->content = content->GetComponent<RectTransform>();
        scroll->SetVerticalScrollbar(bar);
    }
    // Measured on screen through the corners, so it does not depend on how the scroll view stores
    // its offset.
    float contentBottom() const { return content->GetComponent<RectTransform>()->GetWorldCorners()[0].y; }
};

TEST_F(ScrollTest, TheScrollbarMovesTheContent) {
    // Moves the content within the call, with no Step. At 1 the bottom is at -700 and the top at
    // 300, the top edge of the viewport.
    bar->set_value(1);  // top of the list at the top of the viewport
    EXPECT_NEAR(contentBottom(), 100 - 800, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5f);
    bar->set_value(0);
    EXPECT_NEAR(contentBottom(), 100, 1e-3f);
    bar->set_value(0.25f);
    EXPECT_NEAR(contentBottom(), 100 - 200, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);
}

TEST_F(ScrollTest, SettingThePositionMovesTheBarWithoutEchoAndReportsOnce) {
    int barHeard = 0;
    std::vector<Vector2> heard;
    bar->onValueChanged.AddListener([&](float) { ++barHeard; });
    scroll->onValueChanged.AddListener([&](Vector2 v) { heard.push_back(v); });
    // Clamped to 1 before it is passed on. The bar is updated without telling its listeners;
    // otherwise the scroll view would hear its own change come back and could report it twice.
    scroll->SetVerticalNormalizedPosition(1.5f);
    EXPECT_EQ(bar->value(), 1.0f);
    EXPECT_EQ(barHeard, 0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].y, 1.0f, 1e-5f);
}

TEST_F(ScrollTest, ContentThatFitsDoesNotMove) {
    // Shorter than the 200-high viewport, so nothing is hidden and there is no range to scroll
    // through. The position must then be plainly 0 wherever the bar stands.
    content->GetComponent<RectTransform>()->sizeDelta = {300, 150};
    bar->set_value(1);
    EXPECT_NEAR(contentBottom(), 100, 1e-3f);
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollTest, ADestroyedScrollViewNoLongerFollowsItsBar) {
    // The bar hangs under the canvas and not under the view, so it outlives the view, and the link
    // made by SetVerticalScrollbar has to end with the view.
    Destroy(view);
    host.Step();
    bar->set_value(0.5f);  // must not reach the destroyed scroll view
    EXPECT_EQ(bar->value(), 0.5f);
}

TEST(EventTriggerList, EntriesAddedWhileTheListRunsWaitForTheNextEvent) {
    Host host;
    auto* trigger = GameObject::Create("t")->AddComponent<EventTrigger>();
    std::vector<std::string> heard;
    // The callback adds to the list that is being run, so the trigger must neither visit the new
    // entry in this pass nor be upset by the list growing.
    trigger->AddEntry(EventTriggerType::PointerDown, [&](PointerEventData&) {
        heard.push_back("down");
        trigger->AddEntry(EventTriggerType::PointerDown, [&](PointerEventData&) { heard.push_back("late"); });
    });
    // AddEntry without a callback returns the new entry, so that listeners can be attached to it.
    auto& up = trigger->AddEntry(EventTriggerType::PointerUp);
    up.callback.AddPersistentListener([&](PointerEventData&) { heard.push_back("up"); });
    PointerEventData e;
    // Called directly with an empty event, so no canvas or event system is needed.
    trigger->OnPointerDown(e);
    trigger->OnPointerUp(e);
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
    heard.clear();
    trigger->OnPointerDown(e);
    // The second event runs "late" once. It also adds another such entry, which would first be
    // heard on a third event.
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "late"}));
}
