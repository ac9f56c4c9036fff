// A pressable button. A click is the pointer going down and up on the same button (see Input);
// every listener of onClick is then invoked once. While held the object shrinks to pressScale
// of its rest scale and springs back on release. The rest scale is the object's scale when the
// button is enabled, or any scale set from outside since (a board laying out its next
// question); it is never taken from the button's own press or spring, and a scale set from
// outside ends a running spring at once. The hit area is, in order: an enabled BoxCollider2D,
// the object's LayoutRect, the bounds of a graphic on the object; no collider is needed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/media/listeners.h"
#include "platform/tween/tweens.h"

namespace platform {

class Button : public Behaviour<Button> {
  public:
    Listeners<> onClick;
    bool interactable = true;  // false: not hit, no feedback, no clicks
    float pressScale = 0.92f;  // 1 = no press feedback

    bool pressed() const { return pressed_; }
    // Invokes the listeners as a click would (tools and keyboard shortcuts).
    void click();

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;

  protected:
    void onDisable() override;

  private:
    void onEnable() override;
    void release();
    // Takes the object's scale as the rest scale unless it is the one the button last wrote.
    void adoptOutsideScale();
    void write(Vec3 scale);
    bool pressed_ = false;
    Vec3 restScale_{1, 1, 1};
    Vec3 written_{};
    bool wrote_ = false;
    Tween spring_;
};

}  // namespace platform
