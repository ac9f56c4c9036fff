#include "platform/core/routine.h"

#include "platform/core/engine.h"
#include "platform/core/routine_state.h"

namespace platform {

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    double deadline = Engine::get().time() + w.seconds;
    ready = [deadline] { return Engine::get().time() + 1e-6 >= deadline; };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    auto frame = Engine::get().frameCount();
    ready = [frame] { return Engine::get().frameCount() > frame; };
    return {};
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->cancelled && s->handle && !s->handle.promise().finished;
}

void RoutineHandle::stop() {
    if (auto s = state_.lock()) s->cancelled = true;
}

}  // namespace platform
