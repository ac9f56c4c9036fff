/*
 * Keeps the registered reset functions in one process-wide list and runs them in the order they
 * were registered.
 */
#include "platform/core/class_state.h"

#include <vector>

namespace platform {
namespace {
// Built on first use, so static initialisers elsewhere can register in whatever order they run.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

bool ClassState::onReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
    return true;
}

void ClassState::resetAll() {
    for (auto& r : resets()) r();
}

}  // namespace platform
