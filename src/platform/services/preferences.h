// Saved text values (cached feed versions, chosen options), kept in prefs.json in the data
// folder. Same durability as SaveStore: each set is on disk before it returns.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Preferences {
  public:
    static std::string getString(std::string_view key);  // "" when not set
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    // Drop the values in memory; the next call reads prefs.json again.
    static void reload();
};

}  // namespace platform
