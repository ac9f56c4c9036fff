// Checks of the values given on the command line, so that a bad one stops the start with a
// clear message and a non-zero exit instead of being half understood: "NaN" seconds, a
// window size with junk after it or too many digits, an empty folder name.
// Each check gives "" when the value is fine, else the message to show.
#pragma once

#include <optional>
#include <string>

namespace app {

struct WindowSize {
    int w = 0;
    int h = 0;
};

class CommandLine {
  public:
    static constexpr double kMaxSeconds = 1e6;  // more than eleven days of game time
    static constexpr long kMaxFrames = 100000000;
    static constexpr int kMinWidth = 160, kMinHeight = 120;

    static std::string checkSeconds(const std::string& text);
    static std::string checkFrames(const std::string& text);
    // For options that name a file or folder: not empty.
    static std::string checkPath(const std::string& text);
    // "WIDTHxHEIGHT" exactly, within the minimum and the raster caps.
    static std::optional<WindowSize> parseWindow(const std::string& text,
                                                 std::string* error = nullptr);
};

}  // namespace app
