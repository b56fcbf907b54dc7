// Rectangle geometry as 2D affine maps from each rectangle's pivot to the screen, rebuilt from the
// parent chain on every query; hit testing walks each canvas tree in drawing order.
#include "platform/ui.hpp"

#include <algorithm>
#include <cmath>

#include "platform/application.hpp"

namespace platform {

namespace {

// Local (pivot at the origin) to screen: [m00 m01; m10 m11] * p + t.
struct Affine {
    // The defaults are the identity, which ParentFrame hands to an object at the top of the tree.
    // The columns (m00, m10) and (m01, m11) are the images of the local x and y axes.
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    // Leaves the translation out, as needed for shifts and directions rather than points.
    Vector2 ApplyLinear(Vector2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    // The right-hand map is applied first: (a * b).Apply(p) equals a.Apply(b.Apply(p)). A parent's
    // map therefore stands on the left of its child's.
    Affine operator*(const Affine& o) const {
        Affine r;
        r.m00 = m00 * o.m00 + m01 * o.m10;
        r.m01 = m00 * o.m01 + m01 * o.m11;
        r.m10 = m10 * o.m00 + m11 * o.m10;
        r.m11 = m10 * o.m01 + m11 * o.m11;
        r.tx = m00 * o.tx + m01 * o.ty + tx;
        r.ty = m10 * o.tx + m11 * o.ty + ty;
        return r;
    }
    // False for a collapsed mapping (a scale of zero), which nothing can hit.
    bool Invert(Affine& out) const {
        // The determinant is the factor by which the map scales areas: a uniform scale of 0.001
        // gives 0.000001 and still inverts. On failure `out` is left untouched.
        float det = m00 * m11 - m01 * m10;
        if (std::fabs(det) < 1e-12f || !std::isfinite(det)) return false;
        out.m00 = m11 / det;
        out.m01 = -m01 / det;
        out.m10 = -m10 / det;
        out.m11 = m00 / det;
        // Uses the inverse's linear part just written, so these two lines must come after it.
        // `out` must not be the object being inverted, whose own fields are still read here.
        out.tx = -(out.m00 * tx + out.m01 * ty);
        out.ty = -(out.m10 * tx + out.m11 * ty);
        return true;
    }
};

// The size is in the object's own units, before its scale, and the pivot is a fraction of that
// size, with (0, 0) at the lower left.
struct Frame {
    Affine toScreen;
    Vector2 size;
    Vector2 pivot;
};

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// The root test climbs the parents, so it comes last, after the cheaper checks.
bool IsOverlayRoot(const GameObject* go) {
    const Canvas* c = go->GetComponent<Canvas>();
    return c && c->renderMode == RenderMode::ScreenSpaceOverlay && c->isRootCanvas();
}

// The local origin is the screen centre. On a 1920 by 1080 screen with scale 2 the size is 960 by
// 540, and the local corner (-480, -270) maps to pixel (0, 0). A zero or negative scaleFactor
// counts as 1.
Frame CanvasFrame(const Canvas* c) {
    float s = c->scaleFactor > 0 ? c->scaleFactor : 1.0f;
    Frame f;
    f.toScreen.m00 = f.toScreen.m11 = s;
    f.toScreen.tx = Screen::width * 0.5f;
    f.toScreen.ty = Screen::height * 0.5f;
    f.size = {Screen::width / s, Screen::height / s};
    f.pivot = {0.5f, 0.5f};
    return f;
}

// Where the pivot sits before anchoredPosition moves it, in the parent's local units.
Vector2 AnchorReference(const Frame& parent, const RectTransform* rt) {
    // Parent coordinates start at the parent's pivot, so its lower-left corner is at minus pivot
    // times size. With a 200 by 100 parent, pivot (0.5, 0.5) and both anchors at (1, 1), the
    // result is -100 + 200 = 100 and -50 + 100 = 50, the upper-right corner.
    Vector2 lowerLeft = -Mul(parent.pivot, parent.size);
    Vector2 anchor = rt->anchorMin + Mul(rt->anchorMax - rt->anchorMin, rt->pivot);
    return lowerLeft + Mul(parent.size, anchor);
}

// The frame of an object with a rectangle that is not a root overlay canvas.
Frame RectFrame(const Frame& parent, const GameObject* go, const RectTransform* rt) {
    Vector2 pos = AnchorReference(parent, rt) + rt->anchoredPosition;
    const Transform* t = go->transform();
    Vector3 s = t->localScale();
    // The scaled axes are turned in 3D and then lose their z, so a turn out of the screen plane
    // foreshortens the rectangle: 60 degrees about y halves its width.
    Vector3 ex = t->localRotation() * Vector3(s.x, 0, 0);
    Vector3 ey = t->localRotation() * Vector3(0, s.y, 0);
    // The initialiser runs row by row, so the axis images ex and ey end up as columns.
    Affine local{ex.x, ey.x, ex.y, ey.y, pos.x, pos.y};
    Frame f;
    f.toScreen = parent.toScreen * local;
    // Scale is not part of the size; it reaches children through toScreen. With anchors 0 to 1 in
    // a parent 200 wide, a sizeDelta of -20 gives 180, a margin shared between the sides.
    f.size = Mul(parent.size, rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
    f.pivot = rt->pivot;
    return f;
}

// A root overlay canvas ignores both the parent frame and its own RectTransform, since it always
// fills the screen.
Frame ChildFrame(const Frame& parent, const GameObject* go) {
    if (IsOverlayRoot(go)) return CanvasFrame(go->GetComponent<Canvas>());
    const RectTransform* rt = go->GetComponent<RectTransform>();
    return rt ? RectFrame(parent, go, rt) : parent;
}

// Declared ahead because ParentFrame and FrameOf call each other: the calls climb to the top
// object, and the frames are composed on the way back down.
Frame FrameOf(const GameObject* go);

Frame ParentFrame(const GameObject* go) {
    const Transform* p = go->transform()->parent();
    // At the top the parent rectangle is empty, so anchors contribute nothing: a rectangle there
    // has sizeDelta as its size and anchoredPosition as its pixel position.
    return p ? FrameOf(p->gameObject()) : Frame{Affine{}, {0, 0}, {0, 0}};
}

Frame FrameOf(const GameObject* go) { return ChildFrame(ParentFrame(go), go); }

// The corner is relative to the pivot: a 100 by 40 rectangle with a centred pivot starts at (-50,
// -20).
Rect LocalRect(const Frame& f) { return {-f.pivot.x * f.size.x, -f.pivot.y * f.size.y, f.size.x, f.size.y}; }

// The point is taken back into local units instead of the rectangle into pixels, so a rotated
// rectangle is tested by its true shape and not by its bounding box.
bool FrameContains(const Frame& f, Vector2 screen) {
    Affine inv;
    if (!f.toScreen.Invert(inv)) return false;
    return LocalRect(f).Contains(inv.Apply(screen));
}

// Screen-space bounds of a rectangle: min corner and max corner.
struct Bounds2 {
    Vector2 min, max;
};
// The result is axis-aligned, so it grows with rotation: a 100 by 100 square turned by 45 degrees
// is about 141 wide. All four corners are needed because any of them may become an extreme.
Bounds2 ScreenBounds(const GameObject* go) {
    Frame f = FrameOf(go);
    Rect r = LocalRect(f);
    Vector2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    Bounds2 b{f.toScreen.Apply(corners[0]), f.toScreen.Apply(corners[0])};
    for (Vector2 c : corners) {
        Vector2 p = f.toScreen.Apply(c);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

Canvas* RootCanvasOf(const GameObject* go) {
    Canvas* found = nullptr;
    // Climbs to the very top and keeps the last canvas met, which is the outermost; the starting
    // object counts too.
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

// `flag` selects which switch is read. Disabled groups are ignored, and the climb ends at the
// first object with an enabled group that refuses.
bool GroupsAllow(const GameObject* go, bool CanvasGroup::*flag) {
    bool allowed = true;
    for (const Transform* t = go->transform(); t && allowed; t = t->parent())
        t->gameObject()->ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
            if (g->enabled() && !(g->*flag)) allowed = false;
        });
    return allowed;
}

// `placed`: the object has a rectangle or is a root overlay canvas. Below a canvas no object is
// a root canvas, so only the first call asks.
void CollectHits(const GameObject* go, const Frame& frame, bool placed, Vector2 screen, Canvas* canvas,
                 std::vector<RaycastResult>& drawOrder) {
    if (!go->activeInHierarchy() || go->destroyRequested()) return;
    if (placed) {
        // Asked at the first graphic that could be hit; closed by a group that blocks ray casts.
        int open = -1;
        go->ForEachComponent<Graphic>([&](Graphic* g) {
            if (open == 0 || !g->enabled() || !g->raycastTarget || !g->rectTransform()) return;
            // `open` is -1 until asked, then 0 or 1, and the assignments inside the conditions are
            // intended. Several graphics on one object thus share a single geometry test and a
            // single climb through the groups.
            if (open < 0 && !(open = FrameContains(frame, screen))) return;
            if (!(open = GroupsAllowRaycasts(go))) return;
            drawOrder.push_back({const_cast<GameObject*>(go), g, canvas, screen});
        });
    }
    // A hidden or going child shows nothing below it: its frame is not worked out.
    for (const Transform* child : go->transform()->children()) {
        const GameObject* next = child->gameObject();
        if (!next->activeInHierarchy() || next->destroyRequested()) continue;
        const RectTransform* rt = next->GetComponent<RectTransform>();
        // An object without a rectangle passes the frame on with `placed` false: its own graphics
        // can't be hit, but its children are still laid out inside the inherited rectangle.
        CollectHits(next, rt ? RectFrame(frame, next, rt) : frame, rt != nullptr, screen, canvas, drawOrder);
    }
}

}  // namespace

// ---- Canvas ----

bool Canvas::isRootCanvas() const {
    // Starts at the parent, because the canvas itself must not count as one above.
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

std::vector<RaycastResult> Canvas::Raycast(Vector2 screen) const {
    std::vector<RaycastResult> hits;
    Raycast(screen, hits);
    return hits;
}

void Canvas::Raycast(Vector2 screen, std::vector<RaycastResult>& hits) const {
    if (!isActiveAndEnabled() || renderMode != RenderMode::ScreenSpaceOverlay) return;
    // Only the part added here is reversed, so a caller's earlier results keep their place: with A
    // already in the list, a parent P and its child C are appended as P, C and end up as A, C, P.
    const std::size_t first = hits.size();
    const GameObject* go = gameObject();
    CollectHits(go, FrameOf(go), go->GetComponent<RectTransform>() || IsOverlayRoot(go), screen, const_cast<Canvas*>(this), hits);
    std::reverse(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end());  // drawn last = on top
}

// Registration follows the component's life, not its enabled state; Raycast checks that state on
// each call.
void Canvas::Awake() { detail::RegisterCanvas(this); }
void Canvas::OnDestroy() { detail::UnregisterCanvas(this); }

// ---- RectTransform ----

Rect RectTransform::rect() const { return LocalRect(FrameOf(gameObject())); }

// The pivot is the local origin, so mapping (0, 0) gives its pixel position.
Vector3 RectTransform::position() const { return Vector3(FrameOf(gameObject()).toScreen.Apply({0, 0})); }

void RectTransform::SetPosition(Vector3 screen) {
    if (IsOverlayRoot(gameObject())) return;  // the screen places it
    Frame parent = ParentFrame(gameObject());
    Affine inv;
    if (!parent.toScreen.Invert(inv)) return;
    // Reverses the sum in RectFrame, where the pivot is the anchor reference plus
    // anchoredPosition. The object's own rotation and scale turn about the pivot and so play no
    // part. A collapsed parent leaves the position unchanged.
    anchoredPosition = inv.Apply(Vector2(screen)) - AnchorReference(parent, this);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Frame f = FrameOf(gameObject());
    Rect r = LocalRect(f);
    return {Vector3(f.toScreen.Apply({r.x, r.y})), Vector3(f.toScreen.Apply({r.x, r.y + r.height})),
            Vector3(f.toScreen.Apply({r.x + r.width, r.y + r.height})), Vector3(f.toScreen.Apply({r.x + r.width, r.y}))};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const { return FrameContains(FrameOf(gameObject()), screen); }

Canvas* RectTransform::canvas() const { return RootCanvasOf(gameObject()); }

// ---- graphics ----

Canvas* Graphic::canvas() const { return RootCanvasOf(gameObject()); }

void Image::set_fillAmount(float value) {
    // The check must come before the clamp, which compares values and would let a NaN through.
    if (std::isnan(value)) return;
    fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

void CanvasGroup::set_alpha(float value) {
    if (std::isnan(value)) return;
    alpha_ = std::clamp(value, 0.0f, 1.0f);
}

bool GroupsAllowRaycasts(const GameObject* go) { return GroupsAllow(go, &CanvasGroup::blocksRaycasts); }
bool GroupsAllowInteraction(const GameObject* go) { return GroupsAllow(go, &CanvasGroup::interactable); }

// ---- selectables ----

bool Selectable::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

void Selectable::OnPointerDown(PointerEventData& e) {
    // Only the press needs an interactable widget. The release clears the flag regardless, so a
    // widget switched off while held does not stay pressed.
    if (e.button == PointerButton::Left && IsInteractable()) pressed_ = true;
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button == PointerButton::Left) pressed_ = false;
}

void Button::Click() {
    // Checked here and not in OnPointerClick, so a click raised from code obeys the same rules as
    // one from the pointer.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Click();
}

void Scrollbar::set_value(float v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    // Compared after clamping, so setting 1.5 on a bar already at 1 tells nobody. The new value is
    // stored before the event, so listeners that read value() see it.
    if (v == value_) return;
    value_ = v;
    onValueChanged.Invoke(v);
}

// ScrollRect::syncBars uses this so that content moving a bar does not come back through the bar's
// listener and move the content again.
void Scrollbar::SetValueWithoutNotify(float v) {
    if (std::isnan(v)) return;
    value_ = std::clamp(v, 0.0f, 1.0f);
}

// ---- ScrollRect ----

namespace {
struct ScrollGeometry {
    Bounds2 view, content;
    // How much longer the content is than the viewport along an axis, in pixels: 300 against 100
    // gives 200. Zero or less means the content fits and there is nothing to scroll.
    float hidden(int axis) const {
        return axis == 0 ? (content.max.x - content.min.x) - (view.max.x - view.min.x)
                         : (content.max.y - content.min.y) - (view.max.y - view.min.y);
    }
};
float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// Both bounds are in screen pixels, so they can be compared even when the two rectangles have
// different parents or scales. Returns false, with `g` untouched, when there is no live content or
// no rectangle to view it through.
static bool Geometry(const ScrollRect& s, ScrollGeometry& g) {
    RectTransform* content = s.content.alive();
    RectTransform* view = s.viewport.alive();
    if (!view) view = s.GetComponent<RectTransform>();
    if (!content || !view) return false;
    g.view = ScreenBounds(view->gameObject());
    g.content = ScreenBounds(content->gameObject());
    return true;
}

// Moves the content by a screen-space shift, converted into its parent's units.
static void ShiftContent(RectTransform* content, Vector2 screenShift) {
    Affine inv;
    if (!ParentFrame(content->gameObject()).toScreen.Invert(inv)) return;
    // A shift has no origin, so the parent's translation must stay out of it. Under a parent scale
    // of 2, a shift of 10 pixels adds 5 units.
    content->anchoredPosition += inv.ApplyLinear(screenShift);
}

float ScrollRect::verticalNormalizedPosition() const {
    ScrollGeometry g;
    if (!Geometry(*this, g) || g.hidden(1) <= 0) return 0;
    // With a viewport starting at 0, content starting at -50 and 200 hidden, the position is 50 /
    // 200 = 0.25. The clamp covers content placed beyond either end.
    return std::clamp((g.view.min.y - g.content.min.y) / g.hidden(1), 0.0f, 1.0f);
}

float ScrollRect::horizontalNormalizedPosition() const {
    ScrollGeometry g;
    if (!Geometry(*this, g) || g.hidden(0) <= 0) return 0;
    return std::clamp((g.view.min.x - g.content.min.x) / g.hidden(0), 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) { setNormalized(1, v, false); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { setNormalized(0, v, false); }

// `fromBar` marks a call from a bar's own listener: that bar already holds the value, so the bars
// are not written back.
void ScrollRect::setNormalized(int axis, float v, bool fromBar) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    ScrollGeometry g;
    if (!Geometry(*this, g)) return;
    float hidden = g.hidden(axis);
    if (hidden > 0) {
        // 0 shows the content's low edge at the viewport's, 1 its high edge at the viewport's.
        float wanted = Along(g.view.min, axis) - v * hidden;
        // For v = 0.25, a viewport low edge of 0 and 200 hidden, the low edge belongs at -50;
        // content now at 0 is shifted by -50.
        float shift = wanted - Along(g.content.min, axis);
        ShiftContent(content.get(), axis == 0 ? Vector2{shift, 0} : Vector2{0, shift});
    }
    if (!fromBar) syncBars();
    // Reads the positions back from the geometry, so listeners get both axes as they now stand. It
    // is raised even if the content fits and nothing moved.
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::syncBars() {
    if (Scrollbar* b = verticalBar_.alive()) b->SetValueWithoutNotify(verticalNormalizedPosition());
    if (Scrollbar* b = horizontalBar_.alive()) b->SetValueWithoutNotify(horizontalNormalizedPosition());
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    // The old listener goes first, by its token; otherwise a replaced bar would go on moving this
    // content, and setting the same bar twice would leave two listeners. A null bar just detaches.
    if (Scrollbar* old = verticalBar_.alive()) old->onValueChanged.RemoveListener(verticalToken_);
    verticalBar_ = bar;
    verticalToken_ = bar ? bar->onValueChanged.AddListener(this, [this](float v) { setNormalized(1, v, true); }) : 0;
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    if (Scrollbar* old = horizontalBar_.alive()) old->onValueChanged.RemoveListener(horizontalToken_);
    horizontalBar_ = bar;
    horizontalToken_ = bar ? bar->onValueChanged.AddListener(this, [this](float v) { setNormalized(0, v, true); }) : 0;
}

// Nothing to remember at either end of a drag, because OnDrag works from each event's own delta.
void ScrollRect::OnBeginDrag(PointerEventData&) {}
void ScrollRect::OnEndDrag(PointerEventData&) {}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    ScrollGeometry g;
    if (!Geometry(*this, g)) return;
    Vector2 shift;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float hidden = g.hidden(axis);
        if (hidden <= 0) continue;
        float low = Along(g.content.min, axis);
        float viewLow = Along(g.view.min, axis);
        // The low edge may run from viewLow - hidden, where the high edges meet, up to viewLow,
        // where the low edges meet. With viewLow 0, hidden 200, low -190 and a delta of -30, the
        // target -220 is held at -200, so the content moves by -10.
        float moved = std::clamp(low + Along(e.delta, axis), viewLow - hidden, viewLow) - low;
        (axis == 0 ? shift.x : shift.y) = moved;
    }
    // A drag against the limit, or along a switched-off axis, changes nothing and raises no event.
    if (shift == Vector2{}) return;
    ShiftContent(content.get(), shift);
    syncBars();
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

// ---- EventTrigger ----

EventTrigger::Entry& EventTrigger::AddEntry(EventTriggerType type, std::function<void(PointerEventData&)> listener) {
    // Appending to a deque leaves references to its elements valid, so the returned entry can
    // still be used after more are added.
    Entry& e = triggers.emplace_back();
    e.eventID = type;
    if (listener) e.callback.AddListener(std::move(listener));
    return e;
}

void EventTrigger::raise(EventTriggerType type, PointerEventData& e) {
    // The count is fixed before the walk, so entries added by a listener wait for the next event;
    // the second bound covers a list that shrinks meanwhile. Indices are used because appending to
    // a deque invalidates its iterators.
    const std::size_t count = triggers.size();
    for (std::size_t i = 0; i < count && i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

}  // namespace platform
