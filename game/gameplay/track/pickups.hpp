// Pickups and hurdles on the track: food that pays coins, diamonds for the diamond wallet, and
// hurdles that end the run unless the shield is on.
//
// Each acts on a trigger contact that carries the player's creature. Food is gone once collected
// (pulled in first when the magnet is on); a diamond keeps its trigger, so every touch pays; a
// hurdle fails the run once and never again, so a revived player passes it.
#pragma once

#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class SpiderHandler;

class Food : public platform::Component {
public:
    static constexpr float kMagnetJumpPower = 3.0f;
    static constexpr float kMagnetJumpSeconds = 0.3f;

    int cashAmount = 1;
    platform::Ref<SpiderHandler> spiderHandler;  // the creature of the last contact

    void OnTriggerEnter(platform::Collider* other) override;
    void Collect();

private:
    bool pulled_ = false;  // the magnet's jump is under way; a second contact must not pay twice
};

class Diamond : public platform::Component {
public:
    platform::Ref<platform::GameObject> visual;
    platform::Ref<SpiderHandler> spiderHandler;

    void OnTriggerEnter(platform::Collider* other) override;
};

class SpiderHurdle : public platform::Component {
public:
    bool haveJumpHurdle = false;
    bool isShield = false;
    bool isSpiderDead = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    void ShieldOn() { isShield = true; }
    void ShieldOff() { isShield = false; }
};

}  // namespace Marrowind
