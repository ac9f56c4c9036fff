/*
 * The first copy claims the shared pointer and marks its object long-lived; a later copy destroys
 * its own object and leaves the pointer unchanged.
 */
#include "app/main_app_manager.h"

#include "platform/core/class_state.h"

namespace app {
namespace {
MainAppManager* gInstance = nullptr;
const bool kReset = platform::ClassState::onReset([] { gInstance = nullptr; });
}  // namespace

MainAppManager* MainAppManager::Instance() {
    return gInstance;
}

void MainAppManager::onCreate() {
    if (gInstance) {
        engine().destroy(object());
        return;
    }
    gInstance = this;
    object().markLongLived();
}

}  // namespace app
