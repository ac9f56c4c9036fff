// The wait before an address from outside may be asked again, kept per address for the whole
// run: a screen that is left and entered again (the main menu, ten times in twenty seconds)
// does not start the wait over, so a failing server is asked 1, 2, 4, ... seconds apart
// (RetryBackoff) however often the screen comes back. Times are game time; each engine (each
// run, each test) starts with no address waiting.
#pragma once

#include <string_view>

namespace platform {

class AddressBackoff {
  public:
    // Seconds of game time before the address may be asked again; 0 when it may be now.
    static double remaining(std::string_view address);
    // The address failed: the pause before it may be asked again (doubling per failure).
    static double failed(std::string_view address);
    // The address answered well: no wait, and the next failure waits the first pause again.
    static void succeeded(std::string_view address);
};

}  // namespace platform
