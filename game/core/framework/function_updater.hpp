// Callback runners: each runs a callback every frame on a scene object of its own until the
// callback answers true or the runner is stopped. `FunctionUpdater` and `FunctionFixedUpdator`
// differ only in the names of their holder and objects; both run once per frame. Like the
// timers, the holder belongs to the current scene, so a scene load ends every runner.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"

namespace Vostrel::detail {

template <class Self>
class FunctionRunner {
public:
    class UpdateHook : public platform::Component {
    public:
        std::function<void()> onUpdate;
        void Update() override {
            if (onUpdate) onUpdate();
        }
    };

    static inline std::vector<std::shared_ptr<Self>> updaterList;

    // A callback returning bool stops its runner by answering true; one returning nothing runs
    // until the runner is stopped.
    template <class F>
    static std::shared_ptr<Self> Create(F updateFunc, std::string functionName = "", bool active = true,
                                        bool stopAllWithSameName = false) {
        std::function<bool()> step;
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, bool>) {
            step = std::move(updateFunc);
        } else {
            step = [f = std::move(updateFunc)]() mutable {
                f();
                return false;
            };
        }
        InitIfNeeded();
        if (stopAllWithSameName) StopAllUpdatersWithName(functionName);
        auto* go = platform::GameObject::Create(Self::ObjectPrefix() + functionName, holder.get()->transform());
        auto* hook = go->template AddComponent<UpdateHook>();
        auto runner = std::make_shared<Self>();
        runner->gameObject = go;
        runner->functionName = functionName;
        runner->active = active;
        runner->updateFunc = std::move(step);
        // The hook keeps the runner: one taken out of the list still runs until it is destroyed.
        hook->onUpdate = [runner] { runner->Update(); };
        updaterList.push_back(runner);
        return runner;
    }

    static void StopUpdaterWithName(const std::string& name) {
        for (auto& r : updaterList)
            if (r->functionName == name) {
                auto keep = r;
                keep->DestroySelf();
                return;
            }
    }
    static void StopAllUpdatersWithName(const std::string& name) {
        for (std::size_t i = 0; i < updaterList.size();) {
            if (updaterList[i]->functionName == name) {
                auto keep = updaterList[i];
                keep->DestroySelf();
            } else {
                ++i;
            }
        }
    }
    static void DestroyUpdater(const std::shared_ptr<Self>& runner) {
        if (runner) runner->DestroySelf();
    }
    static void RemoveUpdater(const Self* runner) {
        auto it = std::find_if(updaterList.begin(), updaterList.end(), [runner](const auto& r) { return r.get() == runner; });
        if (it != updaterList.end()) updaterList.erase(it);
    }

    void Pause() { active = false; }
    void Resume() { active = true; }
    void DestroySelf() {
        RemoveUpdater(static_cast<Self*>(this));
        if (platform::GameObject* go = gameObject.alive()) platform::Destroy(go);
    }

    platform::Ref<platform::GameObject> gameObject;
    std::string functionName;
    bool active = true;
    std::function<bool()> updateFunc;

private:
    static void InitIfNeeded() {
        static_cast<void>(&listReset_);  // a template's static joins only when it is used
        if (holder.alive()) return;
        holder = platform::GameObject::Create(Self::HolderName());
        updaterList.clear();
    }
    void Update() {
        if (!active || !gameObject.alive()) return;
        if (updateFunc && updateFunc()) DestroySelf();
    }
    static inline platform::Ref<platform::GameObject> holder;
    static inline const platform::StaticReset listReset_{platform::Lifetime::Host, [] {
        updaterList.clear();
        holder = nullptr;
    }};
};

}  // namespace Vostrel::detail

namespace Vostrel::Updator {
class FunctionUpdater : public Vostrel::detail::FunctionRunner<FunctionUpdater> {
public:
    static std::string HolderName() { return "FunctionUpdater_Global"; }
    static std::string ObjectPrefix() { return "FunctionUpdater Object "; }
};
}  // namespace Vostrel::Updator

namespace Vostrel::FixedUpdator {
class FunctionFixedUpdator : public Vostrel::detail::FunctionRunner<FunctionFixedUpdator> {
public:
    static std::string HolderName() { return "FixedUpdater_Global"; }
    static std::string ObjectPrefix() { return "FixedUpdater Object "; }
};
}  // namespace Vostrel::FixedUpdator
