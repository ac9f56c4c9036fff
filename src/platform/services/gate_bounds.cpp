/*
 * Asks the settings for both years, passing the built-in defaults and the range 1000 to 9999.
 */
#include "platform/services/gate_bounds.h"

#include "platform/services/settings.h"

namespace platform {

GateBounds GateBounds::fromSettings() {
    return {Settings::getInt("gate.oldestYear", kOldestYear, 1000, 9999),
            Settings::getInt("gate.validYear", kValidYear, 1000, 9999)};
}

}  // namespace platform
