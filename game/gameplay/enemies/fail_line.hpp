// The fail line of a wave level: a walking enemy that reaches it is removed (counted like any
// kill) and fails the run. The failure is raised only from a running level, so an enemy that
// arrives after the level was won, or while the run has already failed, changes nothing more.
#pragma once

#include "platform/physics.hpp"
#include "platform/scene_object.hpp"

// Raises `Fail` unless the run is no longer on; true when it raised.
bool RaiseLevelFail();

class Fail : public platform::Component {
public:
    void OnTriggerEnter(platform::Collider* other) override;
};
