/*
 * Switches a box on and off for hit tests and checks world points against it in the object's local
 * space.
 */
#include "platform/media/box_collider_2d.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace platform {

void BoxCollider2D::setEnabled(bool on) {
    colliderEnabled_ = on;
}

bool BoxCollider2D::isHittable() const {
    return colliderEnabled_ && isEnabled() && !object().destroyed() && object().activeInHierarchy();
}

bool BoxCollider2D::containsWorld(Vec3 world) const {
    Vec3 local = object().worldToLocal(world);
    // Points on the edge count as inside, and abs() lets a negative size still hit.
    return std::abs(local.x - offset.x) <= std::abs(size.x) * 0.5f &&
           std::abs(local.y - offset.y) <= std::abs(size.y) * 0.5f;
}

}  // namespace platform
