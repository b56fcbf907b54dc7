// The frame loop and the bookkeeping behind objects, routines, delayed calls and destroys.
#include "platform/world.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/scratch.hpp"
#include "platform/statics.hpp"
#include "platform/time.hpp"

namespace platform {

namespace detail {
// Rethrows the stored exception just to read its message; anything not derived from
// `std::exception` keeps the text "unknown error".
void ReportCallbackError(const char* where, std::exception_ptr error) {
    CallbackFault fault{where, "unknown error"};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        fault.what = e.what();
    } catch (...) {
    }
    Debug::LogError(fault.where + ": " + fault.what);
    // A listener that throws comes back here: it is logged, never reported again.
    thread_local bool reporting = false;
    World* world = World::Current();
    if (!world || reporting) return;
    reporting = true;
    world->onCallbackFault.Invoke(fault);
    reporting = false;
}
}  // namespace detail

namespace {
World* g_current = nullptr;

// Keeps a throwing callback from ending the frame: the exception is reported and the caller goes
// on after the call.
template <class F>
void Guarded(const char* where, F&& f) {
    try {
        f();
    } catch (...) {
        detail::ReportCallbackError(where, std::current_exception());
    }
}

// Reports a fault of a call known by its name: "<kind> '<name>'", the text made only then.
void ReportNamed(const char* kind, std::string_view name, std::exception_ptr error) {
    // The temporary string lives until the end of this statement, so the pointer from `c_str` is
    // good for the whole call.
    detail::ReportCallbackError((std::string(kind) + " '" + std::string(name) + "'").c_str(), error);
}

// Appends parents before their children; `OnActiveChanged` relies on that order.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

World::World() {
    // Thrown before `g_current` is touched, so the world already running stays the current one.
    if (g_current) throw std::logic_error("only one world may run at a time");
    g_current = this;
    active_ = {"", -1, nextSceneHandle_++};
    // Room for what a busy level asks at once, so that its frames do not grow these lists.
    invokes_.reserve(64);
    destroys_.reserve(256);
    // The flush takes its lists only in frames with destroys due, often a level's first.
    ScratchList<DestroyRequest>::Ready();
}

World::~World() {
    // Tear down without callbacks: the process or test is over.
    for (auto& e : routines_)
        if (e->root) e->root.destroy();
    // Routine frames go first, while the objects their locals may point to still exist.
    routines_.clear();
    // These lists hold plain pointers to components that `objects_` owns through its game objects,
    // so they are emptied before the owners go.
    behaviours_.clear();
    updaters_.clear();
    fixedUpdaters_.clear();
    lateUpdaters_.clear();
    byType_.clear();
    startQueue_.clear();
    buildQueue_.clear();
    objects_.clear();
    // Hooks may capture a system's address, as a system that adds a hook for itself does, so they
    // go before the systems.
    for (auto& h : hooks_) h.clear();
    systems_.clear();
    while (!systemOrder_.empty()) systemOrder_.pop_back();  // newest first
    // Cleared last, so destructors run above can still find the world through `Current`.
    g_current = nullptr;
}

World* World::Current() { return g_current; }

void World::AddHook(Phase phase, std::function<void()> hook) { hooks_[static_cast<int>(phase)].push_back(std::move(hook)); }

void World::runHooks(Phase p) {
    auto& list = hooks_[static_cast<int>(p)];
    for (std::size_t i = 0, n = list.size(); i < n; ++i) Guarded("frame hook", list[i]);
}

// ---- frame ----

void World::Step(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    Time::unscaledDeltaTime = realDelta;
    Time::unscaledTime += realDelta;
    // The cap comes before the scale and leaves unscaled time alone. With a maximum of 0.1, a real
    // delta of 0.5 and a scale of 2, game time moves 0.2 and unscaled time 0.5.
    float capped = std::min(realDelta, Time::maximumDeltaTime);
    Time::deltaTime = capped * std::max(Time::timeScale, 0.0f);
    Time::time += Time::deltaTime;
    ++Time::frameCount;

    runHooks(Phase::FrameStart);
    // Starts come before the fixed steps and Update because `frameReady_` needs `started_`: a
    // component enabled before this point gets its first Update in this same frame.
    runStarts();
    fixedSteps();
    runHooks(Phase::UiEvents);
    runFrameCallback<&Component::Update>(updaters_, "Update");
    resumeRoutines(false);
    runInvokes();
    runHooks(Phase::Timers);
    runHooks(Phase::Tweens);
    runFrameCallback<&Component::LateUpdate>(lateUpdaters_, "LateUpdate");
    // Objects destroyed during the frame go before a scene switch, and the switch then flushes
    // again for what its own callbacks destroy.
    flushDestroys();
    activateScenes();
    runHooks(Phase::EndFrame);
    Input::EndFrame();
}

void World::runStarts() {
    // Each round swaps the queue out, so components that a Start makes land in the emptied queue
    // and are started in the next round of the same frame.
    for (int round = 0; round < kRoundCap && !startQueue_.empty(); ++round) {
        ScratchList<Component*> queue;
        queue->swap(startQueue_);
        for (Component* c : *queue) {
            // Cleared even when the component is skipped below: one disabled while it waited can
            // then be queued again by its next enable.
            c->startQueued_ = false;
            if (c->started_ || c->destroyRequested() || !c->enabledNotified_) continue;
            // Set before the call, so a Start that throws is not run again and the component still
            // gets its frame callbacks.
            c->started_ = true;
            refreshFrameReady(c);
            Guarded("Start", [&] { c->Start(); });
        }
    }
    // Starts that keep making components that start: the rest wait for the next frame.
    if (!startQueue_.empty())
        Debug::LogWarning("Start: " + std::to_string(kRoundCap) + " rounds of components made by Start in one frame; " +
                          std::to_string(startQueue_.size()) + " start next frame.");
}

// Runs as many steps of `fixedDeltaTime` as the saved-up game time holds, which may be none in a
// short frame; the remainder carries over.
void World::fixedSteps() {
    const float step = Time::fixedDeltaTime;
    if (step <= 0) return;
    fixedAccumulator_ += Time::deltaTime;
    // Bounds the catching up. With a maximum delta of 0.25 and a step of 0.1, 2.5 rounds up to 3
    // steps; the outer max allows one step even when the step is longer than the maximum delta.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(Time::maximumDeltaTime / step)));
    const float frameDelta = Time::deltaTime;
    int steps = 0;
    // The small tolerance keeps rounding error from pushing a step that is just due into the next
    // frame.
    while (fixedAccumulator_ + 1e-7 >= step && steps < maxSteps) {
        fixedAccumulator_ -= step;
        ++steps;
        Time::fixedTime += step;
        Time::inFixedTimeStep = true;
        // Callbacks inside a step read the step as their delta; the frame's own value is put back
        // afterwards for Update and the rest.
        Time::deltaTime = step;
        runFrameCallback<&Component::FixedUpdate>(fixedUpdaters_, "FixedUpdate");
        // Physics runs between FixedUpdate and the routines, so a routine waiting for a fixed step
        // resumes after this step's physics hooks.
        runHooks(Phase::Physics);
        resumeRoutines(true);
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }
    // After a full run of steps the backlog is cut to one step at most. With a step of 0.1, a
    // limit of 3 and 1.0 of game time, 0.7 is left and becomes 0.1, so a slow frame does not
    // burden the following ones.
    if (steps == maxSteps) fixedAccumulator_ = std::min<double>(fixedAccumulator_, step);
}

// One guard around the whole walk: a callback that throws is reported and the walk resumes with
// the next component, so the frame goes on as if each call had its own.
template <void (Component::*Callback)()>
void World::runFrameCallback(const std::vector<Component*>& list, const char* where) {
    // The count is taken first, so a component added by a callback waits for the next walk.
    const std::size_t n = list.size();
    std::size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i) {
                Component* c = list[i];
                if (c->frameReady_) (c->*Callback)();
            }
        } catch (...) {
            detail::ReportCallbackError(where, std::current_exception());
            // Moves past the component that threw; without this the outer loop would call it again
            // without end.
            ++i;
        }
    }
}

// Folds three conditions into one flag that the frame walks test. Code that changes one of them
// must call this again or, as `markDue` does, clear the flag itself.
void World::refreshFrameReady(Component* c) { c->frameReady_ = c->started_ && c->enabledNotified_ && !c->destroyRequested(); }

void World::markDue(Component* c) {
    c->destroyRequested_ = true;
    c->frameReady_ = false;
    // Physics hears of it at once instead of at the flush, which may be a whole frame away.
    if (c->inPhysics_) detail::PhysicsColliderDue(c);
}

// ---- builds and lifecycle ----

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    // An end without a matching begin is ignored rather than taking the depth below zero.
    if (buildDepth_ == 0) return;
    // Builds nest: with two begins, the first end takes the depth from 2 to 1 and returns, and the
    // second wakes the queue.
    if (--buildDepth_ > 0) return;
    // Swapped with a lent list, so both keep their storage for the next template made in a frame.
    ScratchList<Component*> queue;
    queue->swap(buildQueue_);
    for (Component* c : *queue) {
        // A component can be queued more than once, or be woken by an earlier Awake in this loop,
        // so those already awoken are passed over.
        if (c->destroyRequested() || c->awoken_) continue;
        if (!c->gameObject_->activeInHierarchy_) continue;  // made later, when first activated
        awaken(c);
    }
}

void World::AdoptObject(std::unique_ptr<GameObject> go) {
    // The counter only rises and objects are appended, so `objects_` stays in creation order;
    // `destroyNow` can then skip its sort for a whole scene.
    go->creationOrder_ = ++creationCounter_;
    objects_.push_back(std::move(go));
}

void World::OnComponentAttached(Component* c) {
    c->order_ = ++componentCounter_;
    behaviours_.push_back(c);
    // A component enters just the walks its flag bits name, so the others cost it nothing per
    // frame.
    if (c->frameCallbacks_ & detail::kUpdate) updaters_.push_back(c);
    if (c->frameCallbacks_ & detail::kFixedUpdate) fixedUpdaters_.push_back(c);
    if (c->frameCallbacks_ & detail::kLateUpdate) lateUpdaters_.push_back(c);
    // A negative type is left out of the per-type lists. Otherwise the table grows to fit: type 7
    // in a table of 5 resizes it to 8.
    if (c->type_ >= 0) {
        if (static_cast<std::size_t>(c->type_) >= byType_.size()) byType_.resize(static_cast<std::size_t>(c->type_) + 1);
        auto& ofType = byType_[static_cast<std::size_t>(c->type_)];
        // A kind's list starts with room for a level's worth, so that a kind first spawned or
        // pooled as the level plays does not grow it one step at a time.
        if (ofType.capacity() == 0) ofType.reserve(64);
        ofType.push_back(c);
    }
    // A component on an inactive object stays unawoken until `OnActiveChanged` reaches it.
    if (!c->gameObject_->activeInHierarchy_) return;
    // During a build Awake is put off to `EndBuild`, so that it sees the finished hierarchy rather
    // than a half-made one.
    if (buildDepth_ > 0)
        buildQueue_.push_back(c);
    else
        awaken(c);
}

void World::awaken(Component* c) {
    if (c->awoken_ || c->destroyRequested()) return;
    // Marked before the call, so an Awake that switches its own object off and on does not run
    // twice.
    c->awoken_ = true;
    Guarded("Awake", [&] { c->Awake(); });
    // Checked after Awake, which may have disabled, deactivated or destroyed the component.
    if (c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->destroyRequested()) notifyEnable(c);
}

// `enabledNotified_` records which callback went out last, so OnEnable and OnDisable alternate
// however often the state is set.
void World::notifyEnable(Component* c) {
    if (c->enabledNotified_) return;
    c->enabledNotified_ = true;
    refreshFrameReady(c);
    Guarded("OnEnable", [&] { c->OnEnable(); });
    // Start is queued at the first enable; later enables find `started_` or `startQueued_` set and
    // leave the queue alone.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c);
    }
}

void World::notifyDisable(Component* c) {
    if (!c->enabledNotified_) return;
    c->enabledNotified_ = false;
    refreshFrameReady(c);
    Guarded("OnDisable", [&] { c->OnDisable(); });
}

void World::OnEnabledChanged(Component* c) {
    // Before Awake the enabled flag is just stored; `awaken` reads it later and sends OnEnable
    // then if it is set.
    if (!c->awoken_ || c->destroyRequested() || !c->gameObject_->activeInHierarchy_) return;
    if (c->enabled_)
        notifyEnable(c);
    else
        notifyDisable(c);
}

// Works in two passes: first the hierarchy flags of the whole subtree, then the callbacks, so a
// callback sees the new state on parents and children alike.
void World::OnActiveChanged(GameObject* root) {
    ScratchList<GameObject*> subtree;
    CollectSubtree(root, *subtree);
    ScratchList<std::pair<GameObject*, bool>> changed;
    for (GameObject* g : *subtree) {
        Transform* p = g->transform_->parent_;
        // Parents come first in the list, so the parent's flag is already up to date here. A child
        // switched off by itself stays inactive when its parent is activated, and gets no
        // callback.
        bool now = g->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
        if (now != g->activeInHierarchy_) {
            g->activeInHierarchy_ = now;
            if (!g->destroyRequested()) changed->emplace_back(g, now);
        }
    }
    for (auto [g, active] : *changed) {
        // Goes by index and reads the size anew each time, since a callback may add components to
        // this object.
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->isTransform_ || c->destroyRequested()) continue;
            if (active) {
                if (!c->awoken_) {
                    if (buildDepth_ > 0)
                        buildQueue_.push_back(c);
                    else
                        awaken(c);
                } else if (c->enabled_) {
                    notifyEnable(c);
                }
            } else {
                notifyDisable(c);
                // Deactivating the object ends its routines; disabling just the component, through
                // `OnEnabledChanged`, lets them run on.
                killRoutinesOf(c->id());
            }
        }
    }
}

void World::MarkDontDestroyOnLoad(GameObject* go) {
    Transform* root = go->transform()->root();
    if (root != go->transform()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects; '" + go->name() + "' keeps its parent.");
        return;
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    // The shared handle is what `switchScene` looks for when it spares objects, so the children
    // need it as well as the root.
    for (GameObject* g : subtree) g->sceneHandle_ = dontDestroyHandle();
}

std::vector<Component*> World::AllComponents(bool includeInactive) const {
    std::vector<Component*> out;
    for (Component* c : behaviours_) {
        if (!c || c->destroyRequested()) continue;
        // Inactive here concerns the object; a disabled component on an active object is still
        // returned.
        if (!includeInactive && !c->gameObject_->activeInHierarchy_) continue;
        out.push_back(c);
    }
    return out;
}

GameObject* World::FindObjectNamed(std::string_view name) const {
    // Walks the objects in creation order, so among equal names the oldest active one is found.
    for (auto& g : objects_)
        if (g->name() == name && g->activeInHierarchy_ && !g->destroyRequested()) return g.get();
    return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& g : objects_)
        if (!g->transform_->parent_ && !g->destroyRequested()) out.push_back(g.get());
    return out;
}

void World::ApplicationPause(bool paused) {
    // Walks a copy of the list, so callbacks may add components. Disabled ones are told too, as
    // long as they have had their Awake.
    for (Component* c : AllComponents(false))
        if (c->awoken_) Guarded("OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    onApplicationPause.Invoke(paused);
}

void World::ApplicationQuit() {
    for (Component* c : AllComponents(false))
        if (c->awoken_) Guarded("OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    onApplicationQuit.Invoke();
}

// ---- destroy ----

void World::RequestDestroy(Object* target, float delay) {
    // A second request on an object already due changes nothing. A delayed request sets no mark,
    // so a later immediate one can still overtake it.
    if (target->destroyRequested()) return;
    if (delay <= 0) {
        // Due now: from this moment it gets no further callbacks but those of the flush.
        target->destroyRequested_ = true;
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            ScratchList<GameObject*> subtree;
            // The whole subtree is marked at once, so children stop getting frame callbacks
            // together with their parent.
            CollectSubtree(go, *subtree);
            for (GameObject* g : *subtree) {
                g->destroyRequested_ = true;
                for (auto& c : g->components_) markDue(c.get());
            }
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            markDue(c);
        }
    }
    // Keeps the id, not the pointer, so a target that goes earlier by another way is skipped at
    // the flush. At time 10 a delay of 2 is due at 12.
    destroys_.push_back({target->id(), Time::time + std::max(delay, 0.0f)});
}

// Works in rounds because destroy callbacks may destroy more: each round takes what is due, and
// the loop ends when a round finds nothing.
void World::flushDestroys() {
    if (destroys_.empty()) return;  // most frames: no lists taken
    for (int round = 0; round < kRoundCap; ++round) {
        ScratchList<GameObject*> gos;
        ScratchList<Component*> comps;
        ScratchList<DestroyRequest> later;
        ScratchList<DestroyRequest> pending;
        // Copied, not swapped, so the kept list keeps the room it took.
        pending->assign(destroys_.begin(), destroys_.end());
        destroys_.clear();
        for (auto& r : *pending) {
            Object* o = ObjectRegistry::Resolve(r.target);
            if (!o) continue;
            // A marked object goes now whatever this entry's time says: one delayed until 12 but
            // destroyed outright at 11 is not kept for its first request.
            if (!o->destroyRequested_ && r.due > Time::time + 1e-9) {
                later->push_back(r);
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                CollectSubtree(go, *gos);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                comps->push_back(c);
            }
        }
        // Put back before `destroyNow` runs, whose callbacks may add requests of their own behind
        // these.
        destroys_.insert(destroys_.begin(), later->begin(), later->end());
        if (gos->empty() && comps->empty()) return;
        destroyNow(*gos, *comps);
    }
    // Destroy callbacks that keep destroying more: what is due now goes at the next flush.
    std::size_t due = 0;
    for (const DestroyRequest& r : destroys_) {
        const Object* o = ObjectRegistry::Resolve(r.target);
        due += o && (o->destroyRequested_ || r.due <= Time::time + 1e-9);
    }
    if (due > 0)
        Debug::LogWarning("Destroy: " + std::to_string(kRoundCap) + " rounds of destroys made by destroy callbacks in one frame; " +
                          std::to_string(due) + " go at the next frame's flush.");
}

void World::destroyNow(std::vector<GameObject*>& gos, std::vector<Component*>& comps) {
    // Unique, and a component whose object goes anyway is handled with its object. A scene's
    // objects come already unique and in creation order.
    auto created = [](GameObject* a, GameObject* b) { return a->creationOrder_ < b->creationOrder_; };
    // Looks for a neighbour pair not in strictly rising creation order. Orders 3, 5, 9 pass as
    // they are; 5, 3 or 5, 5 lead to the sort, by address to drop duplicates and then back by
    // creation.
    if (std::adjacent_find(gos.begin(), gos.end(), [&](GameObject* a, GameObject* b) { return !created(a, b); }) != gos.end()) {
        std::sort(gos.begin(), gos.end());
        gos.erase(std::unique(gos.begin(), gos.end()), gos.end());
        std::sort(gos.begin(), gos.end(), created);
    }
    // Objects from a scene switch or a delayed request have not been marked yet, and the sweeps
    // below go by the mark.
    for (GameObject* g : gos) {
        g->destroyRequested_ = true;
        for (auto& c : g->components_) markDue(c.get());
    }
    std::erase_if(comps, [](Component* c) { return c->gameObject_->destroyRequested(); });
    std::sort(comps.begin(), comps.end());
    comps.erase(std::unique(comps.begin(), comps.end()), comps.end());
    // Their callbacks go in creation order, never in the order of their addresses.
    std::sort(comps.begin(), comps.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
    for (Component* c : comps) markDue(c);

    ScratchList<Component*> allList;
    std::vector<Component*>& all = *allList;
    // Transforms get none of the callbacks below; they go with their object.
    for (GameObject* g : gos)
        for (auto& c : g->components_)
            if (!c->isTransform_) all.push_back(c.get());
    all.insert(all.end(), comps.begin(), comps.end());

    // Disable callbacks, then destroy callbacks, then the memory goes.
    for (Component* c : all) notifyDisable(c);
    // OnDestroy is owed only to components that had their Awake, such as not to those on an object
    // that was never active.
    for (Component* c : all)
        if (c->awoken_) Guarded("OnDestroy", [&] { c->OnDestroy(); });
    // Frames still suspended are destroyed without being resumed, while the components they may
    // refer to still exist.
    for (Component* c : all) killRoutinesOf(c->id());
    for (Component* c : all) CancelInvoke(c, {}, true);

    // Tests the mark, not membership of this round, so components that a callback above has just
    // destroyed leave the walk lists now too. Their own callbacks follow from their request in
    // `destroys_`.
    auto dead = [](Component* c) { return c->destroyRequested(); };
    std::erase_if(behaviours_, dead);
    std::erase_if(updaters_, dead);
    std::erase_if(fixedUpdaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    ScratchList<int> typeList;
    std::vector<int>& types = *typeList;
    // Sweeps just the type lists that lose something this round, rather than the whole table.
    for (Component* c : all)
        if (c->type_ >= 0) types.push_back(c->type_);
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    for (int type : types) std::erase_if(byType_[static_cast<std::size_t>(type)], dead);
    std::erase_if(startQueue_, dead);
    std::erase_if(buildQueue_, dead);

    // Erasing the owning pointer frees the component, so it waits until the lists above have
    // dropped their plain pointers to it.
    for (Component* c : comps) {
        auto& v = c->gameObject_->components_;
        std::erase_if(v, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // Only this round's objects go: one a destroy callback just destroyed is due but still owed
    // its own disable and destroy callbacks, in the next round, and must not keep a child that
    // goes now.
    ScratchList<GameObject*> goingList;
    std::vector<GameObject*>& going = *goingList;
    going.assign(gos.begin(), gos.end());
    // Sorted by address for the binary search below; `gos` itself keeps its creation order.
    std::sort(going.begin(), going.end());
    auto goesNow = [&](const GameObject* g) { return std::binary_search(going.begin(), going.end(), g); };
    for (GameObject* g : gos) {
        Transform* t = g->transform_;
        // Unlinks from parents that stay. A parent that goes in this round needs no mending of its
        // child list.
        if (t->parent_ && !goesNow(t->parent_->gameObject())) std::erase(t->parent_->children_, t);
    }
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& g) { return goesNow(g.get()); });
}

// ---- routines ----

bool World::ownerCanRun(ObjectId owner) {
    // The cast holds because owner ids are taken from components in `StartRoutine`; an owner
    // already gone resolves to null.
    auto* c = static_cast<Component*>(ObjectRegistry::Resolve(owner));
    return c && !c->destroyRequested() && c->gameObject()->activeInHierarchy();
}

RoutineId World::StartRoutine(Component* owner, Routine r, std::string_view name) {
    // An id of 0 stands for no routine, here and for an owner that cannot run one.
    if (!r.valid()) return 0;
    if (!owner || owner->destroyRequested() || !owner->gameObject()->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        (owner ? owner->gameObject()->name() : std::string("?")) + "' is inactive!");
        return 0;
    }
    auto e = std::make_unique<RoutineEntry>();
    e->id = ++nextRoutine_;
    e->owner = owner->id();
    e->name = name;
    // The entry now owns the coroutine frame, and whoever ends the routine must destroy it by hand
    // and clear the handle.
    e->root = r.release();
    // The reference outlives growth of the list because entries sit on the heap, so the routine
    // may start others as it runs.
    RoutineEntry& ref = *e;
    routines_.push_back(std::move(e));
    advance(ref);  // synchronously up to the first wait
    return ref.id;
}

// Splits the waits between the two walks: a fixed-step wait ends in the fixed walk, and the kinds
// below the frame check end in the per-frame walk.
bool World::waitSatisfied(const Routine::Wait& w, bool fixedStep) {
    using K = Routine::Wait::Kind;
    if (w.kind == K::None) return true;
    if (w.kind == K::FixedStep) return fixedStep;
    // A wait marked with frame 10 is not met before frame 11, even when its time or predicate is
    // already satisfied.
    if (fixedStep || Time::frameCount <= w.frame) return false;
    switch (w.kind) {
        case K::NextFrame: return true;
        // Game time stands still at a time scale of 0, so this wait does as well, while the
        // real-time one below goes on.
        case K::GameTime: return Time::time + 1e-9 >= w.until;
        case K::RealTime: return Time::unscaledTime + 1e-9 >= w.until;
        // Without a predicate, Until never ends and While ends at its first check.
        case K::Until: return w.predicate && w.predicate();
        case K::While: return !w.predicate || !w.predicate();
        default: return false;
    }
}

// Resumes the innermost child, since that is where a nested routine is suspended, and then deals
// with an error, an end or a stop that came about meanwhile.
void World::advance(RoutineEntry& e) {
    if (e.dead || !e.root) return;
    Routine::Handle inner = e.root;
    while (inner.promise().child) inner = inner.promise().child;
    bool ready = false;
    // A predicate that throws is reported and leaves `ready` false, so the routine stays suspended
    // and is asked again in a later walk.
    Guarded("routine wait", [&] { ready = waitSatisfied(inner.promise().wait, Time::inFixedTimeStep); });
    if (!ready) return;
    inner.promise().wait = {};
    // While this is set, the stop functions just mark the entry dead; destroying a frame that is
    // executing would pull it from under itself. The cleanup is done below, once control is back.
    e.running = true;
    inner.resume();
    e.running = false;

    // Found anew, because the resumed code may have started a child or finished one.
    Routine::Handle now = e.root;
    while (now.promise().child) now = now.promise().child;
    if (now.promise().error) {
        ReportNamed("routine", e.name, now.promise().error);
        markDead(e);
    }
    if (e.root.done()) markDead(e);
    if (e.dead) {
        e.root.destroy();
        e.root = {};
    }
}

void World::resumeRoutines(bool fixedStep) {
    // The count is fixed first, so a routine started by another during this walk has its first
    // resume in a later one.
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead) continue;
        // An owner that is destroyed or inactive ends the routine here, without resuming it.
        if (!ownerCanRun(e.owner)) {
            markDead(e);
            e.root.destroy();
            e.root = {};
            continue;
        }
        (void)fixedStep;
        // The kind of walk reaches the wait check through `Time::inFixedTimeStep`, which
        // `fixedSteps` sets around its call.
        advance(e);
    }
    // Only a walk after a routine ended pays for the sweep.
    if (!routinesDied_) return;
    // An entry still running is kept even when dead, and the flag is then worked out again so that
    // a later walk sweeps it.
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->dead && !e->running; });
    routinesDied_ = std::any_of(routines_.begin(), routines_.end(), [](const std::unique_ptr<RoutineEntry>& e) { return e->dead; });
}

// Marks entries and destroys their frames but leaves them in the list, since a walk over
// `routines_` may be under way.
void World::killRoutinesOf(ObjectId owner) {
    for (auto& e : routines_)
        if (e->owner == owner && !e->dead) {
            markDead(*e);
            if (!e->running && e->root) {
                e->root.destroy();
                e->root = {};
            }
        }
}

void World::StopRoutine(Component* owner, RoutineId id) {
    // Both the id and the owner must match, so a component cannot stop another's routine by its
    // id.
    for (auto& e : routines_)
        if (e->id == id && e->owner == owner->id() && !e->dead) {
            markDead(*e);
            if (!e->running) {
                e->root.destroy();
                e->root = {};
            }
        }
}

void World::StopRoutines(Component* owner, std::string_view name) {
    // Stops every live routine of this owner with that name, not just the first.
    for (auto& e : routines_)
        if (e->owner == owner->id() && e->name == name && !e->dead) {
            markDead(*e);
            if (!e->running) {
                e->root.destroy();
                e->root = {};
            }
        }
}

void World::StopAllRoutines(Component* owner) { killRoutinesOf(owner->id()); }

bool World::IsRoutineRunning(RoutineId id) const {
    // A finished routine answers false whether its entry still waits for the sweep or is already
    // gone.
    for (auto& e : routines_)
        if (e->id == id) return !e->dead;
    return false;
}

std::size_t World::RunningRoutineCount() const {
    std::size_t n = 0;
    for (auto& e : routines_) n += !e->dead;
    return n;
}

// ---- delayed calls ----

void World::Invoke(Component* owner, std::string_view name, float delay, float repeat, std::function<void()> fn) {
    // A negative delay counts as 0, and a repeat of 0 or less makes the call a single one.
    invokes_.push_back({owner->id(), name, Time::time + std::max(delay, 0.0f), repeat, std::move(fn)});
}

// Only marks entries, since a delayed call may cancel others while `runInvokes` walks the list.
// With `all` set the name is ignored.
void World::CancelInvoke(Component* owner, std::string_view name, bool all) {
    for (auto& i : invokes_)
        if (i.owner == owner->id() && (all || i.name == name)) i.dead = true;
}

bool World::IsInvoking(const Component* owner, std::string_view name) const {
    for (auto& i : invokes_)
        if (!i.dead && i.owner == owner->id() && i.name == name) return true;
    return false;
}

void World::runInvokes() {
    // Calls added by a call wait for the next frame. Entries are reached by index each time,
    // because such an addition may move the list.
    for (std::size_t i = 0, n = invokes_.size(); i < n; ++i) {
        if (invokes_[i].dead || invokes_[i].due > Time::time + 1e-9) continue;
        auto* owner = static_cast<Component*>(ObjectRegistry::Resolve(invokes_[i].owner));
        // The owner has to exist, but need not be enabled or active for its call to run.
        if (!owner || owner->destroyRequested()) {
            invokes_[i].dead = true;
            continue;
        }
        // The next time builds on the due time, not on now, so the rhythm does not drift. Due at
        // 1.0 with a repeat of 0.5, a frame at 2.2 makes one call and sets 1.5; the missed calls
        // follow one per frame.
        if (invokes_[i].repeat > 0)
            invokes_[i].due += invokes_[i].repeat;
        else
            invokes_[i].dead = true;
        // Taken out while it runs (the list may grow under it) and put back if it repeats.
        auto fn = std::move(invokes_[i].fn);
        try {
            fn();
        } catch (...) {
            ReportNamed("Invoke", invokes_[i].name, std::current_exception());
        }
        // A call that threw is put back like any other. One that cancelled itself is put back too,
        // but its dead mark removes it in the sweep below.
        if (invokes_[i].repeat > 0) invokes_[i].fn = std::move(fn);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
}

// ---- scenes ----

void World::RegisterScene(SceneInfo info) {
    // A scene with the same name or the same build index is replaced, so either key finds at most
    // one scene.
    std::erase_if(scenes_, [&](const SceneInfo& s) { return s.name == info.name || s.buildIndex == info.buildIndex; });
    scenes_.push_back(std::move(info));
}

const SceneInfo* World::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneInfo* World::FindScene(int index) const {
    for (auto& s : scenes_)
        if (s.buildIndex == index) return &s;
    return nullptr;
}

bool World::LoadScene(const SceneInfo* info) {
    if (!info) return false;
    // Just queues the load. The switch comes in `activateScenes`, after LateUpdate and the
    // destroys, so the calling code does not lose its objects under it.
    loads_.push_back({info, std::make_shared<AsyncOperation>(), false});
    loads_.back().op->progress = 0.9f;
    return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const SceneInfo* info) {
    if (!info) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    loads_.push_back({info, op, true});
    return op;
}

void World::activateScenes() {
    if (loads_.empty()) return;
    PendingLoad& load = loads_.front();
    // Only the front load advances, so loads finish in the order asked. With `loadFrames` at 2 the
    // progress goes 0.45, 0.9, and the switch comes in the third frame.
    if (load.async && load.op->progress < 0.9f) {
        load.op->progress = std::min(0.9f, load.op->progress + 0.9f / std::max(loadFrames, 1));
        return;
    }
    // Held at 0.9 until activation is allowed; loads queued behind this one wait as well.
    if (!load.op->allowSceneActivation) return;
    // Copied and taken off the queue before the switch, whose callbacks may queue loads and so
    // invalidate the reference.
    PendingLoad taken = load;
    loads_.erase(loads_.begin());
    switchScene(*taken.info);
    taken.op->progress = 1.0f;
    taken.op->isDone = true;
    taken.op->completed.Invoke(taken.op.get());
}

void World::switchScene(const SceneInfo& info) {
    // Every object bound to the old scene goes before anything of the new scene exists.
    std::vector<GameObject*> gos;
    std::vector<Component*> none;
    // Gathered in creation order, which lets `destroyNow` skip its sorting.
    for (auto& g : objects_)
        if (g->sceneHandle_ != dontDestroyHandle()) gos.push_back(g.get());
    destroyNow(gos, none);
    // Takes what the destroy callbacks of the old scene have themselves destroyed, along with
    // requests that were due anyway.
    flushDestroys();
    // The old scene's events go with it, before the new scene's objects subscribe.
    Statics::ResetForSceneSwitch();

    active_ = {info.name, info.buildIndex, nextSceneHandle_++};
    // Holds back Awake until the whole scene is built. The guard catches a build that throws, so
    // `EndBuild` still runs and wakes what was made.
    BeginBuild();
    Guarded("scene build", [&] {
        if (info.build) info.build();
    });
    EndBuild();
    // Listeners hear of the scene after its Awake and OnEnable calls but before its Starts, which
    // wait in the queue for the next frame.
    sceneLoaded.Invoke(active_, LoadSceneMode::Single);
}

}  // namespace platform
