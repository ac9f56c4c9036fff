// The one shared random generator for every draw of the game. The question loop reseeds it
// before each question; range(a, b) includes both ends and is unbiased.
#pragma once

#include <cstdint>

namespace platform {

class Random {
  public:
    static void seed(std::uint32_t seed);
    static int range(int a, int b);  // uniform in [a, b]; a > b swaps the ends
    static float value();            // uniform in [0, 1)
    static float range(float a, float b);
};

// The 100-nanosecond tick clock: ticks since midnight, 1 January of year 1, local time.
// Tests replace the source so that reseeding is repeatable.
class Clock {
  public:
    static std::int64_t ticks();
    static void setSource(std::int64_t (*source)());  // nullptr restores the system clock
};

}  // namespace platform
