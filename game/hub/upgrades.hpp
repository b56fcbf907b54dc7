// An animal cage's upgrade stand: a button that sells the next fence stage.
//
// A purchase tests the wallet against the price of the stand's level, takes the price from
// the wallet, and only then raises the level (kept under `itemName` + "Level") and tells its
// cage; too few coins change nothing, and a maxed stand (level at the length of `price`) reads
// "Maxed" with its button off. Prices read "$100", "$250", "$1.5K". The stand's display opens
// while the player stands at it and closes when it leaves.
//
// The free upgrade step (`OnPlayerEnter`) has no caller of its own: it raises levels priced 0 or
// less, once every 3 s of game time, while the player does not touch the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/event.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

class Upgrades : public platform::Component {
public:
    static constexpr float kRearmSeconds = 3.0f;
    static constexpr const char* kLevelKey = "Level";
    static constexpr const char* kRemainingPriceKey = "RemainingPrice";

    // Raised after each level-up of any stand, once its display is refreshed.
    static inline platform::Event<Upgrades*> OnStandUpgraded{platform::Lifetime::Scene};

    std::string itemName;  // the key prefix of the stand's entries; unique per stand
    int level = 0;
    std::vector<int> price;
    platform::Ref<platform::GameObject> canvas;  // carries the "Open" and "Close" tweens
    platform::Ref<platform::Button> upgradeButton;
    platform::Ref<platform::Text> priceText;
    platform::Ref<platform::ParticleSystem> upgradeParticle;  // optional
    platform::SceneEvent<> OnFirstUpgradeComplete;
    bool canUpgrade = true;
    // Raised after each level-up; the cage listens.
    platform::Event<> OnUpgrade;

    bool Maxed() const { return level >= static_cast<int>(price.size()); }
    int TotalPrice() const;
    int RemainingPrice() const;
    // The text a price shows: "$" and the number below 1000, else thousands with one decimal and "K".
    static std::string PriceLabel(int value);

    void OnClickUpgrade();
    void OnPlayerEnter();

    void Awake() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

private:
    void Refresh();
    void SetButtonOn(bool on);
    void LevelUp();
    platform::Routine Rearm();
};
