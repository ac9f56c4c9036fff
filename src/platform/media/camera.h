// The main camera: orthographic, y up, origin at the centre of the view. Its height in world
// units is fixed (orthographicSize is half of it); a wider window shows more width, so the
// 1024x768 design shows 10.24x7.68 units at 100 px per unit.
#pragma once

#include "platform/core/math.h"

namespace platform {

class Camera {
  public:
    static constexpr float kDefaultOrthographicSize = 3.84f;

    // The one main camera. It always exists (a new engine puts it back to its defaults), so
    // code that runs without a window still gets the design-size answers.
    static Camera& main();

    float orthographicSize = kDefaultOrthographicSize;  // half the visible height, world units
    Vec2 position{};                                    // world point at the centre of the view
    Color backgroundColor = Color::rgb(250, 244, 226);  // cleared behind everything

    // Screen pixels (window logical pixels, origin top-left, y down) to the world at depth 0.
    Vec3 screenToWorld(Vec2 px) const;
    Vec2 worldToScreen(Vec3 world) const;
    // Logical screen pixels per world unit at the current window size.
    float pixelsPerUnit() const;
    // Visible world size (height is 2 * orthographicSize; width follows the window's aspect).
    Vec2 viewSize() const;
    Vec2 viewMin() const;  // bottom-left corner in world units
    Vec2 viewMax() const;  // top-right corner
};

}  // namespace platform
