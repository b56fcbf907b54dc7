/*
 * Turns each kind of awaited value into a `Wait` record on the promise and suspends the routine.
 * The scheduler reads that record to decide when to resume.
 */
#include "platform/routine.hpp"

#include "platform/time.hpp"

namespace platform {

std::suspend_always Routine::promise_type::Arm(Wait w) {
    // Stamped here so that all kinds of wait carry the frame they began in.
    w.frame = Time::frameCount;
    wait = std::move(w);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    Wait x;
    x.kind = Wait::Kind::GameTime;
    // A fixed deadline, not a countdown: 2.5 seconds awaited at time 10 gives 12.5.
    x.until = Time::time + w.seconds;
    return Arm(std::move(x));
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    Wait x;
    x.kind = Wait::Kind::RealTime;
    x.until = Time::unscaledTime + w.seconds;
    return Arm(std::move(x));
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    Wait x;
    x.kind = Wait::Kind::Until;
    x.predicate = std::move(w.predicate);
    return Arm(std::move(x));
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    Wait x;
    x.kind = Wait::Kind::While;
    x.predicate = std::move(w.predicate);
    return Arm(std::move(x));
}

}  // namespace platform
