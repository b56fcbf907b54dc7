// What a bullet or a hit can damage: the player's run controller, the walking enemies and the
// end boss implement it.
#pragma once

#include "platform/math.hpp"

namespace TARNWICK::HealthSystem {

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual bool IsDestroyed() const = 0;
    virtual void SetIsDestroyed(bool value) = 0;
    virtual void Damage(float damageAmount, platform::Vector3 hitPoint) = 0;
    virtual void DestroyObject() = 0;
};

}  // namespace TARNWICK::HealthSystem
