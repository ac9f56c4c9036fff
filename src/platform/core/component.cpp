/*
 * Passes a component's routine calls on to the engine of its object, and supplies the base update
 * hooks.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace platform {

Component::~Component() = default;

// An override must not call this: the flag would end its own updates too.
void Component::onUpdate() {
    noUpdate_ = true;
}

void Component::onLateUpdate() {
    noLateUpdate_ = true;
}

Engine& Component::engine() const {
    return object_->engine();
}

RoutineHandle Component::startRoutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    engine().stopRoutines(*this);
}

}  // namespace platform
