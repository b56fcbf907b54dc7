/*
 * Counts delays down on scene objects and runs their callbacks. Create ties a record to an object
 * through a hook, which calls Update or UpdateImage; once the time is below 0 these go through
 * Fire to DestroySelf, which marks the record, destroys the object and takes the record off the
 * shared list. StopeTimer takes the same way out without Fire.
 */
#include "game/core/framework/function_timer.hpp"

#include <algorithm>

#include "platform/time.hpp"

namespace Vostrel::Timers {

void FunctionTimer::InitObjNeeded() {
    if (holder.alive()) return;
    holder = platform::GameObject::Create("FunctionTimer_Global");
    // Records of the old scene's timers went with their objects.
    activeTimerList.clear();
}

std::shared_ptr<FunctionTimer> FunctionTimer::Create(std::function<void()> action, float delay, Name name) {
    InitObjNeeded();
    auto* go = platform::GameObject::Create("TimerObject", holder.get()->transform());
    auto* hook = go->AddComponent<TimerUpdateHook>();
    auto record = std::make_shared<FunctionTimer>();
    record->action = std::move(action);
    record->timer = delay;
    record->timerName = std::move(name);
    record->obj = go;
    record->isDestroySelf = false;
    // The hook shares ownership of the record, so the record survives leaving the list while its
    // own update is still running.
    hook->onUpdate = [record] { record->Update(); };
    activeTimerList.push_back(record);
    return record;
}

std::shared_ptr<FunctionTimer> FunctionTimer::Create(std::function<void()> action, platform::Image* image, float delay,
                                                    Name name) {
    // This timer's object does not hang under the holder, but the check is still needed to drop a
    // stale list.
    InitObjNeeded();
    auto* go = platform::GameObject::Create("TimerObject");
    auto* hook = go->AddComponent<TimerUpdateHook>();
    auto record = std::make_shared<FunctionTimer>();
    record->action = std::move(action);
    record->image = image;
    if (image) image->set_fillAmount(0);
    record->timer = record->totalTime = delay;
    record->timerName = std::move(name);
    record->obj = go;
    hook->onUpdate = [record] { record->UpdateImage(); };
    activeTimerList.push_back(record);
    return record;
}

void FunctionTimer::Update() {
    if (isDestroySelf) return;
    timer -= platform::Time::deltaTime;
    if (timer < 0) Fire(false);
}

void FunctionTimer::UpdateImage() {
    if (isDestroySelf) return;
    timer -= platform::Time::deltaTime;
    if (timer < 0) {
        Fire(true);
        return;
    }
    // The fill grows by each frame's share of the delay: with a delay of 2 and frames of 0.5 it
    // gains 0.25 a frame. The timer stands at exactly 0 after four frames, so the action waits for
    // the fifth.
    platform::Image* fill = image.alive();
    if (fill && totalTime > 0) fill->set_fillAmount(fill->fillAmount() + platform::Time::deltaTime / totalTime);
}

void FunctionTimer::Fire(bool fillImage) {
    try {
        if (action) action();
    } catch (...) {
        // Without this a throwing action would leave the timer below 0 and run again on the next
        // update.
        DestroySelf();
        throw;
    }
    // The image is looked up after the action, which may have destroyed it.
    if (fillImage)
        if (platform::Image* fill = image.alive()) fill->set_fillAmount(1);
    DestroySelf();
}

void FunctionTimer::DestroySelf() {
    isDestroySelf = true;
    if (platform::GameObject* go = obj.alive()) platform::Destroy(go);
    RemoveTmer(this);
}

void FunctionTimer::RemoveTmer(const FunctionTimer* timer) {
    auto it = std::find_if(activeTimerList.begin(), activeTimerList.end(), [timer](const auto& t) { return t.get() == timer; });
    if (it != activeTimerList.end()) activeTimerList.erase(it);
}

void FunctionTimer::StopeTimer(const Name& name) {
    for (std::size_t i = 0; i < activeTimerList.size();) {
        // Two empty names compare equal, so passing no name stops the unnamed timers. The index
        // stays put after a removal because the next record has moved into this slot.
        if (activeTimerList[i]->timerName == name) {
            auto keep = activeTimerList[i];  // DestroySelf drops the list's reference
            keep->DestroySelf();
        } else {
            ++i;
        }
    }
}

}  // namespace Vostrel::Timers
