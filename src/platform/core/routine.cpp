/*
 * Turns time and frame waits into ready tests for the scheduler to poll, and lets callers query or
 * stop a routine without owning it.
 */
#include "platform/core/routine.h"

#include "platform/core/engine.h"
#include "platform/core/routine_state.h"

namespace platform {

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    double until = Engine::get().time() + w.seconds;
    deadline = until;
    // The small tolerance keeps rounding in the summed game time from costing an extra frame.
    ready = [until] { return Engine::get().time() + 1e-6 >= until; };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    auto frame = Engine::get().frameCount();
    // Clears the deadline an earlier WaitSeconds left.
    deadline = -1;
    ready = [frame] { return Engine::get().frameCount() > frame; };
    return {};
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->cancelled && s->handle && !s->handle.promise().finished;
}

void RoutineHandle::stop() {
    // Only sets a flag; the coroutine frame is not destroyed here, so a routine can stop itself
    // while running.
    if (auto s = state_.lock()) s->cancelled = true;
}

}  // namespace platform
