// The years of birth a grown-up's answer may lie in, inclusive, as the settings give them
// (gate.oldestYear, gate.validYear). The parent gate and the ad SDKs' own click check both read
// them here, so the two questions never disagree.
#pragma once

namespace platform {

struct GateBounds {
    // When the settings lack them: any parent's (or grandparent's) year of birth passes, and
    // nothing a child of three to six would type (their own year, a sibling's, "2020") does.
    static constexpr int kOldestYear = 1900;
    static constexpr int kValidYear = 2006;

    int oldest = kOldestYear;
    int valid = kValidYear;

    static GateBounds fromSettings();
};

}  // namespace platform
