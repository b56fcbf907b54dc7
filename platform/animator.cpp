/*
 * Runs a state machine driven by named triggers and keeps a bounded log of the calls made on it.
 * Setters log the call and store the value; SetTrigger and OnEnable then follow transitions until
 * none applies. Before a state is entered or read, ready() makes sure the current controller's
 * default state has been entered. current_ points into the controller's own list of states, so
 * that list must not change while an animator is using it.
 */
#include "platform/animator.hpp"

#include "platform/format.hpp"
#include "platform/log.hpp"

namespace platform {

// Exact match, first hit wins. The pointer refers to the element in states, which lets enter()
// keep it without a copy.
const std::string* AnimatorController::FindState(std::string_view state) const {
    for (const auto& s : states)
        if (s == state) return &s;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::TriggerPerState(std::string name, std::vector<std::string> states) {
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    // An empty source state matches from anywhere, so with states Idle and Run, setting trigger
    // "Run" enters Run whatever the current state. This loop must finish before states is moved
    // from below.
    for (const auto& s : states) c->transitions.push_back({"", s, s});
    c->states = std::move(states);
    return c;
}

// Enters the controller's default state the first time a controller is seen, or when the
// controller was swapped for another one.
bool Animator::ready(bool warn) {
    const AnimatorController* c = runtimeAnimatorController.get();
    if (!c) {
        // Warns once per animator, however many calls arrive without a controller.
        if (warn && !warned_) {
            warned_ = true;
            Debug::LogWarning("Animator on '" + (gameObject() ? gameObject()->name() : std::string()) +
                              "' is not playing an AnimatorController");
        }
        current_ = nullptr;
        // Forgetting the controller means that assigning the same one again enters its default
        // state afresh.
        enteredWith_.reset();
        return false;
    }
    if (enteredWith_.get() != c) {
        enteredWith_ = runtimeAnimatorController;
        // The old pointer belongs to the previous controller's list. It stays null if the new one
        // has no states; parameters already set carry over.
        current_ = nullptr;
        if (!c->states.empty()) enter(c->states.front());
    }
    return true;
}

void Animator::enter(const std::string& state) {
    current_ = &state;
    record(Verb::State, state);
}

// The slot of the oldest call is written over once the log is full: its name keeps its room.
Animator::Call& Animator::record(Verb verb, std::string_view name) {
    // oldest_ moves only once the log is full. With room for 4 calls, the fifth overwrites slot 0
    // and oldest_ becomes 1.
    std::size_t at = oldest_;
    if (log_.size() < kKeptCalls) {
        if (log_.capacity() == 0) {
            log_.reserve(kKeptCalls);
            names_.reserve(kKeptCalls);
        }
        at = log_.size();
        log_.emplace_back();
        names_.emplace_back();
    } else {
        oldest_ = (oldest_ + 1) % kKeptCalls;
    }
    names_[at].assign(name);
    Call& call = log_[at];
    // Clears the values a reused slot held; the caller fills in its own through the returned
    // reference.
    call = Call{};
    call.verb = verb;
    return call;
}

std::vector<std::string> Animator::callLog() const {
    std::vector<std::string> out;
    out.reserve(log_.size());
    for (std::size_t i = 0; i < log_.size(); ++i) {
        // Reads from oldest to newest: with 4 full slots and oldest_ at 1, the order is 1, 2, 3,
        // 0. While the log is filling, oldest_ is 0.
        const std::size_t at = (oldest_ + i) % log_.size();
        const Call& call = log_[at];
        std::string line;
        switch (call.verb) {
            case Verb::State: line = "State"; break;
            case Verb::SetTrigger: line = "SetTrigger"; break;
            case Verb::ResetTrigger: line = "ResetTrigger"; break;
            case Verb::SetBool: line = "SetBool"; break;
            case Verb::SetFloat: line = "SetFloat"; break;
            case Verb::SetInteger: line = "SetInteger"; break;
            case Verb::Play: line = "Play"; break;
        }
        line.append(1, ' ').append(names_[at]);
        switch (call.verb) {
            case Verb::SetBool: line.append(call.flag ? " true" : " false"); break;
            case Verb::SetFloat: line.append(1, ' ').append(FormatFixed(call.number, 2)); break;
            case Verb::SetInteger: line.append(1, ' ').append(std::to_string(call.integer)); break;
            default: break;
        }
        out.push_back(std::move(line));
    }
    return out;
}

// The parameter of that name, made on first use; the name is copied only then.
template <class V>
V& Animator::Slot(Parameters<V>& in, std::string_view name) {
    auto it = in.find(name);
    if (it == in.end()) it = in.emplace(block_store::String(name), V{}).first;
    return it->second;
}

void Animator::evaluate() {
    // While disabled, a set trigger simply stays set, and OnEnable's call takes it up later.
    if (!isActiveAndEnabled() || !ready()) return;
    const AnimatorController& c = *runtimeAnimatorController;
    // Each trigger is consumed by the transition it takes, so the chain ends within the number
    // of set triggers; the bound only guards against a malformed table.
    for (std::size_t guard = 0; guard <= c.transitions.size(); ++guard) {
        // One pass takes the first usable transition in table order. In state A, with the triggers
        // for A to B and B to C both set, two passes end in C with both cleared.
        bool* trigger = nullptr;
        const std::string* to = nullptr;
        for (const auto& t : c.transitions) {
            if (!t.from.empty() && (!current_ || t.from != *current_)) continue;
            auto it = triggers_.find(std::string_view(t.trigger));
            if (it == triggers_.end() || !it->second) continue;
            // A transition to an unknown state is passed over and leaves its trigger set.
            if (!(to = c.FindState(t.to))) continue;
            trigger = &it->second;
            break;
        }
        if (!to) return;
        *trigger = false;
        enter(*to);
    }
}

void Animator::SetTrigger(std::string_view name) {
    // Logged before evaluating, so the log shows the trigger ahead of the states it leads to.
    record(Verb::SetTrigger, name);
    Slot(triggers_, name) = true;
    evaluate();
}

void Animator::ResetTrigger(std::string_view name) {
    record(Verb::ResetTrigger, name);
    // Clearing a trigger cannot open a transition, so nothing is evaluated.
    Slot(triggers_, name) = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    record(Verb::SetBool, name).flag = value;
    // Transitions test triggers only, so bools, floats and integers are just kept for reading
    // back.
    Slot(bools_, name) = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::SetFloat(std::string_view name, float value) {
    record(Verb::SetFloat, name).number = value;
    Slot(floats_, name) = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    // A name never set reads as zero, and asking does not create it.
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetInteger(std::string_view name, int value) {
    record(Verb::SetInteger, name).integer = value;
    Slot(ints_, name) = value;
}

int Animator::GetInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::Play(std::string_view state) {
    record(Verb::Play, state);
    // Runs before the lookup, so a first Play logs the default state's entry ahead of the
    // requested one. The jump ignores the transition table and leaves triggers untouched.
    if (!ready()) return;
    const std::string* found = runtimeAnimatorController->FindState(state);
    if (!found) {
        Debug::LogWarning("Animator.Play: state '" + std::string(state) + "' could not be found");
        return;
    }
    enter(*found);
}

const std::string& Animator::GetCurrentState() {
    static const std::string none;
    // May enter the default state, so this query can add a log entry; false keeps it from warning.
    ready(false);
    return current_ ? *current_ : none;
}

void Animator::Awake() {
    // Without a controller yet, ready() is skipped so that its single warning is not spent on one
    // assigned later.
    if (runtimeAnimatorController) ready();
}

void Animator::OnEnable() { evaluate(); }

}  // namespace platform
