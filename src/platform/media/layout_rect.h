// A layout rectangle: the width and height of a UI object in world units (before the object's
// scale), around a pivot (0.5, 0.5 = centred on the object). Images, labels, buttons and input
// fields on the same object size themselves from it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class LayoutRect : public Behaviour<LayoutRect> {
  public:
    LayoutRect() = default;
    explicit LayoutRect(Vec2 size, Vec2 pivot = {0.5f, 0.5f}) : size(size), pivot(pivot) {}

    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};  // 0,0 = the object's origin is the rectangle's bottom-left

    // Centre of the rectangle relative to the object's origin, local units.
    Vec2 localCenter() const { return {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y}; }
    // Whether a world point (depth ignored) lies inside, with the object's transform.
    bool containsWorld(Vec3 world) const;
};

}  // namespace platform
