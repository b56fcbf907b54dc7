// Scene switching after a won level: the bonus-scene rule, the race counter and the loads by
// build index.
//
// Every switch is an asynchronous load that replaces the current scene, with a medium vibration.
// While a load this switcher started is under way every further request is ignored (with a log
// line), so a double tap, an ad callback that lands during a load or a second claim neither loads
// a second scene nor counts "BounceLevel" twice; the claim routing then leaves the player where
// it stands. The race counter "BounceLevel" counts loads of a main level (a retry too) and
// saturates; it restarts at 0 when the race is chosen.
//
// The privacy page opens only a configured web address (http or https with a host and no blanks
// or control characters); anything else is refused with an error line and nothing opens.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene_object.hpp"
#include "platform/world.hpp"

class SceneHandler : public platform::Component {
public:
    static constexpr const char* kBounceLevelKey = "BounceLevel";
    static constexpr int kMainLevelIndex = 1;
    static constexpr int kShootingLevelIndex = 2;
    static constexpr int kRaceLevelIndex = 3;

    // A skin was unlocked in this scene: the claim loads the shooting level.
    bool updateScene = false;
    // The race counter value from which the claim loads the race.
    int raceLevelOffSet = 3;
    // The privacy page's address (configuration).
    std::string privacyPolicyUrl;

    static int BounceLevel();
    static void SetBounceLevel(int value);

    void ReloadSceneThroughIndex(int index);
    // The bonus-scene rule after a claimed main-level win; loads nothing when the player walks
    // on into the hub.
    void ReloadScene();
    void UpdateSceneStatus() { updateScene = true; }
    void CheckPolicy();

    // A load started here has not yet replaced the scene.
    bool IsLoading() const { return load_ && !load_->isDone; }

    // Whether `url` is an address the privacy page may open.
    static bool IsWebAddress(std::string_view url);

    void Awake() override;

private:
    void MarkPlayerInBonusLoad();

    std::shared_ptr<platform::AsyncOperation> load_;
};
