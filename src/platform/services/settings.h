// The game's tunable values: every address, ad id, placement id, year bound, threshold and
// weight lives in assets/settings.json, grouped by component as nested objects, and is named
// by a dotted path ("web.connectTimeout"). --set key=value overrides one value for the run.
//
// The file is read on first use (or by load()). A missing or damaged file logs one line and
// leaves every value at the default its caller passes. Values read as text in the JSON text
// form (see JsonValue); numbers and booleans are parsed from that text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services/json_value.h"

namespace platform {

class Settings {
  public:
    // Replace the loaded values with the file's (overrides made with set() are kept).
    static bool load(const std::filesystem::path& path);
    // "key=value"; a key the file does not have is logged as unknown and set all the same.
    // False (and logged) when there is no '=' or no key.
    static bool set(std::string_view assignment);
    static void set(std::string_view key, std::string_view value);

    static bool has(std::string_view key);
    static std::string getString(std::string_view key, std::string_view fallback = "");
    static int getInt(std::string_view key, int fallback = 0);
    static double getFloat(std::string_view key, double fallback = 0);
    // The same, for a value that must lie in [min, max]: anything else (out of range, not a
    // number, NaN) logs one warning for the key and gives the fallback.
    static int getInt(std::string_view key, int fallback, int min, int max);
    static double getFloat(std::string_view key, double fallback, double min, double max);
    // true/false (any case), 1/0, yes/no; anything else gives the fallback.
    static bool getBool(std::string_view key, bool fallback = false);
    // The loaded value at key (objects and arrays too); overrides are not reflected here.
    static JsonValue value(std::string_view key);

    // Forget the loaded file and every override; the next read loads the asset file again.
    static void reset();
};

}  // namespace platform
