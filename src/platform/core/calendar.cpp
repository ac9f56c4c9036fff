/*
 * Reads the wall clock with its offset from UTC and turns it into local days, dates and ISO 8601
 * text. Calendar::now() asks the set source, or the system when there is none; the CalendarTime
 * methods shift unixMs by utcOffset, floor it to a day count and format that through
 * Calendar::dateOf.
 */
#include "platform/core/calendar.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {

CalendarTime (*gSource)() = nullptr;

CalendarTime systemNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    CalendarTime t;
    t.unixMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The offset is the one in force at this moment, daylight saving included.
    std::tm local{};
    localtime_r(&seconds, &local);
    t.utcOffset = static_cast<int>(local.tm_gmtoff);
    return t;
}

// Floor division, so that moments before 1970 still fall on the right day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // One millisecond before 1970 is floorDiv(-1, 86400000): the quotient 0 has a remainder and
    // the signs differ, so the result is -1, the day before.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

Calendar::Date Calendar::dateOf(std::int64_t days) {
    // Howard Hinnant's days-to-civil conversion (proleptic Gregorian calendar).
    days += 719468;
    const std::int64_t era = floorDiv(days, 146097);
    const std::int64_t doe = days - era * 146097;
    // Years run from 1 March here, which puts the leap day last. Day 0 gives era 4, yoe 369, doy
    // 306 and mp 10: 1 January, so the year goes up by one to 1970.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
    return {y, m, d};
}

std::string Calendar::dateText(std::int64_t days) {
    const Date d = dateOf(days);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::int64_t CalendarTime::localDay() const {
    return floorDiv(unixMs + static_cast<std::int64_t>(utcOffset) * 1000, 86400000);
}

std::string CalendarTime::localDate() const {
    return Calendar::dateText(localDay());
}

std::string CalendarTime::iso8601() const {
    const std::int64_t localMs = unixMs + static_cast<std::int64_t>(utcOffset) * 1000;
    // Both terms round down, so this stays within 0 to 86399 before 1970 too.
    const std::int64_t secondOfDay = floorDiv(localMs, 1000) - localDay() * 86400;
    // The sign is printed separately: -12600 gives 210 minutes, written -03:30.
    const int offsetMinutes = (utcOffset < 0 ? -utcOffset : utcOffset) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02d%c%02d:%02d", localDate().c_str(),
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60), utcOffset < 0 ? '-' : '+', offsetMinutes / 60,
                  offsetMinutes % 60);
    return text;
}

CalendarTime Calendar::now() {
    return gSource ? gSource() : systemNow();
}

void Calendar::setSource(CalendarTime (*source)()) {
    gSource = source;
}

}  // namespace platform
