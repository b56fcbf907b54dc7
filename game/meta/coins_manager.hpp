// The reward panels' coin counter: an adapter with no balance of its own that credits the scene's
// coin wallet and fires a particle burst on the panel's counter, plus the scene object that holds
// that counter's parts.
//
// One adapter is in use at a time: the first live one takes the slot and a later copy removes its
// own object, so coins paid through `Instance()` are credited once. The burst is looked up 0.1 s
// of real time after creation and after every scene load; a missing counter or burst only costs
// the effect, never the coins.
#pragma once

#include <utility>

#include "platform/event.hpp"
#include "platform/recorders.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "platform/statics.hpp"

namespace Treasury_Systems {

class CoinsManagerHelper : public platform::Component {
public:
    platform::Ref<platform::RectTransform> coinsContainer;
    platform::Ref<platform::Text> coinText;
    platform::Ref<platform::ParticleSystem> coinBurst;
    float moveDuration = 0.5f;
    platform::Vector2 moveOffset{10, 10};

    std::pair<platform::Ref<platform::Text>, platform::Ref<platform::ParticleSystem>> GetCoinTextAndBurst() const {
        return {coinText, coinBurst};
    }
    void MoveContainer();

    void OnDisable() override;
};

class CoinsManager : public platform::Component {
public:
    // The adapter in use, or null when none lives.
    static CoinsManager* Instance() { return instance_.alive(); }

    platform::Ref<platform::Text> coinsText;
    platform::Ref<platform::ParticleSystem> coinBurst;
    int coins = 0;
    int previousCoins = 0;
    platform::RoutineId animateCoinsCoroutine = 0;

    void AddCoins(int amount);
    void RefreshCoinsDisplay();
    void StartAnimateCoinsCoroutine();
    void StopAnimateCoinsCoroutine();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ScheduleHelperLookup();
    void FindHelper();
    platform::Routine AnimateCoins();

    static inline platform::Ref<CoinsManager> instance_;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance_ = nullptr; }};
    bool inUse_ = false;
    platform::EventToken sceneLoadedToken_ = 0;
};

}  // namespace Treasury_Systems
