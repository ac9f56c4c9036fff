/*
 * Maps a time fraction to progress without any state, returning exactly 0 or 1 at and beyond the
 * ends so that rounding in a curve cannot leave a tween off its target.
 */
#include "platform/tween/ease.h"

#include <cmath>
#include <numbers>

namespace platform {

float evaluate(Ease ease, float t) {
    constexpr float pi = std::numbers::pi_v<float>;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.f);
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            // Passes 1 before it settles: t = 0.5 gives 1 - 0.338 + 0.425, about 1.09.
            return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
        }
        case Ease::OutBounce: {
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            // Four parabolas that meet at 1. Each shift of t centres the next one on its lowest
            // point, so t = 1.5 / 2.75 gives 0.75.
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
        case Ease::Spring:
            return (std::sin(t * pi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
                   (1 + 1.2f * (1 - t));
    }
    return t;
}

}  // namespace platform
