// A pressable button. A click is the pointer going down and up on the same button (see Input);
// every listener of onClick is then invoked once. While held the object shrinks to pressScale
// of its size and springs back on release. The hit area is, in order: an enabled BoxCollider2D,
// the object's LayoutRect, the bounds of a graphic on the object; no collider is needed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/media/listeners.h"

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
    void release();
    bool pressed_ = false;
    Vec3 restScale_{1, 1, 1};
};

}  // namespace platform
