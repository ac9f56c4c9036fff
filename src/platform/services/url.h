// Opening an address outside the game (the maker's page, a store page, an e-mail, a program's
// page in the desktop's software centre). Only http, https, mailto, market and appstream
// (appstream://<component id>) addresses are opened; anything else (javascript:, file:,
// data:, intent:, ...) is refused and logged, because addresses can come from downloaded data.
// Each opened address is logged as "open <address>". Headless runs record the addresses
// instead of launching anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Url {
  public:
    // True when the address was opened (or recorded, headless).
    static bool open(std::string_view address);
    // Whether open() would accept the address: a well-formed address of an allowed scheme.
    static bool allowed(std::string_view address);
    // The address's scheme in lower case ("https"), or "" when it has none.
    static std::string scheme(std::string_view address);

    // Headless: record, don't launch. Until the app sets it, an engine made headless counts
    // as headless.
    static void setHeadless(bool headless);
    // Addresses opened while headless since the current engine was made.
    static const std::vector<std::string>& opened();
};

}  // namespace platform
