// Easing curves for tweens: t in 0..1 to progress (may overshoot for spring and back).
#pragma once

namespace platform {

enum class Ease {
    Linear,
    OutQuad,  // the default: quick start, gentle stop
    InQuad,
    InOutQuad,
    OutCubic,
    OutBack,  // overshoots a little, then settles
    OutBounce,
    Spring,  // overshoots and settles in a few damped swings
};

constexpr Ease kDefaultEase = Ease::OutQuad;

float evaluate(Ease ease, float t);

}  // namespace platform
