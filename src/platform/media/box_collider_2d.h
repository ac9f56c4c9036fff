// A 2D box that makes its object receive pointer events (down, drag, up, click on every
// component of the object). size and offset are local units (scaled and rotated with the
// object). The collider's own switch, setEnabled(), is separate from the component lifecycle:
// a collider that is switched off is ignored by hit tests while its object stays active.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class BoxCollider2D : public Behaviour<BoxCollider2D> {
  public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size, Vec2 offset = {}) : size(size), offset(offset) {}

    Vec2 size{1, 1};
    Vec2 offset{};

    void setEnabled(bool on);
    bool isColliderEnabled() const { return colliderEnabled_; }
    // Enabled as a collider, as a component, and its object active in the hierarchy.
    bool isHittable() const;
    bool containsWorld(Vec3 world) const;

  private:
    bool colliderEnabled_ = true;
};

}  // namespace platform
