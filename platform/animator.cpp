#include "platform/animator.hpp"

#include "platform/format.hpp"
#include "platform/log.hpp"

namespace platform {

bool AnimatorController::HasState(std::string_view state) const {
    for (const auto& s : states)
        if (s == state) return true;
    return false;
}

std::shared_ptr<AnimatorController> AnimatorController::TriggerPerState(std::string name, std::vector<std::string> states) {
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    for (const auto& s : states) c->transitions.push_back({"", s, s});
    c->states = std::move(states);
    return c;
}

// Enters the controller's default state the first time a controller is seen, or when the
// controller was swapped for another one.
bool Animator::ready(bool warn) {
    const AnimatorController* c = runtimeAnimatorController.get();
    if (!c) {
        if (warn && !warned_) {
            warned_ = true;
            Debug::LogWarning("Animator on '" + (gameObject() ? gameObject()->name() : std::string()) +
                              "' is not playing an AnimatorController");
        }
        current_.clear();
        enteredWith_.reset();
        return false;
    }
    if (enteredWith_.get() != c) {
        enteredWith_ = runtimeAnimatorController;
        current_.clear();
        if (!c->states.empty()) enter(c->states.front());
    }
    return true;
}

void Animator::enter(const std::string& state) {
    current_ = state;
    log_.push_back("State " + state);
}

void Animator::evaluate() {
    if (!isActiveAndEnabled() || !ready()) return;
    const AnimatorController& c = *runtimeAnimatorController;
    // Each trigger is consumed by the transition it takes, so the chain ends within the number
    // of set triggers; the bound only guards against a malformed table.
    for (std::size_t guard = 0; guard <= c.transitions.size(); ++guard) {
        const AnimatorController::Transition* taken = nullptr;
        for (const auto& t : c.transitions) {
            if (!t.from.empty() && t.from != current_) continue;
            auto it = triggers_.find(t.trigger);
            if (it == triggers_.end() || !it->second) continue;
            if (!c.HasState(t.to)) continue;
            taken = &t;
            break;
        }
        if (!taken) return;
        triggers_[taken->trigger] = false;
        enter(taken->to);
    }
}

void Animator::SetTrigger(std::string_view name) {
    log_.push_back("SetTrigger " + std::string(name));
    triggers_[std::string(name)] = true;
    evaluate();
}

void Animator::ResetTrigger(std::string_view name) {
    log_.push_back("ResetTrigger " + std::string(name));
    triggers_[std::string(name)] = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    log_.push_back("SetBool " + std::string(name) + (value ? " true" : " false"));
    bools_[std::string(name)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::SetFloat(std::string_view name, float value) {
    log_.push_back("SetFloat " + std::string(name) + " " + FormatFixed(value, 2));
    floats_[std::string(name)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetInteger(std::string_view name, int value) {
    log_.push_back("SetInteger " + std::string(name) + " " + std::to_string(value));
    ints_[std::string(name)] = value;
}

int Animator::GetInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::Play(std::string_view state) {
    log_.push_back("Play " + std::string(state));
    if (!ready()) return;
    if (!runtimeAnimatorController->HasState(state)) {
        Debug::LogWarning("Animator.Play: state '" + std::string(state) + "' could not be found");
        return;
    }
    enter(std::string(state));
}

const std::string& Animator::GetCurrentState() {
    ready(false);
    return current_;
}

void Animator::Awake() {
    if (runtimeAnimatorController) ready();
}

void Animator::OnEnable() { evaluate(); }

}  // namespace platform
