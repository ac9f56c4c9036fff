/*
 * Maps between window pixels and world units for one shared camera, reading the Screen size on
 * each call, so a resize needs no update here.
 */
#include "platform/media/camera.h"

#include "platform/core/class_state.h"
#include "platform/media/screen.h"

namespace platform {
namespace {
Camera& instance() {
    static Camera c;
    return c;
}
// Assigns into the same object, so references taken from main() stay valid across a reset.
const bool registered = ClassState::onReset([] { instance() = Camera{}; });
}  // namespace

Camera& Camera::main() {
    (void)registered;
    return instance();
}

float Camera::pixelsPerUnit() const {
    return static_cast<float>(Screen::height()) / (2 * orthographicSize);
}

Vec2 Camera::viewSize() const {
    return {2 * orthographicSize * Screen::aspect(), 2 * orthographicSize};
}

Vec2 Camera::viewMin() const {
    return position - viewSize() * 0.5f;
}
Vec2 Camera::viewMax() const {
    return position + viewSize() * 0.5f;
}

Vec3 Camera::screenToWorld(Vec2 px) const {
    float ppu = pixelsPerUnit();
    float cx = Screen::width() * 0.5f, cy = Screen::height() * 0.5f;
    // Minus, as pixel y grows downward: 768 px high at the default size gives ppu 100, and pixel y
    // 0 maps to position.y + 3.84.
    return {position.x + (px.x - cx) / ppu, position.y - (px.y - cy) / ppu, 0};
}

Vec2 Camera::worldToScreen(Vec3 w) const {
    float ppu = pixelsPerUnit();
    float cx = Screen::width() * 0.5f, cy = Screen::height() * 0.5f;
    return {cx + (w.x - position.x) * ppu, cy - (w.y - position.y) * ppu};
}

}  // namespace platform
