// UI pointer events: what a press, a drag and a release of the primary pointer mean to UI elements.
//
// Once per frame, before `Update` (the UiEvents phase), the event system reads the primary
// pointer and hit-tests the UI graphics under it, topmost first. A press goes to the topmost
// element that handles pointer-down, looked for from the hit object up through its parents;
// if none does, to the nearest one that handles clicks. That element owns the press: it gets the
// pointer-up even when the finger is lifted elsewhere, and a click only when the finger is lifted
// over it again. Drags go to the nearest drag handler above the hit object, once the pointer has
// moved `pixelDragThreshold` pixels from the press; when that handler is not the pressed element,
// the press is given up (pointer-up at once, no click), so dragging a list never clicks a card.
// A press and a release queued into the same frame are handled in that order.
//
// Handlers are components that also derive from the interfaces below; only active, enabled
// components receive events, every handler on the chosen object gets it, and a handler that
// throws is logged. Events flow only while an active, enabled `EventSystem` component exists, as
// in the engine; `EnsureEventSystem` makes one when the scene has none.
#pragma once

#include <vector>

#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"

namespace platform {

class Canvas;
class Graphic;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    Vector2 position;       // pixels, origin bottom left
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // movement since the last event
    PointerButton button = PointerButton::Left;
    Ref<GameObject> pointerPress;           // the element that owns the press
    Ref<GameObject> rawPointerPress;        // the object hit when the press began
    Ref<GameObject> pointerDrag;            // the element that receives the drags
    Ref<GameObject> pointerCurrentRaycast;  // the topmost object hit by this event
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// One graphic under a screen point. The pointers are valid for the frame of the query.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Vector2 screenPosition;
};

// The scene's event system. The first active, enabled one is `current()`.
class EventSystem : public Component {
public:
    static EventSystem* current();

    // Graphics under `screen`, topmost first: canvases of higher sorting order first (the later
    // made one first when equal), and within a canvas later siblings and children above earlier.
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    // Whether the pointer is over a UI graphic that takes hits.
    bool IsPointerOverGameObject() const;

    int pixelDragThreshold = 10;

    void OnEnable() override;
    void OnDisable() override;
};

// Marks the event system's object as the one reading the pointer, as the engine's standard
// input module does; the event system does the work.
class StandaloneInputModule : public Component {};

// The current event system, or a new object "EventSystem" carrying one (and an input module).
EventSystem* EnsureEventSystem();

// Hit test on every screen-overlay canvas, with or without an event system (what `RaycastAll`
// answers).
std::vector<RaycastResult> RaycastAllGraphics(Vector2 screen);
// The same, added to the end of `hits`, so that a caller keeping its list allocates nothing.
void RaycastAllGraphics(Vector2 screen, std::vector<RaycastResult>& hits);

}  // namespace platform
