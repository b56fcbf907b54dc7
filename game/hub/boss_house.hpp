// The hub's houses and the manager that points the boss arrow.
//
// `BossHouse` is cleared for good once its boss is eaten: the preference entry "HouseStatus"
// followed by the house object's name holds 1 from then on, so a later visit (or a restart of
// the app) finds it cleared, its uncleared content hidden and the player's flag up. Setting the
// flags shows the confetti for 5 s of real time.
//
// `HouseManager` keeps the hub's bosses in their configured order and, at the hub entry and
// after every reset of the arrow, points the arrow 2 s later at the first boss the player may
// eat whose house still stands uncleared. The choice is checked again when the 2 s are up, so a
// boss eaten (or a house cleared) during the wait is never pointed at.
#pragma once

#include <string>
#include <vector>

#include "platform/object.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"

namespace Marrowind {

class AreaBoss;
class ArrowIndicator3D;

class BossHouse : public platform::Component {
public:
    static constexpr float kConfettiSeconds = 5.0f;  // real time
    static constexpr const char* kStatusKey = "HouseStatus";

    platform::Ref<platform::GameObject> houseData;
    platform::Ref<platform::GameObject> enemyFlag;   // optional
    platform::Ref<platform::GameObject> playerFlag;  // optional
    platform::Ref<platform::GameObject> conffeti;
    bool isClear = false;

    // 0 uncleared, 1 cleared; kept under "HouseStatus" + the house object's name.
    int HouseStatus() const;
    void SetHouseStatus(int value);

    void flagToggel(bool cleared);
    void UpdateStatus();
    void SetHouseProgress(bool shown);

    void Awake() override;
};

class HouseManager : public platform::Component {
public:
    static constexpr float kPointDelay = 2.0f;

    // The hub's manager: the first one made; a later one only once the recorded one is gone.
    static inline platform::Ref<HouseManager> instance;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance = nullptr; }};

    std::vector<platform::Ref<AreaBoss>> areaBosses;
    platform::Ref<ArrowIndicator3D> arrowIndicator;

    void CheckBossLevel();
    void RemoveArea(AreaBoss* boss);
    // The first boss of the list that the player may eat and whose house is uncleared.
    AreaBoss* FirstEdibleBoss() const;

    void Awake() override;

private:
    bool Qualifies(const AreaBoss* boss) const;
    platform::Routine PointArrow(platform::Ref<AreaBoss> chosen);
};

}  // namespace Marrowind
