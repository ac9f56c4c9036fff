// Holds back ad requests after failures, per network and format ("kids/video"): after a failed
// or empty load the next request of that format waits (RetryBackoff: 1 s, doubling to
// 5 minutes), and a successful load resets the wait. The children's adapter asks again at once
// after every failure; with the network down that would be a request storm without this.
// A creative that failed to show is left out for the rest of the run.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class AdThrottle {
  public:
    // Game time before which no request of this format leaves (0 when it may go now).
    static double nextAllowed(std::string_view key);
    // A load failed at game time `now`; logs the wait.
    static void failed(std::string_view key, double now);
    static void succeeded(std::string_view key);

    // A creative (by its address) that loaded but could not be shown: it is not fetched again
    // for the rest of the run, and its network and format ("kids/video") wait as after a
    // failed load, so a broken video is not downloaded and tried at every opportunity.
    static void showFailed(std::string_view key, std::string_view creative, double now);
    static bool dropped(std::string_view creative);
};

}  // namespace platform
