// Base of the run's level-bearing creatures (track creatures and end-point creatures).
#pragma once

#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_level.hpp"
#include "platform/animator.hpp"
#include "platform/physics.hpp"
#include "platform/scene_object.hpp"

class SpiderBase : public platform::Component {
public:
    platform::Ref<platform::GameObject> _visual;
    platform::Ref<HealthUIHandler> _levelCanvas;
    platform::Ref<platform::Collider> _collider;
    platform::Ref<platform::Animator> _animator;
    SpiderLevel _level = SpiderLevel1;
    bool canJumpLeft = false;

    SpiderLevel Level() const { return _level; }

    // Faces the badge and shows the creature's level number on it.
    void InitializeCanvas();
    // Set-up helpers that fill the references from the creature's own hierarchy.
    void LoadVisual();
    void LoadUIHandler();
    void LoadAniimator();
    void LoadCollider();
};
