// The bot's one finger: turns a tap or a drag into pointer events at screen positions, one event
// per frame, through the same injection path a mouse or touch takes. step() is called once a
// frame; an injected event is dispatched by Input at the start of the next frame.
#pragma once

#include <deque>

#include "platform/core/math.h"

namespace autoplay {

class Finger {
  public:
    // Down, then up at the same place a frame later.
    void tap(platform::Vec2 at);
    // Down at `from`, `moves` pointer moves along a slightly wavy line, up at `to`. The wave
    // (pixels, either side) keeps the path from being a ruler-straight line.
    void drag(platform::Vec2 from, platform::Vec2 to, int moves, float wave);

    // Injects the next queued event, if any.
    void step();
    // Drops the moves that are still queued; the up is kept so a press never stays held.
    void lift();
    bool busy() const { return !events_.empty(); }

  private:
    enum class Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        platform::Vec2 at;
    };
    std::deque<Event> events_;
};

}  // namespace autoplay
