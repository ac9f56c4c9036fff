/*
 * Keeps one shared record of the window's size, density and full-screen state, which the getters
 * read and the backend's setters change. The largest-window getters compare the stored maximum
 * with the present size at each call, so a window that grows needs no second update. A class-state
 * reset restores sizes and flags but leaves the full-screen handler in place.
 */
#include "platform/media/screen.h"

#include <algorithm>
#include <string>

#include "platform/core/class_state.h"
#include "platform/core/log.h"

namespace platform {
namespace {
struct ScreenState {
    int width = Screen::kDesignWidth;
    int height = Screen::kDesignHeight;
    float density = 1;
    bool fullScreen = false;
    int largestW = 0, largestH = 0;
    float largestDensity = 1;
    std::function<bool(bool)> fullScreenHandler;
    Event resized;
};
ScreenState& state() {
    // Built at first use, so callers do not depend on the order in which static objects are
    // initialised.
    static ScreenState s;
    return s;
}
const bool registered = ClassState::onReset([] {
    auto& s = state();
    s.width = Screen::kDesignWidth;
    s.height = Screen::kDesignHeight;
    s.density = 1;
    s.fullScreen = false;
    s.largestW = s.largestH = 0;
    s.largestDensity = 1;
    s.resized.clear();
});
}  // namespace

int Screen::width() {
    return state().width;
}
int Screen::height() {
    return state().height;
}
float Screen::pixelDensity() {
    return state().density;
}
int Screen::largestWidth() {
    return std::max(state().width, state().largestW);
}
int Screen::largestHeight() {
    return std::max(state().height, state().largestH);
}
float Screen::largestDensity() {
    return std::max(state().density, state().largestDensity);
}

void Screen::setLargest(int width, int height, float pixelDensity) {
    auto& s = state();
    // With 0 stored and a window 1280 wide, largestWidth() gives 1280.
    s.largestW = std::max(0, width);
    s.largestH = std::max(0, height);
    s.largestDensity = pixelDensity > 0 ? pixelDensity : 1;
}

Event& Screen::resized() {
    return state().resized;
}

bool Screen::fullScreen() {
    return state().fullScreen;
}

void Screen::setFullScreen(bool on) {
    auto& s = state();
    // The handler's answer is stored, not the wish: the switch may not have happened.
    s.fullScreen = s.fullScreenHandler ? s.fullScreenHandler(on) : on;
    Log::trace(std::string("full screen ") + (s.fullScreen ? "on" : "off"));
}

void Screen::setFullScreenHandler(std::function<bool(bool)> handler) {
    state().fullScreenHandler = std::move(handler);
}

void Screen::setSize(int width, int height, float pixelDensity) {
    (void)registered;
    auto& s = state();
    if (width < 1) width = 1;
    // aspect() divides by the height, so it must not be 0.
    if (height < 1) height = 1;
    if (pixelDensity <= 0) pixelDensity = 1;
    // Compared after the corrections: a repeated 0 x 0 is the same 1 x 1 and raises nothing.
    if (s.width == width && s.height == height && s.density == pixelDensity) return;
    s.width = width;
    s.height = height;
    s.density = pixelDensity;
    // Raised last, so subscribers read the new values.
    s.resized.raise();
}

}  // namespace platform
