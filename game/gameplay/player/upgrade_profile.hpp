// Upgrade profiles: components that each own one upgradable value of the player and apply it.
//
// Both kinds keep their index in the preference store under keys built from their object's
// name, and follow the stored-once rule: the first start ever stores the index configured in
// the scene and sets a synced flag; every later start reads the stored index back. A stored
// index is only ever used through a clamped look-up, so a damaged entry cannot read outside a
// table.
#pragma once

#include <memory>
#include <string>

#include "game/gameplay/player/speed_data_sheet.hpp"
#include "game/gameplay/player/spider_level.hpp"
#include "platform/recorders.hpp"
#include "platform/scene_object.hpp"

class UpgradeProfile : public platform::Component {
public:
    virtual void UpgradeThisProfile(int /*SpeedIndex*/) {}
};

namespace Marrowind {

class CharacterUpgrade : public UpgradeProfile {
public:
    int currIndexCount = 0;  // scene setting until the first start stores it
    SpiderLevel spiderLevel = SpiderLevel1;
    bool isTesting = false;
    SpiderLevel testSpiderLevel = SpiderLevel1;
    bool canPlay = false;

    std::string SyncedKey() const { return gameObject()->name() + "grabSpeedData"; }
    std::string CountKey() const { return gameObject()->name() + "CharcterUpGradeCount"; }
    int DataSynced() const;
    void set_DataSynced(int value);
    int CharcterUpGradeCount() const;
    void set_CharcterUpGradeCount(int value);

    void InitData();
    void SaveDataToPrefs();
    void LoadDataFromPrefs();

    void UpgradeThisProfile(int level) override;
    void Start() override;
};

class MoveSpeedUpgrade : public UpgradeProfile {
public:
    int currIndexCount = 0;  // scene setting until the first start stores it
    std::shared_ptr<const SpeedDataSheet> moveSpeedSheet;
    platform::Ref<platform::ParticleSystem> speedUpgrade;  // optional
    float currentSpeed = 0;

    std::string SyncedKey() const { return gameObject()->name() + "moveSpeedData"; }
    std::string CountKey() const { return gameObject()->name() + "moveSpeed"; }
    int DataSynced() const;
    void set_DataSynced(int value);
    int MoveSpeedCount() const;
    void set_MoveSpeedCount(int value);

    void InitData();
    void SaveDataToPrefs();
    void LoadDataFromPrefs();

    void UpgradeThisProfile(int index) override;
    void OnGameStart();
    void Awake() override;
};

}  // namespace Marrowind
