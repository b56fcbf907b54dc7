// Tween records, drivers and the per-world walk.
//
// A record holds the timing state; a driver turns eased progress into writes (values, jumps,
// punches, rotations, or a sequence's children). Records sit in a slot table and are reset and
// reused, never freed while a callback may be on the stack (see TweenSystem::Scope). Active
// lists hold (record, ticket) pairs; a record's ticket changes whenever it is killed, nested or
// relisted, so stale entries are simply skipped and dropped after the walk. A record that waits
// idle (paused or complete) is dropped from its list too, keeping its ticket, and put back in its
// place when it plays again, so a walk costs only what is playing.
#include "platform/tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/block_store.hpp"
#include "platform/event.hpp"
#include "platform/log.hpp"
#include "platform/scene_object.hpp"
#include "platform/time.hpp"
#include "platform/world.hpp"

namespace platform {

namespace detail {

// Turns eased progress into writes for one kind of tween. `startup` calls Startup once, after the
// delay, so start values are read then and not at creation.
class TweenDriver {
public:
    // Made and dropped with every tween: from the engine's block store, so that a game that
    // tweens all the time stops reaching the heap once it runs its most tweens at once.
    static void* operator new(std::size_t size) { return block_store::Take(size); }
    // The virtual destructor makes a delete through the base pass the derived driver's own size,
    // so the block goes back with the size it was taken with.
    static void operator delete(void* p, std::size_t size) noexcept { block_store::Give(p, size); }
    virtual ~TweenDriver() = default;
    virtual void Startup(TweenRecord&) {}
    // `p`: eased progress in the current loop; `increments`: completed loops (Incremental).
    virtual void Apply(TweenSystem&, TweenRecord&, float p, long increments) = 0;
    virtual void LoopRestart(TweenSystem&) {}
    virtual void Rewound(TweenSystem&) {}
    virtual bool IsSequence() const { return false; }
};

// The whole state of one tween. `Make` and `collect` reset it by assigning a blank record, so each
// field needs a default that suits an unused slot.
struct TweenRecord {
    // In the block store: a busy frame that needs one more tween than any before still takes
    // no heap.
    static void* operator new(std::size_t size) { return block_store::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { block_store::Give(p, size); }
    std::uint32_t slot = 0;
    // 0 while the slot is free. A handle is valid only while its serial equals this one.
    std::uint32_t serial = 0;
    // 0 means that no list entry matches: the record is free, killed or nested.
    std::uint64_t ticket = 0;
    ObjectId target;
    // The first target, kept when `SetTarget` names another: the setter may still write to that
    // object, so its death must end the tween too.
    ObjectId guard;
    std::string id;
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    float delay = 0;
    float duration = 0;
    // -1 for endless, otherwise at least 1.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    UpdateType update = UpdateType::Normal;
    bool ignoreTimeScale = false;
    bool relative = false;
    bool autoKill = true;
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool completing = false;   // inside Complete(): a Kill(complete) waits for it
    bool killAfterComplete = false;
    bool parked = false;  // idle and off its active list, which holds its place by its ticket
    TweenRecord* parent = nullptr;
    float delayElapsed = 0;
    // Seconds played over all loops, delay left out: with a duration of 2, position 5 is one
    // second into the third loop.
    double position = 0;
    Tween::Callback onStart, onUpdate, onComplete;
    // Null for a delayed call, which only waits for its duration to pass.
    std::unique_ptr<TweenDriver> driver;
};

}  // namespace detail

using detail::TweenDriver;
using detail::TweenRecord;

namespace {

constexpr double kEndless = std::numeric_limits<double>::infinity();
constexpr double kTimeSlack = 1e-6;  // float frame steps summed should still land on the end
// Counted for the whole process, so until the counter wraps, a handle kept from an earlier world
// does not match a record in the same slot of a new one.
std::uint32_t g_nextSerial = 0;
// Only rises, so a list filled at its end is sorted by ticket, which `wake` relies on.
std::uint64_t g_nextTicket = 0;

void Call(const char* where, const Tween::Callback& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (...) {
        detail::ReportCallbackError(where, std::current_exception());
    }
}

// The few arithmetic forms the drivers need, for every tweened value type.
float Add(float a, float b) { return a + b; }
float Sub(float a, float b) { return a - b; }
float Mul(float a, double s) { return static_cast<float>(a * s); }
Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
Vector2 Mul(Vector2 a, double s) { return a * static_cast<float>(s); }
Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
Vector3 Mul(Vector3 a, double s) { return a * static_cast<float>(s); }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color Mul(Color a, double s) {
    float f = static_cast<float>(s);
    return {a.r * f, a.g * f, a.b * f, a.a * f};
}

template <class T>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<T()> get, std::function<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), endGiven_(end) {}
    void Startup(TweenRecord& r) override {
        start_ = get_ ? get_() : T{};
        change_ = r.relative ? endGiven_ : Sub(endGiven_, start_);
    }
    void Apply(TweenSystem&, TweenRecord&, float p, long inc) override {
        if (set_) set_(Add(start_, Mul(change_, static_cast<double>(p) + static_cast<double>(inc))));
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T endGiven_{}, start_{}, change_{};
};

// A virtual float: the start is given, not read.
class FloatDriver final : public TweenDriver {
public:
    FloatDriver(float from, float to, std::function<void(float)> set) : from_(from), to_(to), set_(std::move(set)) {}
    void Startup(TweenRecord& r) override { change_ = r.relative ? to_ : to_ - from_; }
    void Apply(TweenSystem&, TweenRecord&, float p, long inc) override {
        if (set_) set_(from_ + change_ * (p + static_cast<float>(inc)));
    }

private:
    float from_, to_, change_ = 0;
    std::function<void(float)> set_;
};

class EulerDriver final : public TweenDriver {
public:
    EulerDriver(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Vector3 end)
        : get_(std::move(get)), set_(std::move(set)), endGiven_(end) {}
    void Startup(TweenRecord& r) override {
        start_ = get_ ? get_().eulerAngles() : Vector3{};
        // An absolute end is reached the short way round on each axis: from 350 to 10 the change
        // is +20, not -340. A relative one is taken as given, so 360 is a full turn.
        if (r.relative)
            change_ = endGiven_;
        else
            change_ = {Mathf::DeltaAngle(start_.x, endGiven_.x), Mathf::DeltaAngle(start_.y, endGiven_.y),
                       Mathf::DeltaAngle(start_.z, endGiven_.z)};
    }
    void Apply(TweenSystem&, TweenRecord&, float p, long inc) override {
        if (set_) set_(Quaternion::Euler(start_ + change_ * (p + static_cast<float>(inc))));
    }

private:
    std::function<Quaternion()> get_;
    std::function<void(Quaternion)> set_;
    Vector3 endGiven_, start_, change_;
};

// Moves on a straight line to the end and adds a hop to y on top. Both functions are called
// without a null check, so they must be set.
class JumpDriver final : public TweenDriver {
public:
    JumpDriver(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float power, int jumps)
        : get_(std::move(get)), set_(std::move(set)), endGiven_(end), power_(power), jumps_(std::max(1, jumps)) {}
    void Startup(TweenRecord& r) override {
        start_ = get_();
        change_ = r.relative ? endGiven_ : endGiven_ - start_;
    }
    void Apply(TweenSystem&, TweenRecord&, float p, long inc) override {
        Vector3 v = start_ + change_ * (p + static_cast<float>(inc));
        // Each jump rises and falls with an out-quad arc over its half of the jump.
        double u = static_cast<double>(p) * jumps_;
        // Held at 0 from p = 1 on, so an ease that overshoots does not begin another jump after
        // the landing.
        double f = p >= 1.0f ? 0.0 : u - std::floor(u);
        double half = f < 0.5 ? f * 2.0 : (1.0 - f) * 2.0;
        v.y += power_ * static_cast<float>(1.0 - (1.0 - half) * (1.0 - half));
        set_(v);
    }

private:
    std::function<Vector3()> get_;
    std::function<void(Vector3)> set_;
    Vector3 endGiven_, start_, change_;
    float power_;
    int jumps_;
};

// Swings around the start value with a sine whose height shrinks to nothing at p = 1. `vibrato_`
// is the number of half swings: with 2, p = 0.25 gives s = 0.75 and p = 0.75 gives -0.25 before
// elasticity.
class PunchDriver final : public TweenDriver {
public:
    PunchDriver(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, int vibrato,
                float elasticity)
        : get_(std::move(get)), set_(std::move(set)), punch_(punch), vibrato_(std::max(1, vibrato)),
          elasticity_(Mathf::Clamp01(elasticity)) {}
    void Startup(TweenRecord&) override { start_ = get_(); }
    void Apply(TweenSystem&, TweenRecord&, float p, long) override {
        float s = 0;
        if (p < 1.0f) {
            s = (1.0f - p) * std::sin(p * static_cast<float>(vibrato_) * Mathf::PI);
            // Elasticity scales only the swing to the far side: 0 removes it, 1 leaves it whole.
            if (s < 0) s *= elasticity_;
        }
        set_(start_ + punch_ * s);
    }

private:
    std::function<Vector3()> get_;
    std::function<void(Vector3)> set_;
    Vector3 punch_, start_;
    int vibrato_;
    float elasticity_;
};

// A position on a loop boundary shows the end of the loop just played.
void LoopAt(double pos, double dur, long& loop, double& local) {
    // `dur` must be above 0. With a length of 2, position 5 is loop 2 at 1; position 4 comes out
    // as loop 2 at 0 and is turned into loop 1 at 2. Position 0 stays at the start of loop 0.
    loop = static_cast<long>(std::floor(pos / dur));
    local = pos - static_cast<double>(loop) * dur;
    if (loop > 0 && local < kTimeSlack) {
        --loop;
        local = dur;
    }
}

// Length of all loops without the delay. An endless tween inside a sequence counts as one loop,
// since the sequence needs a finite length.
double FullDuration(const TweenRecord& r, bool nested) {
    if (r.loops < 0) return nested ? r.duration : kEndless;
    return static_cast<double>(r.duration) * std::max(1, r.loops);
}

}  // namespace

// Drives children and callbacks from one sequence time. The children keep their own eases, loops
// and delays; the sequence only tells them where to be.
class SequenceDriver final : public TweenDriver {
public:
    struct Item {
        double at;
        TweenRecord* child;  // null for a callback
        // Tells the child from a later tween that reuses its record.
        std::uint32_t childSerial;
        Tween::Callback fn;
    };
    std::vector<Item> items;
    double lastStart = 0;

    bool IsSequence() const override { return true; }
    bool childValid(const Item& it) const {
        return it.child && it.child->serial == it.childSerial && !it.child->killed;
    }
    void Apply(TweenSystem& sys, TweenRecord& r, float p, long) override {
        // Clamped because the sequence's own ease may overshoot.
        double t = std::clamp(static_cast<double>(p) * r.duration, 0.0, static_cast<double>(r.duration));
        // Going back, the items are walked in reverse, so where two children write the same
        // property the one added first writes last and its value stands.
        const bool forward = t >= last_;
        const double before = last_;
        last_ = t;
        // Items added by a callback wait for the next apply, and a callback that kills the
        // sequence ends the loop.
        const std::size_t n = items.size();
        for (std::size_t k = 0; k < n && !r.killed; ++k) {
            Item& it = items[forward ? k : n - 1 - k];
            if (!it.child) {
                // One end of the step is left out so that two steps do not both fire a callback:
                // at 1.0, a step from 0.9 to 1.0 fires it and the next step from 1.0 does not.
                // Going back, a callback at 0 does not fire, as t cannot fall below 0.
                bool crossed = forward ? (before < it.at && it.at <= t) : (t < it.at && it.at <= before);
                if (crossed && it.fn) {
                    Tween::Callback fn = it.fn;  // the callback may reset this sequence
                    Call("sequence callback", fn);
                }
            } else if (childValid(it)) {
                sys.DriveChild(*it.child, t - it.at);
            }
        }
    }
    void LoopRestart(TweenSystem& sys) override { Rewound(sys); }
    void Rewound(TweenSystem& sys) override {
        // Last child first, so that a property shared by several children ends at the start value
        // of the first.
        for (std::size_t k = items.size(); k-- > 0;)
            if (childValid(items[k])) sys.ResetChild(*items[k].child);
        last_ = -1;
    }
    void KillChildren(TweenSystem& sys) {
        for (Item& it : items)
            if (childValid(it)) sys.Kill(*it.child, false);
    }

private:
    double last_ = -1;  // sequence time of the last apply; -1 lets callbacks at 0 fire
};

// ---- system ----

TweenSystem::TweenSystem(World& world) {
    // The empty pointer here is why scans of the table start at 1.
    slots_.emplace_back();  // slot 0 is never used
    // Room for the tweens a busy level runs at once, so that the first busy frames do not grow them.
    constexpr std::size_t kRoom = 256;
    slots_.reserve(kRoom);
    freeSlots_.reserve(kRoom);
    graveyard_.reserve(kRoom);
    collecting_.reserve(kRoom);
    world.AddHook(Phase::Tweens, [this] { Advance(UpdateType::Normal); });
    world.AddHook(Phase::EndFrame, [this] { Advance(UpdateType::Late); });
    world.AddHook(Phase::Physics, [this] { Advance(UpdateType::Fixed); });
}

// Defined here because deleting the records needs the complete TweenRecord type.
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Get() {
    World* w = World::Current();
    return w ? &w->GetSystem<TweenSystem>() : nullptr;
}

TweenSystem* TweenSystem::Find() {
    World* w = World::Current();
    return w ? w->FindSystem<TweenSystem>() : nullptr;
}

// Takes a freed slot if there is one, else grows the table. Records sit behind pointers, so growth
// does not move them. A null driver is allowed, and a null target ties the tween to no object.
Tween TweenSystem::Make(Object* target, std::unique_ptr<TweenDriver> driver, float duration) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<TweenRecord>());
    }
    TweenRecord& r = *slots_[slot];
    r = TweenRecord{};
    r.slot = slot;
    // 0 means free, so it is skipped when the counter wraps.
    if (++g_nextSerial == 0) ++g_nextSerial;
    r.serial = g_nextSerial;
    if (target) r.target = target->id();
    r.duration = std::max(0.0f, duration);
    r.driver = std::move(driver);
    list(r);
    return Tween(slot, r.serial);
}

// The new ticket turns an entry left in another list stale, so nothing has to be searched and
// removed here.
void TweenSystem::list(TweenRecord& r) {
    r.parked = false;
    r.ticket = ++g_nextTicket;
    active_[static_cast<int>(r.update)].push_back({&r, r.ticket});
}

// Rejects free, killed and reused records, so a handle may outlive its tween.
TweenRecord* TweenSystem::Resolve(std::uint32_t slot, std::uint32_t serial) const {
    if (serial == 0 || slot == 0 || slot >= slots_.size()) return nullptr;
    TweenRecord* r = slots_[slot].get();
    return r->serial == serial && !r->killed ? r : nullptr;
}

// Target and guard must both live; an unset one is skipped, so a tween without either runs until
// it ends or is killed.
bool TweenSystem::targetAlive(const TweenRecord& r) const {
    for (ObjectId id : {r.target, r.guard}) {
        if (!id) continue;
        if (IsDead(ObjectRegistry::Resolve(id))) return false;
    }
    return true;
}

void TweenSystem::Advance(UpdateType type) {
    auto& list = active_[static_cast<int>(type)];
    // Nothing to walk, and nothing waits to be collected outside a scope.
    if (list.empty()) return;
    // Holds back collection until the walk and its cleanup are done, so the list's record pointers
    // stay tied to their tweens.
    Scope scope(*this);
    float gameDt, realDt;
    if (type == UpdateType::Fixed) {
        gameDt = Time::fixedDeltaTime;
        // Turns the fixed step back into real time: 0.02 at a time scale of 0.5 is 0.04. A scale
        // of 0 would divide by zero.
        realDt = Time::timeScale > 0 ? Time::fixedDeltaTime / Time::timeScale : Time::fixedDeltaTime;
    } else {
        gameDt = Time::deltaTime;
        realDt = Time::unscaledDeltaTime;
    }
    walking_ = &list;
    // The end is taken before the walk, so tweens made by callbacks start with the next one.
    // Indexes are used, and the entry is copied, because such a tween may make the vector
    // reallocate.
    for (walkAt_ = 0, walkEnd_ = list.size(); walkAt_ < walkEnd_; ++walkAt_) {
        ActiveEntry e = list[walkAt_];
        if (e.record->ticket != e.ticket || e.record->killed) continue;
        advanceOne(*e.record, e.record->ignoreTimeScale ? realDt : gameDt);
    }
    walking_ = nullptr;
    // Drop entries of killed, nested or relisted records, and park the idle; keep the order of
    // the rest.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const ActiveEntry& e) {
                                  // The ticket is tested first: a record that was relisted or
                                  // reused belongs to another entry, and parking it from here
                                  // would mark it as off a list it is still on.
                                  TweenRecord& r = *e.record;
                                  if (r.ticket != e.ticket || r.killed) return true;
                                  if (r.playing && !r.complete) return false;
                                  r.parked = true;
                                  return true;
                              }),
               list.end());
}

// A record paused and resumed before the next cleanup still has its entry and is not parked, so
// nothing is inserted; this avoids a second entry with the same ticket.
void TweenSystem::wake(TweenRecord& r) {
    if (!r.parked || r.killed || r.parent || !r.playing || r.complete) return;
    r.parked = false;
    auto& list = active_[static_cast<int>(r.update)];
    const auto at = std::lower_bound(list.begin(), list.end(), r.ticket,
                                     [](const ActiveEntry& e, std::uint64_t ticket) { return e.ticket < ticket; });
    const auto index = static_cast<std::size_t>(at - list.begin());
    list.insert(at, {&r, r.ticket});
    // Woken in a walk of its list: it is reached this walk if its place lies ahead, as when it
    // was never taken off.
    if (walking_ == &list) {
        ++walkEnd_;
        // An insertion at or before the current index pushes the current entry one up. At index 3
        // of 10, inserting at 1 makes it 4 of 11, so no tween is stepped twice; inserting at 6
        // leaves 3 of 11.
        if (index <= walkAt_) ++walkAt_;
    }
}

// One step: dead target, delay, startup, then movement. The target is looked up before anything of
// the tween is called, so a dead object ends it without callbacks.
void TweenSystem::advanceOne(TweenRecord& r, float dt) {
    if (!r.playing || r.complete) return;
    if (!targetAlive(r)) {
        killQuiet(r);
        return;
    }
    // What is left of the step after the delay goes into the motion: a delay of 0.5 with 0.49
    // elapsed and a step of 0.02 leaves 0.01. The bound of 0 covers a delay that ended within the
    // slack.
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed + kTimeSlack < r.delay) return;
        dt = std::max(0.0f, r.delayElapsed - r.delay);
        r.delayElapsed = r.delay;
    }
    if (!r.started) {
        startup(r);
        if (r.killed) return;
    }
    gotoPosition(r, r.position + dt, true);
}

// Runs once per tween: a restart does not clear `started`, so the start values first read are kept
// and OnStart is not raised again.
void TweenSystem::startup(TweenRecord& r) {
    r.started = true;
    if (r.driver) {
        try {
            r.driver->Startup(r);
        } catch (...) {
            detail::ReportCallbackError("tween start", std::current_exception());
            killQuiet(r);
            return;
        }
    }
    Call("tween OnStart", r.onStart);
}

void TweenSystem::applyLoop(TweenRecord& r, long loop, double local) {
    if (!r.driver) return;
    const bool backwards = r.loopType == LoopType::Yoyo && (loop % 2) == 1;
    // In odd Yoyo loops the time is mirrored before the ease: with a duration of 2, local 0.5
    // becomes 1.5, so the way back retraces the way out.
    double e = backwards ? r.duration - local : local;
    float p = Evaluate(r.ease, static_cast<float>(e), r.duration, r.overshoot, r.period);
    long inc = r.loopType == LoopType::Incremental ? loop : 0;
    try {
        r.driver->Apply(*this, r, p, inc);
    } catch (...) {
        detail::ReportCallbackError("tween update", std::current_exception());
    }
}

void TweenSystem::gotoPosition(TweenRecord& r, double pos, bool callbacks) {
    const bool nested = r.parent != nullptr;
    const double full = FullDuration(r, nested);
    const bool reached = full != kEndless && pos + kTimeSlack >= full;
    if (reached) pos = full;
    if (pos < 0) pos = 0;
    const double dur = r.duration;
    long prevLoop = 0;
    long loop = 0;
    double local = 0;
    if (dur > 0) {
        double prevLocal;
        // The old position must be read before it is overwritten below, or a loop change would go
        // unnoticed.
        LoopAt(r.position, dur, prevLoop, prevLocal);
        LoopAt(pos, dur, loop, local);
        // At the end the last loop is named outright, as dividing could round into its neighbour:
        // three loops of 2 end at loop 2, local 2.
        if (reached) {
            loop = std::max(1, r.loops) - 1;
            local = dur;
        }
    }
    r.position = pos;
    // Only the loop just left is closed. A long step from loop 0 to loop 3 writes the end of loop
    // 0 and then the point in loop 3.
    if (dur > 0 && loop > prevLoop) {
        // Close the loop just left, so that its end is written and its callbacks fire.
        applyLoop(r, prevLoop, dur);
        if (r.killed) return;
        // A sequence resets its children for the new loop; in Yoyo they keep their state, since
        // the next loop plays them back.
        if (r.loopType != LoopType::Yoyo && r.driver) r.driver->LoopRestart(*this);
        if (r.killed) return;
    }
    applyLoop(r, loop, local);
    if (r.killed) return;
    if (callbacks) Call("tween OnUpdate", r.onUpdate);
    if (r.killed) return;
    if (!reached) {
        // A nested tween played back from its end counts as running again.
        r.complete = false;
        return;
    }
    if (r.complete) return;
    // Both flags are set before the callback, so that a Restart inside it is not overwritten.
    r.complete = true;
    if (!nested) r.playing = false;
    if (callbacks) {
        Tween::Callback fn = r.onComplete;  // the callback may restart or kill this tween
        std::uint32_t serial = r.serial;
        Call("tween OnComplete", fn);
        if (r.serial != serial || r.killed) return;
    }
    // `complete` is tested again because the callback may have restarted the tween. A nested one
    // is kept, as its sequence may play it again.
    if (!nested && r.autoKill && r.complete) killQuiet(r);
}

// Ends a tween without callbacks and takes its children along. The killed flag and ticket 0 cut
// off handles and list entries at once; the record is wiped later, by `collect`.
void TweenSystem::killQuiet(TweenRecord& r) {
    if (r.killed) return;
    r.killed = true;
    r.ticket = 0;
    if (r.driver && r.driver->IsSequence()) static_cast<SequenceDriver*>(r.driver.get())->KillChildren(*this);
    graveyard_.push_back(&r);
    if (depth_ == 0) collect();
}

void TweenSystem::collect() {
    // Dropping a record's callbacks runs their captures' destructors, which may kill tweens.
    ++depth_;
    // The raised depth stops a kill from within a destructor from starting a second collection.
    // Such a record lands in `graveyard_`, apart from the list being walked, and the loop picks it
    // up.
    while (!graveyard_.empty()) {
        collecting_.swap(graveyard_);
        for (TweenRecord* r : collecting_) {
            std::uint32_t slot = r->slot;
            *r = TweenRecord{};
            freeSlots_.push_back(slot);
        }
        collecting_.clear();
    }
    --depth_;
}

// With `complete` the tween first jumps to its end and raises OnComplete. A nested tween is just
// dropped, since its sequence decides where it stands.
void TweenSystem::Kill(TweenRecord& r, bool complete) {
    Scope scope(*this);
    if (r.killed) return;
    // Called from a callback of the completion under way: `Complete` carries out the kill when it
    // is finished.
    if (complete && r.completing) {
        r.killAfterComplete = true;
        return;
    }
    if (complete && !r.parent) {
        std::uint32_t serial = r.serial;
        Complete(r);
        if (r.serial != serial) return;
    }
    killQuiet(r);
}

void TweenSystem::Play(TweenRecord& r) {
    // A complete tween has nowhere left to go; it needs Restart.
    if (r.parent || r.complete) return;
    r.playing = true;
    wake(r);
}

void TweenSystem::Pause(TweenRecord& r) {
    if (r.parent) return;
    // The list entry stays until the next walk parks it.
    r.playing = false;
}

void TweenSystem::rewindWrite(TweenRecord& r) {
    // A tween that has not started has written nothing, so nothing is put back.
    if (!r.started || !r.driver) return;
    if (r.driver->IsSequence())
        r.driver->Rewound(*this);
    else
        applyLoop(r, 0, 0);
}

// Back to the start values; a restart then plays, a rewind stays paused.
void TweenSystem::ResetToStart(TweenRecord& r, bool includeDelay, bool play) {
    if (r.parent || r.killed) return;
    Scope scope(*this);
    if (!targetAlive(r)) {
        killQuiet(r);
        return;
    }
    rewindWrite(r);
    if (r.killed) return;
    r.position = 0;
    r.complete = false;
    // Without the delay it counts as already waited out, so motion starts with the next step.
    r.delayElapsed = includeDelay ? 0 : r.delay;
    r.playing = play;
    wake(r);
}

void TweenSystem::Restart(TweenRecord& r, bool includeDelay) { ResetToStart(r, includeDelay, true); }

void TweenSystem::Rewind(TweenRecord& r, bool includeDelay) { ResetToStart(r, includeDelay, false); }

void TweenSystem::Complete(TweenRecord& r) {
    if (r.parent || r.killed || r.complete || r.completing) return;
    Scope scope(*this);
    const std::uint32_t serial = r.serial;
    // Callbacks below may call Complete or Kill(complete) again; the flag turns the first into no
    // action and defers the second.
    r.completing = true;
    completeNow(r);
    if (r.serial != serial) return;
    r.completing = false;
    if (r.killAfterComplete && !r.killed) killQuiet(r);
}

void TweenSystem::completeNow(TweenRecord& r) {
    if (!targetAlive(r)) {
        killQuiet(r);
        return;
    }
    // Completing during the delay still needs the start values, and raises OnStart.
    if (!r.started) {
        startup(r);
        if (r.killed) return;
    }
    r.delayElapsed = r.delay;
    if (r.loops >= 0) {
        gotoPosition(r, FullDuration(r, false), true);
        return;
    }
    // Endless: finish the loop under way.
    long loop = r.duration > 0 ? static_cast<long>(std::floor(r.position / r.duration)) : 0;
    // With a duration of 2 and position 5 this writes the end of loop 2. A Yoyo tween in an odd
    // loop ends at its start value.
    applyLoop(r, loop, r.duration);
    if (r.killed) return;
    r.complete = true;
    r.playing = false;
    Tween::Callback fn = r.onComplete;
    Call("tween OnComplete", fn);
    if (!r.killed && r.complete && r.autoKill) killQuiet(r);
}

// Hands a tween to its sequence. Its list entry goes stale, so the walk does not step it as well,
// and a pause set earlier is dropped, as the sequence decides when it plays.
void TweenSystem::Nest(TweenRecord& parent, TweenRecord& child) {
    child.parent = &parent;
    child.ticket = 0;  // off the active lists: the parent drives it
    child.parked = false;
    child.playing = true;
    child.position = 0;
    child.complete = false;
}

// `local` is the sequence time since the child's place, delay included. A child with a dead target
// is dropped and the rest of the sequence runs on.
void TweenSystem::DriveChild(TweenRecord& child, double local) {
    if (child.killed) return;
    if (!targetAlive(child)) {
        killQuiet(child);
        return;
    }
    double t = local - child.delay;
    if (t < 0) {
        // Before its start: a child played back past its start shows its start value.
        if (child.started && (child.position > 0 || child.complete)) gotoPosition(child, 0, true);
        return;
    }
    // Started when the sequence first gets to it, so a second move begins from where the first one
    // left the object.
    if (!child.started) {
        startup(child);
        if (child.killed) return;
    }
    const double full = FullDuration(child, true);
    if (t > full) t = full;
    // A finished child stops writing, so it cannot override another child that moves the same
    // property now.
    if (child.complete && t >= full) return;  // already shows its end
    gotoPosition(child, t, true);
}

void TweenSystem::ResetChild(TweenRecord& child) {
    if (child.killed) return;
    // A child that has not moved writes nothing. `started` and the start values are kept for the
    // next play.
    if (child.started && (child.position > 0 || child.complete)) rewindWrite(child);
    child.position = 0;
    child.complete = false;
}

int TweenSystem::ActOn(const std::function<bool(const TweenRecord&)>& match,
                       const std::function<void(TweenRecord&)>& op) {
    Scope scope(*this);
    // Matches are taken first: what `op` sets off (callbacks, new tweens) is not walked.
    std::vector<std::pair<TweenRecord*, std::uint32_t>> hits;
    for (std::size_t i = 1; i < slots_.size(); ++i) {
        TweenRecord* r = slots_[i].get();
        if (r->serial != 0 && !r->killed && match(*r)) hits.emplace_back(r, r->serial);
    }
    int n = 0;
    for (auto& [r, serial] : hits) {
        // An earlier `op` may have killed this one, say as the child of a sequence.
        if (r->serial != serial || r->killed) continue;
        op(*r);
        ++n;
    }
    return n;
}

bool TweenSystem::AnyWhere(const std::function<bool(const TweenRecord&)>& match) const {
    for (std::size_t i = 1; i < slots_.size(); ++i) {
        const TweenRecord* r = slots_[i].get();
        if (r->serial != 0 && !r->killed && match(*r)) return true;
    }
    return false;
}

// Counts paused, finished but kept, and nested tweens too; `collect` clears the serial, so free
// slots do not count.
int TweenSystem::ActiveCount() const {
    int n = 0;
    for (std::size_t i = 1; i < slots_.size(); ++i) n += slots_[i]->serial != 0 && !slots_[i]->killed;
    return n;
}

// ---- handles ----

namespace {
TweenRecord* Find(const Tween& t) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Resolve(t.slot(), t.serial()) : nullptr;
}
}  // namespace

template <class T>
Tween Tween::MakeValue(Object* target, std::function<T()> getter, std::function<void(T)> setter, T end,
                       float duration) {
    TweenSystem* s = TweenSystem::Get();
    if (!s) return {};
    return s->Make(target, std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), end), duration);
}
// The template body is only in this source, so each value type used elsewhere needs an
// instantiation here, with Add, Sub and Mul overloads to match.
template Tween Tween::MakeValue<float>(Object*, std::function<float()>, std::function<void(float)>, float, float);
template Tween Tween::MakeValue<Vector2>(Object*, std::function<Vector2()>, std::function<void(Vector2)>, Vector2,
                                         float);
template Tween Tween::MakeValue<Vector3>(Object*, std::function<Vector3()>, std::function<void(Vector3)>, Vector3,
                                         float);
template Tween Tween::MakeValue<Color>(Object*, std::function<Color()>, std::function<void(Color)>, Color, float);

Tween Tween::ToEuler(Object* target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                     Vector3 endEuler, float duration) {
    TweenSystem* s = TweenSystem::Get();
    if (!s) return {};
    return s->Make(target, std::make_unique<EulerDriver>(std::move(getter), std::move(setter), endEuler), duration);
}

Tween Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
    return Float(nullptr, from, to, duration, std::move(setter));
}

Tween Tween::Float(Object* owner, float from, float to, float duration, std::function<void(float)> setter) {
    TweenSystem* s = TweenSystem::Get();
    if (!s) return {};
    return s->Make(owner, std::make_unique<FloatDriver>(from, to, std::move(setter)), duration);
}

Tween Tween::DelayedCall(float delay, Callback fn, bool ignoreTimeScale) {
    return DelayedCall(nullptr, delay, std::move(fn), ignoreTimeScale);
}

Tween Tween::DelayedCall(Object* owner, float delay, Callback fn, bool ignoreTimeScale) {
    TweenSystem* s = TweenSystem::Get();
    if (!s) return {};
    // The wait is the duration, not the delay: completion calls `fn`, and killing with `complete`
    // set calls it early. A delay of 0 or less fires at the first step.
    Tween t = s->Make(owner, nullptr, delay);
    t.SetEase(Ease::Linear).SetUpdate(UpdateType::Normal, ignoreTimeScale).OnComplete(std::move(fn));
    return t;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (TweenRecord* r = Find(*this)) {
        r->ease = ease;
        r->overshoot = overshootOrAmplitude;
        r->period = period;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Set it before adding the tween to a sequence, whose length is worked out on adding.
    if (TweenRecord* r = Find(*this)) r->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenRecord* r = Find(*this)) {
        // 0 counts as one loop, and negative means endless.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    // Read at startup by the value, float, Euler and jump drivers; a change after that has no
    // effect.
    if (TweenRecord* r = Find(*this)) r->relative = relative;
    return *this;
}
Tween& Tween::SetId(std::string id) {
    if (TweenRecord* r = Find(*this)) r->id = std::move(id);
    return *this;
}
Tween& Tween::SetUpdate(UpdateType type, bool ignoreTimeScale) {
    if (TweenRecord* r = Find(*this)) {
        r->ignoreTimeScale = ignoreTimeScale;
        if (r->update != type) {
            r->update = type;
            // The new ticket makes the old entry stale. A nested tween only notes the type, since
            // its sequence sets the phase.
            if (!r->parent) TweenSystem::Find()->list(*r);
        }
    }
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenRecord* r = Find(*this)) r->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    if (TweenRecord* r = Find(*this)) {
        // Only the first target becomes the guard. Kill and IsTweening match the new target alone,
        // while the death of either object ends the tween.
        if (r->target && !r->guard) r->guard = r->target;
        r->target = target ? target->id() : ObjectId{};
    }
    return *this;
}
Tween& Tween::OnStart(Callback fn) {
    if (TweenRecord* r = Find(*this)) r->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(Callback fn) {
    if (TweenRecord* r = Find(*this)) r->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(Callback fn) {
    if (TweenRecord* r = Find(*this)) r->onComplete = std::move(fn);
    return *this;
}

void Tween::Play() {
    if (TweenRecord* r = Find(*this)) TweenSystem::Find()->Play(*r);
}
void Tween::Pause() {
    if (TweenRecord* r = Find(*this)) TweenSystem::Find()->Pause(*r);
}
void Tween::Restart(bool includeDelay) {
    if (TweenRecord* r = Find(*this)) TweenSystem::Find()->Restart(*r, includeDelay);
}
void Tween::Rewind(bool includeDelay) {
    if (TweenRecord* r = Find(*this)) TweenSystem::Find()->Rewind(*r, includeDelay);
}
void Tween::Complete() {
    if (TweenRecord* r = Find(*this)) TweenSystem::Find()->Complete(*r);
}
void Tween::Kill(bool complete) {
    if (TweenRecord* r = Find(*this)) TweenSystem::Find()->Kill(*r, complete);
}
bool Tween::IsActive() const { return Find(*this) != nullptr; }
// A nested tween answers for its outermost sequence, so it counts as playing even before its own
// part has begun.
bool Tween::IsPlaying() const {
    TweenRecord* r = Find(*this);
    if (!r) return false;
    for (TweenRecord* p = r; p; p = p->parent)
        if (!p->parent) return p->playing && !p->complete;
    return false;
}
bool Tween::IsComplete() const {
    TweenRecord* r = Find(*this);
    return r && r->complete;
}
float Tween::Elapsed(bool includeLoops) const {
    TweenRecord* r = Find(*this);
    if (!r) return 0;
    if (includeLoops || r->duration <= 0) return static_cast<float>(r->position);
    // With a duration of 2, position 5 gives 1. A complete tween would come out as 0 at position
    // 6, so the next line reports the full 2.
    double local = r->position - std::floor(r->position / r->duration) * r->duration;
    if (r->complete) local = r->duration;
    return static_cast<float>(local);
}
float Tween::Duration(bool includeLoops) const {
    TweenRecord* r = Find(*this);
    if (!r) return 0;
    if (!includeLoops) return r->duration;
    double full = FullDuration(*r, r->parent != nullptr);
    return full == kEndless ? -1.0f : static_cast<float>(full);
}
int Tween::CompletedLoops() const {
    TweenRecord* r = Find(*this);
    if (!r || r->duration <= 0) return r && r->complete ? std::max(1, r->loops) : 0;
    if (r->complete) return std::max(1, r->loops);
    // The slack lets a position a hair short of a boundary count the loop as done.
    return static_cast<int>(std::floor(r->position / r->duration + kTimeSlack));
}

int Tween::Kill(const Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    if (!s || !target) return 0;
    ObjectId id = target->id();
    // Nested tweens are matched too, so a sequence can lose just its parts on this object.
    return s->ActOn([id](const TweenRecord& r) { return r.target == id; }, [s, complete](TweenRecord& r) { s->Kill(r, complete); });
}
int Tween::Kill(std::string_view id, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    if (!s) return 0;
    // Only top-level tweens: a sequence takes its children with it.
    return s->ActOn([id](const TweenRecord& r) { return !r.parent && r.id == id; },
                    [s, complete](TweenRecord& r) { s->Kill(r, complete); });
}
int Tween::KillAll(bool complete) {
    TweenSystem* s = TweenSystem::Find();
    if (!s) return 0;
    return s->ActOn([](const TweenRecord& r) { return !r.parent; }, [s, complete](TweenRecord& r) { s->Kill(r, complete); });
}
bool Tween::IsTweening(const Object* target, bool onlyPlaying) {
    TweenSystem* s = TweenSystem::Find();
    if (!s || !target) return false;
    ObjectId id = target->id();
    return s->AnyWhere([&](const TweenRecord& r) {
        if (r.target != id || r.complete) return false;
        if (!onlyPlaying) return true;
        const TweenRecord* top = &r;
        while (top->parent) top = top->parent;
        return top->playing && !top->complete;
    });
}

int Tween::Play(std::string_view id) {
    TweenSystem* s = TweenSystem::Find();
    if (!s) return 0;
    return s->ActOn([id](const TweenRecord& r) { return !r.parent && r.id == id; },
                    [s](TweenRecord& r) { s->Play(r); });
}
int Tween::Pause(std::string_view id) {
    TweenSystem* s = TweenSystem::Find();
    if (!s) return 0;
    return s->ActOn([id](const TweenRecord& r) { return !r.parent && r.id == id; },
                    [s](TweenRecord& r) { s->Pause(r); });
}
int Tween::Restart(std::string_view id) {
    TweenSystem* s = TweenSystem::Find();
    if (!s) return 0;
    return s->ActOn([id](const TweenRecord& r) { return !r.parent && r.id == id; },
                    [s](TweenRecord& r) { s->Restart(r, true); });
}
int Tween::Rewind(std::string_view id) {
    TweenSystem* s = TweenSystem::Find();
    if (!s) return 0;
    return s->ActOn([id](const TweenRecord& r) { return !r.parent && r.id == id; },
                    [s](TweenRecord& r) { s->Rewind(r, true); });
}
int Tween::Restart(const Object* target, std::string_view id) {
    TweenSystem* s = TweenSystem::Find();
    if (!s || !target) return 0;
    ObjectId oid = target->id();
    // An empty id matches every top-level tween of the target.
    return s->ActOn([oid, id](const TweenRecord& r) { return !r.parent && r.target == oid && (id.empty() || r.id == id); },
                    [s](TweenRecord& r) { s->Restart(r, true); });
}
int Tween::TotalActive() {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->ActiveCount() : 0;
}

// ---- sequences ----

namespace {
// A set `driver` implies that `sys` and `seq` are set too, so the builders test only that.
struct SeqParts {
    TweenSystem* sys = nullptr;
    TweenRecord* seq = nullptr;
    SequenceDriver* driver = nullptr;
};
SeqParts SeqOf(const Sequence& s) {
    SeqParts p;
    p.sys = TweenSystem::Find();
    if (!p.sys) return p;
    p.seq = p.sys->Resolve(s.slot(), s.serial());
    if (p.seq && p.seq->driver && p.seq->driver->IsSequence()) p.driver = static_cast<SequenceDriver*>(p.seq->driver.get());
    return p;
}
}  // namespace

// Adds one item and stretches the sequence to hold it. A null child means a callback; a tween
// handle that no longer resolves also arrives as null, with an empty callback that Apply passes
// over.
void TweenSystem::AddToSequence(TweenRecord& seq, TweenRecord* child, double at, Tween::Callback fn) {
    auto* d = static_cast<SequenceDriver*>(seq.driver.get());
    at = std::max(0.0, at);
    if (!child) {
        d->items.push_back({at, nullptr, 0, std::move(fn)});
        seq.duration = std::max(seq.duration, static_cast<float>(at));
        return;
    }
    for (TweenRecord* p = &seq; p; p = p->parent)
        if (p == child) return;  // would contain itself
    // A running tween already has its start values, and one with a parent would be driven twice.
    if (child->parent || child->started) {
        Debug::LogWarning("A tween that already runs or sits in a sequence cannot be added to a sequence");
        return;
    }
    Nest(seq, *child);
    d->items.push_back({at, child, child->serial, {}});
    // Callbacks do not change this, so Join after AppendCallback still lines up with the last
    // tween.
    d->lastStart = at;
    // Placed at 1 with a delay of 0.5 and three loops of 2, the child stretches the sequence to
    // 7.5. Loops or delay changed later are not counted in.
    seq.duration = std::max(seq.duration, static_cast<float>(at + child->delay + FullDuration(*child, true)));
}

Sequence Sequence::Create() {
    TweenSystem* s = TweenSystem::Get();
    if (!s) return {};
    Tween t = s->Make(nullptr, std::make_unique<SequenceDriver>(), 0);
    // Linear keeps sequence time even, so the children's own eases come out undistorted.
    t.SetEase(Ease::Linear);
    return Sequence(t.slot(), t.serial());
}

Sequence& Sequence::Append(Tween t) {
    auto p = SeqOf(*this);
    // Placed at the present end, so each Append follows all that was added before, Insert
    // included.
    if (p.driver) p.sys->AddToSequence(*p.seq, p.sys->Resolve(t.slot(), t.serial()), p.seq->duration, {});
    return *this;
}
Sequence& Sequence::Join(Tween t) {
    auto p = SeqOf(*this);
    if (p.driver) p.sys->AddToSequence(*p.seq, p.sys->Resolve(t.slot(), t.serial()), p.driver->lastStart, {});
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, Tween t) {
    auto p = SeqOf(*this);
    if (p.driver) p.sys->AddToSequence(*p.seq, p.sys->Resolve(t.slot(), t.serial()), atSeconds, {});
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    auto p = SeqOf(*this);
    // Only the length grows: the next Append starts later, and trailing time is waited out before
    // completion.
    if (p.driver) p.seq->duration += std::max(0.0f, seconds);
    return *this;
}
Sequence& Sequence::AppendCallback(Callback fn) {
    auto p = SeqOf(*this);
    if (p.driver) p.sys->AddToSequence(*p.seq, nullptr, p.seq->duration, std::move(fn));
    return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, Callback fn) {
    auto p = SeqOf(*this);
    if (p.driver) p.sys->AddToSequence(*p.seq, nullptr, atSeconds, std::move(fn));
    return *this;
}

// ---- transform shortcuts ----

namespace {
Tween MakeDriven(Object* target, std::unique_ptr<TweenDriver> d, float duration) {
    TweenSystem* s = TweenSystem::Get();
    if (!s || !target) return {};
    return s->Make(target, std::move(d), duration);
}
enum class Space { World, Local, Scale };
template <Space S>
Vector3 Read(const Transform* t) {
    if constexpr (S == Space::World) return t->position();
    else if constexpr (S == Space::Local) return t->localPosition();
    else return t->localScale();
}
template <Space S>
void Write(Transform* t, Vector3 v) {
    if constexpr (S == Space::World) t->SetPosition(v);
    else if constexpr (S == Space::Local) t->SetLocalPosition(v);
    else t->SetLocalScale(v);
}
// One axis: the other two are read back at every write, so tweens of different axes combine.
template <Space S, int A>
Tween Axis(Transform* t, float end, float duration) {
    if (!t) return {};
    return Tween::To(t, [t] { return Read<S>(t)[A]; },
                     [t](float v) {
                         Vector3 p = Read<S>(t);
                         p[A] = v;
                         Write<S>(t, p);
                     },
                     end, duration);
}
}  // namespace

Tween DOMove(Transform* t, Vector3 end, float duration) {
    if (!t) return {};
    // The functions hold the raw pointer, so `t` is also the target: `advanceOne` and `DriveChild`
    // check it before they reach the setter.
    return Tween::To(t, [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration);
}
Tween DOLocalMove(Transform* t, Vector3 end, float duration) {
    if (!t) return {};
    return Tween::To(t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, duration);
}
Tween DOMoveX(Transform* t, float end, float d) { return Axis<Space::World, 0>(t, end, d); }
Tween DOMoveY(Transform* t, float end, float d) { return Axis<Space::World, 1>(t, end, d); }
Tween DOMoveZ(Transform* t, float end, float d) { return Axis<Space::World, 2>(t, end, d); }
Tween DOLocalMoveX(Transform* t, float end, float d) {
    return Axis<Space::Local, 0>(t, end, d);
}
Tween DOLocalMoveY(Transform* t, float end, float d) {
    return Axis<Space::Local, 1>(t, end, d);
}
Tween DOLocalMoveZ(Transform* t, float end, float d) {
    return Axis<Space::Local, 2>(t, end, d);
}
Tween DOJump(Transform* t, Vector3 end, float power, int jumps, float duration) {
    if (!t) return {};
    return MakeDriven(t,
                      std::make_unique<JumpDriver>([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); },
                                                   end, power, jumps),
                      duration);
}
Tween DOLocalJump(Transform* t, Vector3 end, float power, int jumps, float duration) {
    if (!t) return {};
    return MakeDriven(t,
                      std::make_unique<JumpDriver>([t] { return t->localPosition(); },
                                                   [t](Vector3 v) { t->SetLocalPosition(v); }, end, power, jumps),
                      duration);
}
Tween DOScale(Transform* t, float end, float duration) { return DOScale(t, Vector3{end, end, end}, duration); }
Tween DOScale(Transform* t, Vector3 end, float duration) {
    if (!t) return {};
    return Tween::To(t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration);
}
Tween DOScaleX(Transform* t, float end, float d) { return Axis<Space::Scale, 0>(t, end, d); }
Tween DOScaleY(Transform* t, float end, float d) { return Axis<Space::Scale, 1>(t, end, d); }
Tween DOScaleZ(Transform* t, float end, float d) { return Axis<Space::Scale, 2>(t, end, d); }
// Returns to the scale read at startup, not to the one at the time of this call.
Tween DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return {};
    return MakeDriven(t,
                      std::make_unique<PunchDriver>([t] { return t->localScale(); },
                                                    [t](Vector3 v) { t->SetLocalScale(v); }, punch, vibrato, elasticity),
                      duration);
}
Tween DORotate(Transform* t, Vector3 endEuler, float duration) {
    if (!t) return {};
    // The short way round on each axis; SetRelative allows longer turns.
    return Tween::ToEuler(t, [t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, endEuler, duration);
}
Tween DOLocalRotate(Transform* t, Vector3 endEuler, float duration) {
    if (!t) return {};
    return Tween::ToEuler(t, [t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, endEuler,
                          duration);
}

}  // namespace platform
