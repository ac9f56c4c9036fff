// The grown-up's question: a year of birth typed as text, judged against two inclusive bounds.
// The parent gate and the ad SDKs' own click check ask the same question with the same bounds
// (settings gate.oldestYear and gate.validYear).
#pragma once

#include <string_view>

namespace platform {

enum class YearAnswer {
    Accepted,
    BadFormat,   // not exactly 4 characters, or not a 32-bit decimal integer
    OutOfRange,  // a number, but outside [oldest, valid]
};

// The text must parse as a 32-bit signed decimal integer (white space around the digits and a
// leading sign are tolerated, as an ordinary integer parse does) and be exactly 4 characters
// long; then the number must lie in [oldest, valid].
YearAnswer checkYear(std::string_view text, int oldest, int valid);

}  // namespace platform
