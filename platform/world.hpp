// The world: every live scene object, the frame loop, routines, delayed calls and destroys.
//
// One world is current at a time (the host makes it). A frame runs these phases, in order:
//   1. FrameStart hooks (main-thread dispatcher, service clocks)
//   2. pending creation steps and `Start`s
//   3. fixed steps, each: `FixedUpdate`, Physics hooks (trigger callbacks), fixed-step waits
//   4. UiEvents hooks (pointer events on UI elements)
//   5. `Update`
//   6. routines, then named delayed calls, then Timers hooks
//   7. Tweens hooks
//   8. `LateUpdate`
//   9. destroy flush: disable callbacks, then destroy callbacks, then the memory goes
//  10. scene activation (a pending scene load replaces the scene)
//  11. EndFrame hooks
// Lists that callbacks may change are walked up to the count taken when the walk began. Starts
// that make more starters, and destroy callbacks that destroy more, run in rounds, at most 16 a
// frame; past that a warning is logged and the rest waits for the next frame.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <typeindex>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/short_name.hpp"

namespace platform {

enum class Phase { FrameStart, Physics, UiEvents, Timers, Tweens, EndFrame, Count };

struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    Event<AsyncOperation*> completed;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::function<void()> build;  // makes the scene's objects
};

struct Scene {
    std::string name;
    int buildIndex = -1;
    int handle = 0;
    bool IsValid() const { return handle != 0; }
};

enum class LoadSceneMode { Single };

// A game callback that threw, as the guard that caught it saw it; its error line is logged too.
struct CallbackFault {
    std::string where;  // the callback: "Update", "routine 'Booster'", "trigger callback" ...
    std::string what;   // the exception's message, or "unknown error"
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // One frame of `realDelta` seconds of real time.
    void Step(float realDelta);
    void AddHook(Phase phase, std::function<void()> hook);

    // Per-world engine systems (physics, tweens, UI events ...), made on first use. `T` is
    // constructed as `T(World&)` and usually adds its frame hooks there. Systems outlive every
    // object of the world, so a component may reach its system from its destructor.
    template <class T>
    T& GetSystem() {
        const auto slot = static_cast<std::size_t>(detail::TypeNumber<detail::TypeFamily::System, T>());
        if (slot < systems_.size() && systems_[slot]) return *static_cast<T*>(systems_[slot]);
        auto holder = std::shared_ptr<void>(new T(*this), [](void* p) { delete static_cast<T*>(p); });
        T* raw = static_cast<T*>(holder.get());
        // The constructor may have made other systems and grown the table.
        if (systems_.size() <= slot) systems_.resize(slot + 1, nullptr);
        systems_[slot] = raw;
        systemOrder_.push_back(std::move(holder));
        return *raw;
    }
    template <class T>
    T* FindSystem() {
        const auto slot = static_cast<std::size_t>(detail::TypeNumber<detail::TypeFamily::System, T>());
        return slot < systems_.size() ? static_cast<T*>(systems_[slot]) : nullptr;
    }

    // Builds happen inside a batch: creation steps wait until the whole tree exists.
    void BeginBuild();
    void EndBuild();

    void ApplicationPause(bool paused);
    void ApplicationQuit();
    Event<bool> onApplicationPause;
    Event<> onApplicationQuit;

    // Every fault the guards catch around game callbacks (frame steps, lifecycle steps, routines,
    // delayed calls, contacts, tweens, pointer events, event handlers), in the order caught, on
    // the thread that caught it. A handler that throws is only logged.
    Event<const CallbackFault&> onCallbackFault;

    // Scenes.
    void RegisterScene(SceneInfo info);
    const SceneInfo* FindScene(std::string_view name) const;
    const SceneInfo* FindScene(int buildIndex) const;
    int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }
    bool LoadScene(const SceneInfo* info);  // at the end of this frame
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const SceneInfo* info);
    Scene activeScene() const { return active_; }
    Event<Scene, LoadSceneMode> sceneLoaded;
    int loadFrames = 3;  // frames an asynchronous load takes to reach 0.9

    // Object bookkeeping used by GameObject and Component.
    void AdoptObject(std::unique_ptr<GameObject> go);
    void OnComponentAttached(Component* c);
    void OnActiveChanged(GameObject* root);
    void OnEnabledChanged(Component* c);
    void RequestDestroy(Object* target, float delay);
    void MarkDontDestroyOnLoad(GameObject* go);
    std::vector<Component*> AllComponents(bool includeInactive) const;
    const std::vector<std::vector<Component*>>& componentsByType() const { return byType_; }
    GameObject* FindObjectNamed(std::string_view name) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> RootObjects() const;
    int dontDestroyHandle() const { return -1; }

    // Routines and delayed calls.
    RoutineId StartRoutine(Component* owner, Routine r, std::string_view name);
    void StopRoutine(Component* owner, RoutineId id);
    void StopRoutines(Component* owner, std::string_view name);
    void StopAllRoutines(Component* owner);
    bool IsRoutineRunning(RoutineId id) const;
    std::size_t RunningRoutineCount() const;
    void Invoke(Component* owner, std::string_view name, float delay, float repeat, std::function<void()> fn);
    void CancelInvoke(Component* owner, std::string_view name, bool all);
    bool IsInvoking(const Component* owner, std::string_view name) const;

private:
    // Starts and destroy flushes that cause more of themselves run at most this many rounds a
    // frame; the rest is logged and waits for the next frame.
    static constexpr int kRoundCap = 16;

    struct RoutineEntry {
        static void* operator new(std::size_t size) { return block_store::Take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { block_store::Give(p, size); }
        RoutineId id;
        ObjectId owner;
        ShortName name;
        Routine::Handle root;
        bool dead = false;
        bool running = false;
    };
    struct InvokeEntry {
        ObjectId owner;
        ShortName name;
        double due;
        float repeat;
        std::function<void()> fn;
        bool dead = false;
    };
    struct DestroyRequest {
        ObjectId target;
        double due;
    };
    struct PendingLoad {
        const SceneInfo* info;
        std::shared_ptr<AsyncOperation> op;
        bool async;
    };

    void awaken(Component* c);
    void notifyEnable(Component* c);
    void notifyDisable(Component* c);
    void runStarts();
    void fixedSteps();
    template <void (Component::*Callback)()>
    void runFrameCallback(const std::vector<Component*>& list, const char* where);
    static void refreshFrameReady(Component* c);
    static void markDue(Component* c);
    void resumeRoutines(bool fixedStep);
    void advance(RoutineEntry& e);
    // Every end of a routine goes through here, so the next walk knows to sweep the list.
    void markDead(RoutineEntry& e) { e.dead = routinesDied_ = true; }
    void runInvokes();
    void flushDestroys();
    void destroyNow(std::vector<GameObject*>& objects, std::vector<Component*>& components);
    void activateScenes();
    void switchScene(const SceneInfo& info);
    void runHooks(Phase p);
    static bool waitSatisfied(const Routine::Wait& w, bool fixedStep);
    static bool ownerCanRun(ObjectId owner);
    void killRoutinesOf(ObjectId owner);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;  // every non-transform component, creation order
    // Those whose type overrides each per-frame callback, creation order: the rest cost a
    // frame nothing.
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    std::vector<std::vector<Component*>> byType_;  // by concrete type, creation order
    std::uint64_t componentCounter_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<Component*> buildQueue_;
    int buildDepth_ = 0;
    long creationCounter_ = 0;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutine_ = 0;
    bool routinesDied_ = false;  // a routine ended since the last sweep of the list
    std::vector<InvokeEntry> invokes_;
    std::vector<DestroyRequest> destroys_;

    // A deque: a hook may add hooks (a system made on first use) while its list is walked.
    std::deque<std::function<void()>> hooks_[static_cast<int>(Phase::Count)];
    std::vector<void*> systems_;  // by the system type's slot, empty where none is made
    std::vector<std::shared_ptr<void>> systemOrder_;

    std::vector<SceneInfo> scenes_;
    std::vector<PendingLoad> loads_;
    Scene active_;
    int nextSceneHandle_ = 1;
    double fixedAccumulator_ = 0;
};

}  // namespace platform
