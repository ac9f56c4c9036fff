/*
 * Hit test done in local space: the point is moved there and compared with half the absolute size,
 * edges included.
 */
#include "platform/media/layout_rect.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace platform {

bool LayoutRect::containsWorld(Vec3 world) const {
    Vec3 local = object().worldToLocal(world);
    Vec2 c = localCenter();
    return std::abs(local.x - c.x) <= std::abs(size.x) * 0.5f &&
           std::abs(local.y - c.y) <= std::abs(size.y) * 0.5f;
}

}  // namespace platform
