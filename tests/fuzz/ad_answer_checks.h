// What every ad answer must be, whatever the server sent (both answer fuzz targets).
#pragma once

#include <cmath>

#include "fuzz_support.h"
#include "platform/ads/ad_server.h"

namespace fuzz {

// Takes the answer by kind and aborts through require at the first broken rule: a bad answer needs
// only a reason, an empty one only a missing creative, and the size and time rules bind what
// remains.
inline void checkAnswer(const platform::AdAnswer& a) {
    using K = platform::AdAnswer::Kind;
    if (a.kind == K::Bad) {
        require(!a.error.empty(), "a bad answer says why");
        return;
    }
    if (a.kind == K::Empty) {
        require(a.creative.empty(), "no fill has no creative");
        return;
    }
    require(!a.creative.empty(), "an ad has a creative");
    require(a.width >= 0 && a.height >= 0 && a.width <= 8192 && a.height <= 8192,
            "a declared size is within the caps");
    require((a.width == 0) == (a.height == 0), "a size has both sides or none");
    require(std::isfinite(a.minSeconds) && a.minSeconds >= 0 && a.minSeconds <= 30,
            "the close control waits at most 30 s");
    // Infinity would pass the >= 0 test, so isfinite is needed; no upper cap applies here.
    require(std::isfinite(a.duration) && a.duration >= 0, "a duration is a length of time");
}

}  // namespace fuzz
