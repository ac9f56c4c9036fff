// A piece that a finger drags to a place: keys carry it there instead (KeyFocus), so it names
// the places it may be put down. The press, moves and release are the pointer's own events;
// a carry that is given up ends with onPointerCancel, which puts the piece back unjudged.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace platform {

class DragSource {
  public:
    virtual ~DragSource() = default;
    // World points where the piece may go now (its own place is added by the carrier).
    virtual std::vector<Vec3> dropPlaces() const = 0;
};

}  // namespace platform
