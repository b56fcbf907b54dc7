// The per-world router behind the event system: it keeps the canvases and event systems, and turns
// the primary pointer into UI events in the UiEvents phase.
#include "platform/ui_events.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "platform/event.hpp"
#include "platform/input.hpp"
#include "platform/ui.hpp"
#include "platform/world.hpp"

namespace platform {

namespace {

template <class I>
bool Handles(const GameObject* go) {
    if (!go || IsDead(go) || !go->activeInHierarchy()) return false;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->componentAt(i);
        if (c->isActiveAndEnabled() && detail::IsA<I>(c)) return true;
    }
    return false;
}

// The nearest object from `go` upwards with a live handler of that kind.
template <class I>
GameObject* HandlerAbove(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (Handles<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Every handler of that kind on `go`; the list is taken first so that a handler may change it.
// An object seldom has more than a few handlers of one kind, so the list lives on the stack and
// only a crowded object spills it onto the heap.
template <class I>
void Send(GameObject* go, PointerEventData& e, void (I::*method)(PointerEventData&)) {
    if (!Handles<I>(go)) return;
    constexpr std::size_t kInline = 8;
    std::array<Ref<Component>, kInline> inlineTargets;
    std::vector<Ref<Component>> spilled;
    std::size_t count = 0;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        if (!detail::IsA<I>(go->componentAt(i))) continue;
        if (count == kInline) spilled.assign(inlineTargets.begin(), inlineTargets.end());
        if (count < kInline)
            inlineTargets[count] = go->componentAt(i);
        else
            spilled.emplace_back(go->componentAt(i));
        ++count;
    }
    const std::span<const Ref<Component>> targets =
        count <= kInline ? std::span<const Ref<Component>>(inlineTargets.data(), count) : std::span<const Ref<Component>>(spilled);
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.alive();
        if (!c || !c->isActiveAndEnabled()) continue;
        I* handler = dynamic_cast<I*>(c);
        try {
            (handler->*method)(e);
        } catch (...) {
            detail::ReportCallbackError("pointer event", std::current_exception());
        }
    }
}

struct RootCanvas {
    Canvas* canvas;
    std::size_t index;
};

class UiEventRouter {
public:
    explicit UiEventRouter(World& world) {
        world.AddHook(Phase::UiEvents, [this] { process(); });
    }

    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<EventSystem>> systems;

    static UiEventRouter* Get(bool create) {
        World* w = World::Current();
        if (!w) return nullptr;
        return create ? &w->GetSystem<UiEventRouter>() : w->FindSystem<UiEventRouter>();
    }

private:
    void process() {
        // No press in flight and none begun: nothing to send, and nothing to drop (the pointer's
        // data is cleared whenever a press ends).
        if (!pressing_ && !Input::GetMouseButtonDown(0)) return;
        EventSystem* es = EventSystem::current();
        if (!es) {
            // No event system: the pointer means nothing to the UI, and a press in flight is dropped.
            pressing_ = false;
            data_ = {};
            return;
        }
        Vector2 pos(Input::mousePosition());
        if (Input::GetMouseButtonDown(0)) {
            if (pressing_) release(last_);
            press(pos);
        }
        if (pressing_ && Input::GetMouseButton(0)) drag(pos, static_cast<float>(es->pixelDragThreshold));
        if (pressing_ && Input::GetMouseButtonUp(0)) release(pos);
    }

    GameObject* Topmost(Vector2 pos) {
        hits_.clear();
        RaycastAllGraphics(pos, hits_);
        return hits_.empty() ? nullptr : hits_.front().gameObject;
    }

    void press(Vector2 pos) {
        data_ = {};
        data_.position = data_.pressPosition = pos;
        data_.eligibleForClick = true;
        GameObject* over = Topmost(pos);
        data_.pointerCurrentRaycast = over;
        data_.rawPointerPress = over;
        data_.pointerDrag = HandlerAbove<IDragHandler>(over);
        GameObject* pressed = HandlerAbove<IPointerDownHandler>(over);
        if (pressed)
            Send<IPointerDownHandler>(pressed, data_, &IPointerDownHandler::OnPointerDown);
        else
            pressed = HandlerAbove<IPointerClickHandler>(over);
        data_.pointerPress = pressed;
        pressing_ = true;
        last_ = pos;
    }

    void drag(Vector2 pos, float threshold) {
        data_.position = pos;
        data_.delta = pos - last_;
        last_ = pos;
        GameObject* target = data_.pointerDrag.alive();
        if (!target) return;
        if (!data_.dragging && (pos - data_.pressPosition).sqrMagnitude() >= threshold * threshold) {
            Send<IBeginDragHandler>(target, data_, &IBeginDragHandler::OnBeginDrag);
            data_.dragging = true;
        }
        if (!data_.dragging || data_.delta == Vector2{}) return;
        // A drag taken by another element ends the press: no click for it.
        if (GameObject* pressed = data_.pointerPress.alive(); pressed && pressed != target) {
            Send<IPointerUpHandler>(pressed, data_, &IPointerUpHandler::OnPointerUp);
            data_.eligibleForClick = false;
            data_.pointerPress.reset();
            data_.rawPointerPress.reset();
        }
        if (GameObject* t = data_.pointerDrag.alive()) Send<IDragHandler>(t, data_, &IDragHandler::OnDrag);
    }

    void release(Vector2 pos) {
        data_.position = pos;
        data_.delta = pos - last_;
        last_ = pos;
        GameObject* over = Topmost(pos);
        data_.pointerCurrentRaycast = over;
        if (GameObject* pressed = data_.pointerPress.alive())
            Send<IPointerUpHandler>(pressed, data_, &IPointerUpHandler::OnPointerUp);
        GameObject* pressed = data_.pointerPress.alive();
        if (pressed && data_.eligibleForClick && pressed == HandlerAbove<IPointerClickHandler>(over))
            Send<IPointerClickHandler>(pressed, data_, &IPointerClickHandler::OnPointerClick);
        if (GameObject* target = data_.pointerDrag.alive(); target && data_.dragging)
            Send<IEndDragHandler>(target, data_, &IEndDragHandler::OnEndDrag);
        data_ = {};
        pressing_ = false;
    }

    bool pressing_ = false;
    PointerEventData data_;
    Vector2 last_;
    std::vector<RaycastResult> hits_;  // kept between presses so that a ray cast allocates nothing

public:
    std::vector<RootCanvas> roots;  // the ray cast's working list, kept for the same reason
};

template <class T>
void Forget(std::vector<Ref<T>>& list, const T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r.get() || r.get() == item; });
}

}  // namespace

namespace detail {
void RegisterCanvas(Canvas* canvas) {
    if (auto* r = UiEventRouter::Get(true)) r->canvases.emplace_back(canvas);
}
void UnregisterCanvas(Canvas* canvas) {
    if (auto* r = UiEventRouter::Get(false)) Forget(r->canvases, canvas);
}
}  // namespace detail

std::vector<RaycastResult> RaycastAllGraphics(Vector2 screen) {
    std::vector<RaycastResult> hits;
    RaycastAllGraphics(screen, hits);
    return hits;
}

void RaycastAllGraphics(Vector2 screen, std::vector<RaycastResult>& hits) {
    auto* r = UiEventRouter::Get(false);
    if (!r) return;
    // A canvas's ray cast calls no game code, so the router's working list cannot be taken twice.
    std::vector<RootCanvas>& roots = r->roots;
    roots.clear();
    for (std::size_t i = 0; i < r->canvases.size(); ++i) {
        Canvas* c = r->canvases[i].alive();
        if (c && c->isActiveAndEnabled() && c->renderMode == RenderMode::ScreenSpaceOverlay && c->isRootCanvas())
            roots.push_back({c, i});
    }
    std::sort(roots.begin(), roots.end(), [](const RootCanvas& a, const RootCanvas& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder > b.canvas->sortingOrder;
        return a.index > b.index;
    });
    for (const RootCanvas& item : roots) item.canvas->Raycast(screen, hits);
}

EventSystem* EventSystem::current() {
    auto* r = UiEventRouter::Get(false);
    if (!r) return nullptr;
    for (const Ref<EventSystem>& ref : r->systems)
        if (EventSystem* es = ref.alive(); es && es->isActiveAndEnabled()) return es;
    return nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const { return RaycastAllGraphics(screen); }

bool EventSystem::IsPointerOverGameObject() const { return !RaycastAllGraphics(Vector2(Input::mousePosition())).empty(); }

void EventSystem::OnEnable() {
    auto* r = UiEventRouter::Get(true);
    if (!r) return;
    Forget(r->systems, this);
    r->systems.emplace_back(this);
}

void EventSystem::OnDisable() {
    if (auto* r = UiEventRouter::Get(false)) Forget(r->systems, this);
}

EventSystem* EnsureEventSystem() {
    if (EventSystem* es = EventSystem::current()) return es;
    GameObject* go = GameObject::Create("EventSystem");
    auto* es = go->AddComponent<EventSystem>();
    go->AddComponent<StandaloneInputModule>();
    return es;
}

}  // namespace platform
