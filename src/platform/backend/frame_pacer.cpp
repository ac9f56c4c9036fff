#include "platform/backend/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

int FramePacer::due(double now, bool event) {
    if (!started_) {
        started_ = true;
        next_ = now;
    }
    // A millisecond early counts as on time: sleeps end in whole milliseconds.
    // An event is taken a step early, but never more than one step ahead of the clock.
    if (now + 0.001 < next_) return event && next_ - now <= period_ ? 1 : 0;
    int steps = 1 + static_cast<int>(std::floor((now - next_) / period_ + 0.001));
    if (steps > kMaxCatchUp) {
        steps = kMaxCatchUp;
        next_ = now - (steps - 1) * period_;
    }
    return steps;
}

void FramePacer::ran(int steps, double gameTime, double nextWake, bool changed, bool paused) {
    next_ += steps * period_;
    const bool wasAsked = asked_ <= gameTime + 1e-9;
    int sleep = kMaxSleepSteps;
    asked_ = std::numeric_limits<double>::infinity();
    if (!paused && nextWake < std::numeric_limits<double>::infinity()) {
        const double ahead = std::ceil((nextWake - gameTime) / period_ - 1e-6);
        sleep = static_cast<int>(std::clamp(ahead, 1.0, double(kMaxSleepSteps)));
        if (ahead <= kMaxSleepSteps) asked_ = gameTime + sleep * period_ - period_ * 0.5;
    }
    if (changed && !wasAsked) sleep = 1;
    if (polling_) sleep = 1;
    sleepSteps_ = sleep;
}

}  // namespace platform
