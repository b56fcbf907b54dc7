// UI widgets as data: canvases, rectangles, images, labels, buttons, scroll views, groups and
// event-trigger lists. Nothing is drawn; each widget keeps what a screen would show and the
// event logic that the game relies on, so everything works headless.
//
// Layout model. A `RectTransform` sits beside its object's `Transform` and places the object
// inside its parent's rectangle:
//   size      = parent size * (anchorMax - anchorMin) + sizeDelta
//   pivot at  = the anchor reference point (anchorMin..anchorMax interpolated by pivot, inside
//               the parent rectangle) + anchoredPosition
// then the Transform's local rotation and local scale turn and scale it about its pivot. A root
// screen-overlay `Canvas` is the whole screen: size = screen pixels / scaleFactor, pivot at the
// centre, one canvas unit = scaleFactor pixels. Screen positions are pixels from the bottom left,
// so on an overlay canvas a rectangle's `position()` is its pivot on the screen. An object without
// a RectTransform inside a UI tree passes its parent's rectangle on unchanged. The Transform's own
// position is not used for UI layout. Geometry is computed when asked, never cached, so a change
// anywhere above is seen at once.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/event.hpp"
#include "platform/math.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui_events.hpp"

namespace platform {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    float scaleFactor = 1.0f;
    int sortingOrder = 0;  // higher is drawn on top

    // No canvas above this one. A canvas inside another is drawn as part of the outer one.
    bool isRootCanvas() const;
    // The canvas's own hit tester: its graphics under `screen`, topmost first (screen-overlay
    // canvases only; others give nothing).
    std::vector<RaycastResult> Raycast(Vector2 screen) const;
    // The same, added to the end of `hits`: a caller that keeps its list allocates nothing.
    void Raycast(Vector2 screen, std::vector<RaycastResult>& hits) const;

    void Awake() override;
    void OnDestroy() override;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    // The rectangle in its own units, relative to the pivot (x, y = lower-left corner).
    Rect rect() const;
    // The pivot on the screen (z = 0).
    Vector3 position() const;
    // Moves anchoredPosition so that the pivot lands on `screen`.
    void SetPosition(Vector3 screen);
    // Screen corners: lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> GetWorldCorners() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // The root canvas above (or on) this object, if any.
    Canvas* canvas() const;
};

// Something a canvas shows; the hit test looks at these.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    Canvas* canvas() const;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string sprite;  // picture name; empty = none
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;

    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1; a value that is not a number leaves the fill as it was.
    void set_fillAmount(float value);

private:
    float fillAmount_ = 1.0f;
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
};

// A label placed in the 3D world (not on a canvas; never hit by the UI hit test).
class Text3D : public Component {
public:
    std::string text;
    Color color = Color::white();
};

// Opacity and input switches for everything below it.
class CanvasGroup : public Component {
public:
    bool interactable = true;
    bool blocksRaycasts = true;

    float alpha() const { return alpha_; }
    void set_alpha(float value);  // kept within 0..1

private:
    float alpha_ = 1.0f;
};

// Whether every enabled canvas group on `go` and above it takes raycasts / lets widgets be used.
bool GroupsAllowRaycasts(const GameObject* go);
bool GroupsAllowInteraction(const GameObject* go);

// Base of the widgets a player presses.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;

    // Its own flag and the canvas groups above it allow use.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    SceneEvent<> onClick;

    // Raises onClick when the button is active, enabled and interactable; otherwise nothing.
    void Click();
    void OnPointerClick(PointerEventData& eventData) override;
};

class Scrollbar : public Selectable {
public:
    SceneEvent<float> onValueChanged;

    float value() const { return value_; }
    // Kept within 0..1; listeners hear of real changes only.
    void set_value(float v);
    void SetValueWithoutNotify(float v);

private:
    float value_ = 0.0f;
};

// A viewport that moves its content; normalized positions run 0 (bottom / left) to 1 (top /
// right). Its scroll bars move it, and dragging it moves the content within the viewport (no
// overshoot) and the bars with it.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: the scroll rect's own rectangle
    bool horizontal = true;
    bool vertical = true;
    SceneEvent<Vector2> onValueChanged;

    void SetVerticalScrollbar(Scrollbar* bar);
    void SetHorizontalScrollbar(Scrollbar* bar);
    Scrollbar* verticalScrollbar() const { return verticalBar_.get(); }
    Scrollbar* horizontalScrollbar() const { return horizontalBar_.get(); }

    // From the content's place; 0 when the content fits inside the viewport.
    float verticalNormalizedPosition() const;
    float horizontalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    void SetHorizontalNormalizedPosition(float v);

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

private:
    void setNormalized(int axis, float v, bool fromBar);
    void syncBars();
    Ref<Scrollbar> verticalBar_, horizontalBar_;
    EventToken verticalToken_ = 0, horizontalToken_ = 0;
};

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// A list of (event kind, listeners) pairs set in the scene or added at run time. Like the
// engine's, it takes every pointer event that reaches its object.
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerDown;
        SceneEvent<PointerEventData&> callback;
    };
    // A deque, so that a listener may add entries while the list is being walked.
    std::deque<Entry> triggers;

    // Appends an entry; `listener`, when given, is added to it as a run-time listener.
    Entry& AddEntry(EventTriggerType type, std::function<void(PointerEventData&)> listener = {});

    void OnPointerDown(PointerEventData& e) override { raise(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { raise(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { raise(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { raise(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { raise(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { raise(EventTriggerType::EndDrag, e); }

private:
    void raise(EventTriggerType type, PointerEventData& e);
};

namespace detail {
// The canvases the hit test walks; kept by the world's UI event system.
void RegisterCanvas(Canvas* canvas);
void UnregisterCanvas(Canvas* canvas);
}  // namespace detail

}  // namespace platform
