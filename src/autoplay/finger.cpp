#include "autoplay/finger.h"

#include <algorithm>
#include <cmath>

#include "platform/media/input.h"

namespace autoplay {

using platform::Input;
using platform::Vec2;

void Finger::tap(Vec2 at) {
    events_.push_back({Kind::Down, at});
    events_.push_back({Kind::Up, at});
}

void Finger::drag(Vec2 from, Vec2 to, int moves, float wave) {
    moves = std::max(moves, 1);
    const Vec2 along = to - from;
    const float length = std::hypot(along.x, along.y);
    // Unit normal to the path, for the sideways wave.
    const Vec2 normal = length > 0 ? Vec2{-along.y / length, along.x / length} : Vec2{};
    events_.push_back({Kind::Down, from});
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        // Quick in the middle, slow at both ends, as a hand moves; the wave fades out at the end
        // so the piece arrives where it was aimed.
        const float eased = t * t * (3 - 2 * t);
        const float side = wave * std::sin(t * 3.14159265f);
        events_.push_back({Kind::Move, from + along * eased + normal * side});
    }
    events_.push_back({Kind::Up, to});
}

void Finger::step() {
    if (events_.empty()) return;
    const Event e = events_.front();
    events_.pop_front();
    switch (e.kind) {
        case Kind::Down:
            Input::injectPointerDown(e.at);
            break;
        case Kind::Move:
            Input::injectPointerMove(e.at);
            break;
        case Kind::Up:
            Input::injectPointerUp(e.at);
            break;
    }
}

void Finger::lift() {
    std::erase_if(events_, [](const Event& e) { return e.kind == Kind::Move; });
}

}  // namespace autoplay
