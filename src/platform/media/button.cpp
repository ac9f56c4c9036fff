#include "platform/media/button.h"

#include "platform/core/scene_object.h"
#include "platform/tween/tweens.h"

namespace platform {

void Button::click() {
    onClick.invoke();
}

void Button::onPointerDown(const PointerEvent&) {
    if (!interactable || pressed_) return;
    pressed_ = true;
    restScale_ = object().localScale();
    if (pressScale != 1) object().setLocalScale(restScale_ * pressScale);
}

void Button::onPointerUp(const PointerEvent&) {
    release();
}

void Button::onPointerClick(const PointerEvent&) {
    if (interactable) onClick.invoke();
}

void Button::onDisable() {
    if (!pressed_) return;
    pressed_ = false;
    object().setLocalScale(restScale_);
}

void Button::release() {
    if (!pressed_) return;
    pressed_ = false;
    if (pressScale != 1) Tween::scaleTo(object(), restScale_, 0.25f, Ease::OutBack);
}

}  // namespace platform
