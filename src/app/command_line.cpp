/*
 * Checks option values and turns a window size into two numbers. The check methods return an empty
 * string or a message, while parseWindow returns the size or nothing and writes its message only
 * if given a place for it. Frame counts and window sides share the strict digit parser
 * wholeNumber.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>

#include "platform/media/raster_limits.h"

namespace app {
namespace {

// Plain decimal digits only, so "-5", "+5", " 5" and "5junk" are all refused.
std::optional<long long> wholeNumber(std::string_view text, long long max) {
    // Eighteen nines still fit in a long long, so the loop cannot overflow and the comparison with
    // max afterwards holds.
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > max) return std::nullopt;
    return v;
}

}  // namespace

std::string CommandLine::checkSeconds(const std::string& text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so "5x" gives 5 with end short of the
    // text and is refused. It also accepts "nan", which would pass both range comparisons, hence
    // isfinite.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(v) || v < 0 || v > kMaxSeconds)
        return "wants a number of seconds from 0 to 1000000, not \"" + text + "\"";
    return {};
}

std::string CommandLine::checkFrames(const std::string& text) {
    if (!wholeNumber(text, kMaxFrames))
        return "wants a whole number of frames from 0 to 100000000, not \"" + text + "\"";
    return {};
}

std::string CommandLine::checkPath(const std::string& text) {
    return text.empty() ? "wants a path, not an empty one" : "";
}

std::optional<WindowSize> CommandLine::parseWindow(const std::string& text, std::string* error) {
    auto x = text.find('x');
    // The limit of 2^30 keeps each side within int for the casts below. "1280x960" splits into
    // 1280 and 960; "1280x960x2" leaves "960x2", which is refused.
    auto w = x == std::string::npos ? std::nullopt : wholeNumber(text.substr(0, x), 1 << 30);
    auto h = x == std::string::npos ? std::nullopt : wholeNumber(text.substr(x + 1), 1 << 30);
    using platform::RasterLimits;
    if (!w || !h || *w < kMinWidth || *h < kMinHeight ||
        !RasterLimits::fits(static_cast<int>(*w), static_cast<int>(*h))) {
        if (error)
            *error = "--window wants WIDTHxHEIGHT, e.g. 1280x960, from " +
                     std::to_string(kMinWidth) + "x" + std::to_string(kMinHeight) + " to " +
                     RasterLimits::describe() + ", not \"" + text + "\"";
        return std::nullopt;
    }
    return WindowSize{static_cast<int>(*w), static_cast<int>(*h)};
}

}  // namespace app
