/*
 * Fills a creature's references from its own hierarchy and sets up its badge; a failed search
 * leaves the earlier reference in place.
 */
#include "game/gameplay/player/spider_base.hpp"

using namespace platform;

void SpiderBase::InitializeCanvas() {
    if (HealthUIHandler* badge = _levelCanvas.alive()) {
        badge->CheckDirection();
        // Levels are stored from 0 but displayed from 1, so level 0 shows as 1.
        badge->SetLevel(static_cast<int>(_level) + 1);
    }
}

void SpiderBase::LoadVisual() {
    if (transform()->childCount() > 0) _visual = transform()->GetChild(0)->gameObject();
}

void SpiderBase::LoadUIHandler() {
    if (auto* badge = GetComponentInChildren<HealthUIHandler>()) _levelCanvas = badge;
}

void SpiderBase::LoadAniimator() {
    if (auto* a = GetComponentInChildren<Animator>()) _animator = a;
}

void SpiderBase::LoadCollider() {
    if (auto* c = GetComponent<Collider>()) _collider = c;
}
