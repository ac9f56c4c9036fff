// Scheduler-side record of a running routine (engine internal).
#pragma once

#include "platform/core/routine.h"

namespace platform {

class Component;

class RoutineState {
  public:
    Routine::Handle handle;
    const Component* owner = nullptr;
    bool cancelled = false;
    bool running = false;
    ~RoutineState() {
        if (handle) handle.destroy();
    }
};

}  // namespace platform
