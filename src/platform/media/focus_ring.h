// The keyboard focus ring: a thick rounded frame, a bright yellow band between two navy ones so
// it reads on every background, drawn above everything (panels, ads, the number pad) around the
// control KeyFocus stands on, a little larger than its touch area and always whole in the view.
// It pulses gently (its size breathes by a few per cent, about once a second) so a child sees it
// from across the room; with calm motion it stands still.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace platform {

class Engine;
class Image;
class Sprite;

class FocusRing : public Behaviour<FocusRing> {
  public:
    static constexpr int kSorting = 5000;
    static constexpr float kMargin = 0.08f;     // world units around the touch area
    static constexpr float kThickness = 0.20f;  // world units, the three bands together
    static constexpr double kPulseSeconds = 1.2;
    static constexpr float kPulse = 0.04f;  // the size breathes by this fraction

    // The ring, made (long-lived) the first time it is wanted; nullptr without an engine.
    static FocusRing* ensure(ObjectRef& ring, Engine& engine);

    void follow(Vec3 centre, Vec2 size);
    void hide();
    bool shown() const;

  protected:
    void onUpdate() override;

  private:
    void fit();
    Vec3 centre_{};
    Vec2 size_{};
    Vec2 spriteSize_{};  // the size the current frame sprite was drawn for
    float applied_ = 1;
};

}  // namespace platform
