/*
 * Holds one process-wide flag, which punches and shakes read when they are created; a class-state
 * reset clears it.
 */
#include "platform/tween/calm_motion.h"

#include "platform/core/class_state.h"

namespace platform {
namespace {
bool gCalm = false;
const bool registered = ClassState::onReset([] { gCalm = false; });
}  // namespace

bool CalmMotion::on() {
    (void)registered;
    return gCalm;
}

void CalmMotion::set(bool calm) {
    gCalm = calm;
}

}  // namespace platform
