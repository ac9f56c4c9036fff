// Who the app is: its product name, store identifier and build version, as shown on the
// settings screen and sent along with ad and feed requests.
#pragma once

#include <string>

namespace platform {

class AppInfo {
  public:
    static std::string productName();  // "Little Parrot"
    static std::string identifier();   // setting app.identifier
    static std::string version();      // the build's version, e.g. "1.0.0"
};

}  // namespace platform
