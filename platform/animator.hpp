// Animation controllers as state tables, recording the latest calls made on them.
//
// An `AnimatorController` is a shared asset: a list of state names (the first is the default)
// and trigger transitions, each from one state or from any state to a target state. An
// `Animator` holds its parameters (triggers, bools, floats, ints) and its current state. A set
// trigger stays set until a transition consumes it or `ResetTrigger` clears it, as in the engine
// the game was written for; transitions are taken at once when the trigger is set (and again
// whenever the animator is enabled), in declaration order, so tests need no extra frame. A
// disabled or inactive animator keeps its triggers pending. Without a controller the calls are
// recorded and parameters stored, but no state exists (one warning per animator).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_object.hpp"

namespace platform {

struct AnimatorController {
    struct Transition {
        std::string from;  // empty: from any state
        std::string trigger;
        std::string to;
    };
    std::string name;
    std::vector<std::string> states;  // first one is the default state
    std::vector<Transition> transitions;

    // The state of that name as the controller holds it, or null.
    const std::string* FindState(std::string_view state) const;
    // A controller whose states are the given names, each reached from any state by the trigger
    // of the same name: the usual camera rig.
    static std::shared_ptr<AnimatorController> TriggerPerState(std::string name, std::vector<std::string> states);
};

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> runtimeAnimatorController;
    float speed = 1;  // playback speed; recorded, the table does not depend on it

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller)
        : runtimeAnimatorController(std::move(controller)) {}

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Jumps to the state; an unknown state is a warning and changes nothing.
    void Play(std::string_view state);

    // Empty without a controller.
    const std::string& GetCurrentState();
    bool IsInState(std::string_view state) { return !GetCurrentState().empty() && *current_ == state; }
    // The latest `kKeptCalls` calls in order: "SetTrigger Walk", "ResetTrigger Walk",
    // "SetBool Run true", "SetFloat Blend 0.5", "SetInteger Level 3", "Play Idle"; and
    // "State Walk" on each change. A copy for the reader: the record itself lives in the block
    // store and never past its largest block, so a creature made and animated in a frame asks
    // nothing of the heap, and one animated all session keeps a log of fixed size. The lines are
    // written out only here: a call keeps its verb, name and value, overwriting the oldest.
    static constexpr std::size_t kKeptCalls = 32;
    std::vector<std::string> callLog() const;
    void ClearLog() {
        log_.clear();
        names_.clear();
        oldest_ = 0;
    }

    void Awake() override;
    void OnEnable() override;

private:
    bool ready(bool warn = true);
    void evaluate();
    void enter(const std::string& state);  // one of the controller's own states
    enum class Verb : unsigned char { State, SetTrigger, ResetTrigger, SetBool, SetFloat, SetInteger, Play };
    // A call's name lives beside it in `names_`; both stay within the store's largest block.
    struct Call {
        Verb verb = Verb::State;
        bool flag = false;
        union {
            int integer = 0;
            float number;
        };
    };
    Call& record(Verb verb, std::string_view name);

    template <class V>
    using Parameters = std::map<block_store::String, V, std::less<>, block_store::Allocator<std::pair<const block_store::String, V>>>;
    template <class V>
    static V& Slot(Parameters<V>& in, std::string_view name);

    Parameters<bool> triggers_;
    Parameters<bool> bools_;
    Parameters<float> floats_;
    Parameters<int> ints_;
    const std::string* current_ = nullptr;  // one of the entered controller's states
    std::shared_ptr<const AnimatorController> enteredWith_;  // held, so a new one never shares its address
    // A ring once full: `oldest_` is where the next call goes.
    block_store::Vector<Call> log_;
    block_store::Vector<block_store::String> names_;
    std::size_t oldest_ = 0;
    bool warned_ = false;
};

}  // namespace platform
