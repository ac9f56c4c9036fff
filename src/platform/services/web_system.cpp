/*
 * Keeps no state of its own; downloads advance through Web::poll().
 */
#include "platform/services/web_system.h"

#include "platform/services/web.h"

namespace platform {

void WebSystem::beginFrame() {
    Web::poll();
}

}  // namespace platform
