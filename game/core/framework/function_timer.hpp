// One-shot timers: run a callback once after a delay of game time, without the caller owning a
// routine or a per-frame method.
//
// Each timer lives on a small scene object "TimerObject" whose per-frame hook counts it down in
// scaled time (so it stands still at time scale 0) and fires it on the first update that leaves
// strictly less than 0. The objects hang under a holder that belongs to the current scene, so a
// scene load destroys them and cancels every pending action; the next `Create` starts over with a
// fresh holder and list. A fired or stopped timer is marked before its object goes, so its action
// runs at most once, even when the action throws.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "platform/statics.hpp"

namespace Vostrel::Timers {

class FunctionTimer {
public:
    using Name = std::optional<std::string>;

    class TimerUpdateHook : public platform::Component {
    public:
        std::function<void()> onUpdate;
        void Update() override {
            if (onUpdate) onUpdate();
        }
    };

    static inline std::vector<std::shared_ptr<FunctionTimer>> activeTimerList;

    static std::shared_ptr<FunctionTimer> Create(std::function<void()> action, float delay, Name name = std::nullopt);
    // Also fills `image` from 0 to 1 over the delay. Its object stays at the scene's top level.
    static std::shared_ptr<FunctionTimer> Create(std::function<void()> action, platform::Image* image, float delay,
                                                 Name name = std::nullopt);
    // Stops every running timer of that name without running its action; no name matches no name.
    static void StopeTimer(const Name& name);
    static void RemoveTmer(const FunctionTimer* timer);
    static void InitObjNeeded();

    void Update();
    void UpdateImage();
    void DestroySelf();

    std::function<void()> action;
    platform::Ref<platform::Image> image;
    float timer = 0;
    float totalTime = 0;
    Name timerName;
    platform::Ref<platform::GameObject> obj;
    bool isDestroySelf = false;

private:
    void Fire(bool fillImage);
    static inline platform::Ref<platform::GameObject> holder;
    static inline const platform::StaticReset listReset_{platform::Lifetime::Host, [] {
        activeTimerList.clear();
        holder = nullptr;
    }};
};

}  // namespace Vostrel::Timers
