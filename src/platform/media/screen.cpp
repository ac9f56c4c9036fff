#include "platform/media/screen.h"

#include "platform/core/class_state.h"

namespace platform {
namespace {
struct ScreenState {
    int width = Screen::kDesignWidth;
    int height = Screen::kDesignHeight;
    float density = 1;
    Event resized;
};
ScreenState& state() {
    static ScreenState s;
    return s;
}
const bool registered = ClassState::onReset([] {
    auto& s = state();
    s.width = Screen::kDesignWidth;
    s.height = Screen::kDesignHeight;
    s.density = 1;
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
Event& Screen::resized() {
    return state().resized;
}

void Screen::setSize(int width, int height, float pixelDensity) {
    (void)registered;
    auto& s = state();
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (pixelDensity <= 0) pixelDensity = 1;
    if (s.width == width && s.height == height && s.density == pixelDensity) return;
    s.width = width;
    s.height = height;
    s.density = pixelDensity;
    s.resized.raise();
}

}  // namespace platform
