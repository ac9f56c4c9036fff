#include "platform/media/button.h"

#include "platform/core/scene_object.h"
#include "platform/tween/tweens.h"

namespace platform {

void Button::click() {
    onClick.invoke();
}

void Button::onEnable() {
    wrote_ = false;
    restScale_ = object().localScale();
}

void Button::adoptOutsideScale() {
    const Vec3 now = object().localScale();
    if (!wrote_ || !(now == written_)) {
        restScale_ = now;
        wrote_ = false;
    }
}

void Button::write(Vec3 scale) {
    object().setLocalScale(scale);
    written_ = scale;
    wrote_ = true;
}

void Button::onPointerDown(const PointerEvent&) {
    if (!interactable || pressed_) return;
    adoptOutsideScale();
    spring_.kill();
    pressed_ = true;
    if (pressScale != 1) write(restScale_ * pressScale);
}

void Button::onPointerUp(const PointerEvent&) {
    release();
}

void Button::onPointerClick(const PointerEvent&) {
    if (interactable) onClick.invoke();
}

void Button::onDisable() {
    spring_.kill();
    pressed_ = false;
    // Hidden mid-press or mid-spring: back to the rest scale, unless someone else set a scale.
    if (wrote_ && object().localScale() == written_) object().setLocalScale(restScale_);
    wrote_ = false;
}

void Button::release() {
    if (!pressed_) return;
    pressed_ = false;
    adoptOutsideScale();
    if (!wrote_) return;  // scaled from outside while held: that scale stands
    const Vec3 from = object().localScale();
    spring_ = Tween::value(
        object(), 0.25f,
        [this, from](float e) {
            if (!wrote_ || !(object().localScale() == written_)) {
                spring_.kill();  // a scale set from outside wins
                wrote_ = false;
                return;
            }
            write(from + (restScale_ - from) * e);
        },
        Ease::OutBack);
}

}  // namespace platform
