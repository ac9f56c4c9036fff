// The drawing side of a component (sprites, images, labels, fields, particles). Drawing order is
// stable: by sortingOrder, then object creation order, children after their parents; on one
// object, component order. Only enabled components of objects active in the hierarchy draw.
// World z never orders drawing.
#pragma once

#include "platform/core/math.h"

namespace platform {

class Renderer;

class Graphic {
  public:
    virtual ~Graphic() = default;

    int sortingOrder = 0;

    // Appends this graphic's quads to the frame being built (called in the engine's endFrame,
    // and by Input to find what is on top; keep it free of side effects on game state).
    virtual void draw(Renderer& renderer) = 0;
    // The local-space rectangle this graphic covers (centre offset and size, before the
    // object's scale), used as the hit area of a Button without a LayoutRect or collider.
    virtual bool localBounds(Vec2& center, Vec2& size) const {
        (void)center;
        (void)size;
        return false;
    }
};

}  // namespace platform
