/*
 * Turns pointer events into a press factor on the object's scale: onUpdate takes the factor off,
 * onLateUpdate puts the current one back, and applied_ records what the scale holds in between.
 */
#include "platform/media/button.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/tween/ease.h"

namespace platform {

void Button::click() {
    onClick.invoke();
}

void Button::onPointerDown(const PointerEvent&) {
    if (!interactable || pressed_) return;
    pressed_ = true;
    springing_ = false;
    applyFactor(pressScale);  // shown at once, not one frame later
}

void Button::onPointerUp(const PointerEvent&) {
    release();
}

void Button::onPointerClick(const PointerEvent&) {
    if (interactable) onClick.invoke();
}

void Button::release() {
    // An up without an accepted down also gets here and must not start a spring.
    if (!pressed_) return;
    pressed_ = false;
    springing_ = pressScale != 1;
    springStart_ = engine().time();
    springFrom_ = applied_;
}

float Button::factor() const {
    if (pressed_) return pressScale;
    if (!springing_) return 1;
    const auto t = static_cast<float>((engine().time() - springStart_) / kSpringSeconds);
    if (t >= 1) return 1;
    // OutBack overshoots, so the factor rises a little above 1 before it settles.
    return springFrom_ + (1 - springFrom_) * evaluate(Ease::OutBack, t);
}

void Button::applyFactor(float f) {
    if (f == applied_ || applied_ == 0) return;
    SceneObject& o = object();
    const Vec3 s = o.localScale();
    // Only the ratio of new to old factor goes in: from 0.92 back to 1, k is about 1.087, which
    // restores the rest scale.
    const float k = f / applied_;
    o.setLocalScale({s.x * k, s.y * k, s.z});
    applied_ = f;
}

void Button::onUpdate() {
    removeApplied();
}

void Button::onLateUpdate() {
    const float f = factor();
    if (f == 1) springing_ = false;
    applyFactor(f);
}

void Button::onDisable() {
    removeApplied();
    pressed_ = false;
    springing_ = false;
}

}  // namespace platform
