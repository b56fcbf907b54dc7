// Tweens: values eased over time, bound to the simulated clock and to their target's handle.
//
// Guarantees:
// - A tween whose target (or the object it writes) is destroyed, or due for destruction, dies
//   quietly before its next write: no further writes and no callbacks. Setter lambdas may
//   therefore capture the target by raw pointer.
// - `Tween` and `Sequence` are small handles (slot + serial). Once the tween is killed the
//   serial no longer matches and every call on the handle is a no-op; reading returns defaults.
// - Clocks: Normal tweens advance in the Tweens phase and Late ones at the end of the frame, by
//   the frame's `Time::deltaTime` (game time, the default) or `Time::unscaledDeltaTime` when
//   they ignore the time scale. Fixed tweens advance in every fixed step by `fixedDeltaTime`
//   (or its real-time equivalent, fixedDeltaTime / timeScale, when they ignore the time scale;
//   the engine runs no fixed step while the time scale is 0, so they wait then).
// - Start values are read when a tween starts (after its delay), not when it is made; a restart
//   goes back to those first start values.
// - Callbacks may kill, make or restart any tween, including their own. Tweens made during a
//   walk are first advanced in the next walk. Throwing callbacks are logged and skipped.
// - The default ease is `kDefaultEase` (OutQuad); sequences default to Linear. Tweens run in
//   game time unless told otherwise; delayed calls ignore the time scale unless told otherwise.
// - Steady frames allocate nothing: records live in a pooled slot table and are recycled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/ease.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

namespace platform {

class Transform;
class World;

enum class LoopType { Restart, Yoyo, Incremental };
enum class UpdateType { Normal, Late, Fixed };

class Tween {
public:
    using Callback = std::function<void()>;

    Tween() = default;

    // --- making tweens -------------------------------------------------------------------
    // Eases a value from `getter()` (read at start) to `endValue`. T: float, Vector2, Vector3,
    // Color. `target` (may be null) is the object the tween is bound to and found by.
    template <class T, class G, class S>
    static Tween To(Object* target, G&& getter, S&& setter, T endValue, float duration) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                          std::is_same_v<T, Color>,
                      "Tween::To eases float, Vector2, Vector3 or Color");
        return MakeValue<T>(target, std::function<T()>(std::forward<G>(getter)),
                            std::function<void(T)>(std::forward<S>(setter)), endValue, duration);
    }
    // A rotation eased through Euler angles (degrees). Absolute ends take the short way round
    // on each axis; relative ends turn by exactly the given angles (360 is a full spin).
    static Tween ToEuler(Object* target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                         Vector3 endEuler, float duration);
    // A virtual float: `setter` receives values from `from` to `to`.
    static Tween Float(float from, float to, float duration, std::function<void(float)> setter);
    static Tween Float(Object* owner, float from, float to, float duration, std::function<void(float)> setter);
    // Calls `fn` once after `delay` seconds; real time unless `ignoreTimeScale` is false.
    static Tween DelayedCall(float delay, Callback fn, bool ignoreTimeScale = true);
    static Tween DelayedCall(Object* owner, float delay, Callback fn, bool ignoreTimeScale = true);

    // --- options (fluent) ----------------------------------------------------------------
    Tween& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);
    Tween& SetDelay(float seconds);
    // `loops` = -1: endless (inside a sequence an endless child counts once).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value counts from the start value.
    Tween& SetRelative(bool relative = true);
    Tween& SetId(std::string id);
    Tween& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
    Tween& SetUpdate(bool ignoreTimeScale) { return SetUpdate(UpdateType::Normal, ignoreTimeScale); }
    // Killed at completion (default); otherwise it stays, complete, until restarted or killed.
    Tween& SetAutoKill(bool autoKill = true);
    // Looks the tween up by `target` from now on; the previous target still guards its writes.
    Tween& SetTarget(Object* target);
    Tween& OnStart(Callback fn);
    Tween& OnUpdate(Callback fn);
    Tween& OnComplete(Callback fn);

    // --- control (no-ops on a dead tween or one nested in a sequence) ---------------------
    void Play();
    void Pause();
    void Restart(bool includeDelay = true);
    void Rewind(bool includeDelay = true);
    void Complete();
    void Kill(bool complete = false);
    bool IsActive() const;    // alive (not killed)
    bool IsPlaying() const;   // alive, not paused and not complete
    bool IsComplete() const;
    float Elapsed(bool includeLoops = true) const;  // seconds played, delay excluded
    float Duration(bool includeLoops = true) const;  // -1 for endless loops
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

    // --- global control; each returns how many tweens it reached --------------------------
    static int Kill(const Object* target, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    // True while `target` has a live tween that is not complete (paused ones count unless
    // `onlyPlaying`).
    static bool IsTweening(const Object* target, bool onlyPlaying = false);
    static int Play(std::string_view id);
    static int Pause(std::string_view id);
    static int Restart(std::string_view id);
    static int Rewind(std::string_view id);
    static int Restart(const Object* target, std::string_view id);  // empty id: every tween of target
    // A literal id would otherwise pick the members above through a pointer-to-bool conversion.
    static int Kill(const char* id, bool complete = false) { return Kill(std::string_view(id), complete); }
    static int Play(const char* id) { return Play(std::string_view(id)); }
    static int Pause(const char* id) { return Pause(std::string_view(id)); }
    static int Restart(const char* id) { return Restart(std::string_view(id)); }
    static int Rewind(const char* id) { return Rewind(std::string_view(id)); }
    static int TotalActive();

    std::uint32_t slot() const { return slot_; }
    std::uint32_t serial() const { return serial_; }
    bool operator==(const Tween& o) const { return slot_ == o.slot_ && serial_ == o.serial_; }

protected:
    friend class TweenSystem;
    Tween(std::uint32_t slot, std::uint32_t serial) : slot_(slot), serial_(serial) {}
    template <class T>
    static Tween MakeValue(Object* target, std::function<T()> getter, std::function<void(T)> setter, T end,
                           float duration);

    std::uint32_t slot_ = 0;
    std::uint32_t serial_ = 0;  // 0: never a live tween
};

// A timeline of tweens and callbacks played as one tween. Children are driven by the sequence
// (their own clock, id and control are ignored); a killed child is skipped.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();
    // After everything so far.
    Sequence& Append(Tween t);
    // At the start of the item appended or joined last.
    Sequence& Join(Tween t);
    Sequence& Insert(float atSeconds, Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback fn);
    Sequence& InsertCallback(float atSeconds, Callback fn);

private:
    friend class TweenSystem;
    Sequence(std::uint32_t slot, std::uint32_t serial) : Tween(slot, serial) {}
};

// --- Transform shortcuts (target: the transform) ----------------------------------------
Tween DOMove(Transform* t, Vector3 endValue, float duration);
Tween DOLocalMove(Transform* t, Vector3 endValue, float duration);
Tween DOMoveX(Transform* t, float endValue, float duration);
Tween DOMoveY(Transform* t, float endValue, float duration);
Tween DOMoveZ(Transform* t, float endValue, float duration);
Tween DOLocalMoveX(Transform* t, float endValue, float duration);
Tween DOLocalMoveY(Transform* t, float endValue, float duration);
Tween DOLocalMoveZ(Transform* t, float endValue, float duration);
// `numJumps` arcs of `jumpPower` height above the straight line from start to end.
Tween DOJump(Transform* t, Vector3 endValue, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Transform* t, Vector3 endValue, float jumpPower, int numJumps, float duration);
Tween DOScale(Transform* t, float endValue, float duration);
Tween DOScale(Transform* t, Vector3 endValue, float duration);
Tween DOScaleX(Transform* t, float endValue, float duration);
Tween DOScaleY(Transform* t, float endValue, float duration);
Tween DOScaleZ(Transform* t, float endValue, float duration);
// Shakes the local scale by up to `punch` around its start, `vibrato` half-swings, and back to
// the start. `elasticity` 0..1 scales the swings below the start (0: never below).
Tween DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DORotate(Transform* t, Vector3 endEuler, float duration);
Tween DOLocalRotate(Transform* t, Vector3 endEuler, float duration);

// --- engine side ------------------------------------------------------------------------
namespace detail {
struct TweenRecord;
class TweenDriver;
}  // namespace detail

// Per-world owner of every tween. Reached through World::GetSystem; game code uses `Tween`.
class TweenSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The current world's system (made on first use), or null without a world.
    static TweenSystem* Get();
    static TweenSystem* Find();

    Tween Make(Object* target, std::unique_ptr<detail::TweenDriver> driver, float duration);
    detail::TweenRecord* Resolve(std::uint32_t slot, std::uint32_t serial) const;

    void Advance(UpdateType type);
    void Kill(detail::TweenRecord& r, bool complete);
    void Play(detail::TweenRecord& r);
    void Pause(detail::TweenRecord& r);
    void Restart(detail::TweenRecord& r, bool includeDelay);
    void ResetToStart(detail::TweenRecord& r, bool includeDelay, bool play);
    void Rewind(detail::TweenRecord& r, bool includeDelay);
    void Complete(detail::TweenRecord& r);
    void Nest(detail::TweenRecord& parent, detail::TweenRecord& child);
    void AddToSequence(detail::TweenRecord& seq, detail::TweenRecord* child, double at, std::function<void()> fn);
    // Moves a nested child to `localSeconds` of its own timeline (delay included).
    void DriveChild(detail::TweenRecord& child, double localSeconds);
    void ResetChild(detail::TweenRecord& child);

    // Runs `op` on every live record that matched when the call began; returns how many.
    int ActOn(const std::function<bool(const detail::TweenRecord&)>& match,
              const std::function<void(detail::TweenRecord&)>& op);
    bool AnyWhere(const std::function<bool(const detail::TweenRecord&)>& match) const;
    int ActiveCount() const;

    // Records freed only when no callback can still be on the stack.
    struct Scope {
        explicit Scope(TweenSystem& s) : s_(s) { ++s_.depth_; }
        ~Scope() {
            if (--s_.depth_ == 0) s_.collect();
        }
        TweenSystem& s_;
    };

private:
    struct ActiveEntry {
        detail::TweenRecord* record;
        std::uint64_t ticket;  // matches the record's while this entry is its live listing
    };
    void list(detail::TweenRecord& r);
    // Puts a parked record back on its list once it plays again.
    void wake(detail::TweenRecord& r);
    void rewindWrite(detail::TweenRecord& r);
    void completeNow(detail::TweenRecord& r);
    void applyLoop(detail::TweenRecord& r, long loop, double local);
    friend class Tween;
    void advanceOne(detail::TweenRecord& r, float dt);
    void gotoPosition(detail::TweenRecord& r, double position, bool callbacks);
    void startup(detail::TweenRecord& r);
    void killQuiet(detail::TweenRecord& r);
    bool targetAlive(const detail::TweenRecord& r) const;
    void collect();

    std::vector<std::unique_ptr<detail::TweenRecord>> slots_;  // slot 0 unused
    std::vector<std::uint32_t> freeSlots_;
    std::vector<detail::TweenRecord*> graveyard_;
    std::vector<detail::TweenRecord*> collecting_;  // the graveyard being cleared, kept between collects
    std::vector<ActiveEntry> active_[3];  // each in the order of its tickets
    // The walk under way, so a record woken inside it takes its turn as it would have.
    const std::vector<ActiveEntry>* walking_ = nullptr;
    std::size_t walkAt_ = 0, walkEnd_ = 0;
    int depth_ = 0;
};

}  // namespace platform
