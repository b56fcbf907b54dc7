// Resumable routines: C++20 coroutines that wait on the engine's clocks.
//
// A routine is started on a component and runs synchronously up to its first wait. From then on
// only the frame loop resumes it, in the routine phase of a frame (or after a fixed step, for
// `WaitForFixedUpdate`). A routine that awaits another routine resumes when the inner one ends.
// The engine owns every running routine; it destroys the coroutine frame when the routine ends,
// is stopped, or its owner is destroyed or deactivated, so a routine never outlives its owner.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

#include "platform/block_store.hpp"

namespace platform {

struct WaitNextFrame {};
struct WaitForSeconds { float seconds; };          // game time: holds at time scale 0
struct WaitForSecondsRealtime { float seconds; };  // real time: runs on at time scale 0
struct WaitUntil { std::function<bool()> predicate; };
struct WaitWhile { std::function<bool()> predicate; };
struct WaitForFixedUpdate {};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What the innermost routine is waiting for, as the scheduler sees it.
    struct Wait {
        enum class Kind { None, NextFrame, GameTime, RealTime, Until, While, FixedStep } kind = Kind::None;
        double until = 0;   // clock value for GameTime/RealTime
        long frame = 0;     // frame the wait began (NextFrame, Until, While)
        std::function<bool()> predicate;
    };

    struct promise_type {
        Wait wait;
        Handle child;   // routine this one awaits
        Handle parent;  // routine awaiting this one
        std::exception_ptr error;

        // A routine is often started in a frame by a one-off event; its frame comes from the
        // store the components use, so starting one asks nothing of the heap once the store holds
        // as many as run at once.
        static void* operator new(std::size_t size) { return block_store::Take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { block_store::Give(p, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                Handle p = h.promise().parent;
                if (p) {
                    p.promise().child = {};
                    if (h.promise().error && !p.promise().error) p.promise().error = h.promise().error;
                    return p;  // the awaiting routine goes on at once
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitNextFrame) { return Arm(Wait::Kind::NextFrame); }
        std::suspend_always await_transform(std::nullptr_t) { return Arm(Wait::Kind::NextFrame); }
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        std::suspend_always await_transform(WaitForFixedUpdate) { return Arm(Wait::Kind::FixedStep); }

        // Owns the awaited routine; it lives in the outer frame for as long as the wait lasts,
        // so destroying the outer routine destroys the inner one too.
        struct NestedAwaiter {
            Handle inner;
            explicit NestedAwaiter(Handle h) : inner(h) {}
            NestedAwaiter(NestedAwaiter&& o) noexcept : inner(std::exchange(o.inner, {})) {}
            NestedAwaiter(const NestedAwaiter&) = delete;
            ~NestedAwaiter() {
                if (inner) inner.destroy();
            }
            bool await_ready() { return !inner || inner.done(); }
            std::coroutine_handle<> await_suspend(Handle outer) {
                outer.promise().child = inner;
                inner.promise().parent = outer;
                return inner;  // run the inner routine up to its first wait
            }
            void await_resume() {}
        };
        NestedAwaiter await_transform(Routine inner);

    private:
        std::suspend_always Arm(Wait::Kind kind) {
            Wait w;
            w.kind = kind;
            return Arm(std::move(w));
        }
        std::suspend_always Arm(Wait w);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

inline Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine inner) {
    return NestedAwaiter(inner.release());
}

}  // namespace platform
