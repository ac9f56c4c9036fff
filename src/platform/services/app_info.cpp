/*
 * Returns a fixed product name, an identifier read from the settings with a default, and the
 * version the build defines, or 0.0.0 without one.
 */
#include "platform/services/app_info.h"

#include "platform/services/settings.h"

namespace platform {

std::string AppInfo::productName() {
    return "Little Parrot";
}

std::string AppInfo::identifier() {
    return Settings::getString("app.identifier", "org.littleparrot.game");
}

std::string AppInfo::version() {
#ifdef LP_VERSION
    return LP_VERSION;
#else
    return "0.0.0";
#endif
}

}  // namespace platform
