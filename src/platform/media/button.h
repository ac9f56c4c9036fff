// A pressable button. A click is the pointer going down and up on the same button (see Input);
// every listener of onClick is then invoked once. While held the object shrinks to pressScale
// of its size and springs back on release. The press is a factor on the object's scale that,
// like an Animator's motions, comes off before the frame's updates and tweens and goes back on
// after them: everything else sees (and sets) the rest scale, so a board that lays out its
// next question mid-spring keeps its sizes, and quick taps never shrink a button for good.
// The hit area is, in order: an enabled BoxCollider2D, the object's LayoutRect, the bounds of
// a graphic on the object; no collider is needed.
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
    static constexpr double kSpringSeconds = 0.25;

    bool pressed() const { return pressed_; }
    // Invokes the listeners as a click would (tools and keyboard shortcuts).
    void click();

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;

  protected:
    void onUpdate() override;
    void onLateUpdate() override;
    void onDisable() override;

  private:
    void release();
    // The press factor now: held, springing back, or 1.
    float factor() const;
    void applyFactor(float f);
    void removeApplied() { applyFactor(1); }

    bool pressed_ = false;
    bool springing_ = false;
    double springStart_ = 0;
    float springFrom_ = 1;
    float applied_ = 1;  // the factor on the object's scale now
};

}  // namespace platform
