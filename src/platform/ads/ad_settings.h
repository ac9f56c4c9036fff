// The settings both ad SDKs read when a request leaves (assets/settings.json, --set):
//   ads.enabled           false: no ad request of any kind is sent; loads fail at once
//   ads.general.server    the general network's ad server (default: the shipped house ads)
//   ads.general.testMode  ask the general network for test ads, marked "Test ad"
//   ads.kids.server       the children's network's ad server
//   ads.interstitialMinSeconds, ads.videoMinSeconds   before the close control, unless the
//                         answer says otherwise
//   ads.traceFrameTimes   the trace of each finished load, and of each video made ready to
//                         show, also gives its longest frame
#pragma once

#include <string>

#include "platform/services/settings.h"

namespace platform {

struct AdSettings {
    static bool enabled() { return Settings::getBool("ads.enabled", true); }
    static std::string generalServer() {
        return Settings::getString("ads.general.server", "asset://ads/general");
    }
    static bool generalTestMode() { return Settings::getBool("ads.general.testMode", true); }
    static std::string kidsServer() {
        return Settings::getString("ads.kids.server", "asset://ads/kids");
    }
    static double interstitialMinSeconds() {
        return Settings::getFloat("ads.interstitialMinSeconds", 3, 0, 30);
    }
    static double videoMinSeconds() { return Settings::getFloat("ads.videoMinSeconds", 5, 0, 30); }
};

}  // namespace platform
