#include "autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/input_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/gate.hpp"
#include "platform/application.hpp"
#include "platform/physics.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui.hpp"

using namespace platform;
using Marrowind::Gate;
using Marrowind::GateTypes;

Autopilot::Autopilot(Host& host, std::uint64_t seed, double poorChoiceChance)
    : host_(host), random_(seed), poorChance_(poorChoiceChance) {}

int Autopilot::Outcome(const Gate& gate, int n) {
    switch (gate.gateType) {
        case GateTypes::Multipler: return n * gate._Count;
        case GateTypes::Addtion: return n + gate._Count;
        case GateTypes::Subtraction: return n - gate._Count;
    }
    return n;
}

void Autopilot::Reset() {
    pressed_ = false;
    boostTap_ = false;
    choices_.clear();
}

void Autopilot::Release() {
    if (pressed_ || boostTap_) host_.PointerUp(pointer_);
    pressed_ = false;
    boostTap_ = false;
}

bool Autopilot::TapBoostWhenReady() {
    if (boostTap_) {
        host_.PointerUp(pointer_);
        boostTap_ = false;
        return true;
    }
    BombUIControll* button = BombUIControll::Instance.alive();
    if (pressed_ || !button || !button->gameObject()->activeInHierarchy() || !SuperBooster::instance.alive()) return false;
    Image* ring = button->bombFiller.alive();
    auto* rect = button->GetComponent<RectTransform>();
    if (!ring || ring->fillAmount() < 1 || !rect) return false;
    const auto corners = rect->GetWorldCorners();
    pointer_ = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    if (onDecision) onDecision("autopilot: tapping the super boost");
    host_.PointerDown(pointer_);
    boostTap_ = true;
    return true;
}

Ref<Gate> Autopilot::PickGate(int levelNumber, float& lateral) {
    RefrenceManager* refs = RefrenceManager::Instance();
    SpiderController* controller = refs ? refs->spiderController.alive() : nullptr;
    if (!controller) return {};
    Transform* runner = controller->transform()->parent();
    if (!runner) runner = controller->transform();

    // The nearest row ahead whose gates still react.
    const void* nearest = nullptr;
    float nearestAhead = 1e9f;
    std::vector<Gate*> row;
    for (Gate* g : FindObjectsOfType<Gate>()) {
        if (g->_alreadyHit || g->colliders.empty()) continue;
        Collider* own = g->GetComponent<Collider>();
        if (!own || !own->enabled()) continue;
        const float ahead = runner->InverseTransformPoint(g->transform()->position()).z;
        if (ahead < 0.5f) continue;
        const void* id = g->colliders.front().get();
        if (ahead < nearestAhead - 0.01f && id != nearest) {
            nearestAhead = ahead;
            nearest = id;
        }
    }
    if (!nearest) return {};
    for (Gate* g : FindObjectsOfType<Gate>())
        if (!g->colliders.empty() && g->colliders.front().get() == nearest && !g->_alreadyHit) row.push_back(g);

    auto known = std::find_if(choices_.begin(), choices_.end(), [&](const Choice& c) { return c.row == nearest; });
    if (known == choices_.end()) {
        std::sort(row.begin(), row.end(), [&](Gate* a, Gate* b) { return Outcome(*a, levelNumber) > Outcome(*b, levelNumber); });
        std::size_t pick = 0;
        std::uniform_real_distribution<double> chance(0, 1);
        const bool poor = row.size() > 1 && chance(random_) < poorChance_;
        if (poor) pick = 1 + std::uniform_int_distribution<std::size_t>(0, row.size() - 2)(random_);
        Gate* chosen = row[pick];
        if (onDecision) {
            const std::string label = std::string(Marrowind::GatePrefix(chosen->gateType)) + std::to_string(chosen->_Count);
            onDecision("autopilot: aiming at gate " + label + " (" + std::to_string(levelNumber) + " -> " +
                       std::to_string(Outcome(*chosen, levelNumber)) + ")" + (poor ? ", a poor choice" : ""));
        }
        choices_.push_back({nearest, chosen});
        known = choices_.end() - 1;
    }
    Gate* target = known->gate.alive();
    if (!target) return {};
    lateral = runner->InverseTransformPoint(target->transform()->position()).x;
    // Keep clear of the row's nearest other gate: pass off-centre on the side away from it.
    float nearestOther = 1e9f;
    for (Gate* g : row) {
        if (g == target) continue;
        const float x = runner->InverseTransformPoint(g->transform()->position()).x;
        if (std::fabs(x - lateral) < std::fabs(nearestOther - lateral)) nearestOther = x;
    }
    if (nearestOther < 1e8f) lateral += nearestOther < lateral ? kClearance : -kClearance;
    return known->gate;
}

void Autopilot::Steer() {
    if (GameManagers::gameState != GameState::Gameplay) {
        Release();
        return;
    }
    RefrenceManager* refs = RefrenceManager::Instance();
    SpiderController* controller = refs ? refs->spiderController.alive() : nullptr;
    Marrowind::SpiderHandler* creature = refs ? refs->spiderHandler.alive() : nullptr;
    InputManager* input = FindObjectOfType<InputManager>();
    if (!controller || !creature || !input) return;
    if (TapBoostWhenReady()) return;

    float target = 0;
    PickGate(creature->currentLevelCount, target);
    target = std::clamp(target, -kLaneLimit, kLaneLimit);
    const float error = target - controller->transform()->localPosition().x;

    const float width = static_cast<float>(Screen::width);
    const float height = static_cast<float>(Screen::height);
    const float wanted = std::clamp(error * kSteerGain, -1.0f, 1.0f);
    if (!pressed_) {
        if (std::fabs(error) < 0.05f) return;
        // Put the finger down with room to drag the way it must go.
        pointer_ = {width * (wanted > 0 ? 0.2f : 0.8f), height * kPressHeight};
        host_.PointerDown(pointer_);
        pressed_ = true;
        return;
    }
    // Hold the finger ahead of the swerve anchor by the share of the screen that gives the
    // wanted axis; the anchor follows, so the finger keeps moving while the player must.
    const float goal = input->Ini_Pos.x + wanted * width;
    const float step = std::clamp(goal - pointer_.x, -kMaxPointerStep, kMaxPointerStep);
    const float next = pointer_.x + step;
    if (next < 1 || next > width - 1) {
        Release();
        return;
    }
    pointer_.x = next;
    host_.PointerMove(pointer_);
}
