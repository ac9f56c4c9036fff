// The date and the time of day as the player's computer has them, for what the game keeps about
// play: when a question was answered, and which day a daily play time belongs to (a day ends at
// local midnight). Game time never comes from here; tests set the source to move the date.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct CalendarTime {
    std::int64_t unixMs = 0;  // milliseconds since 1970-01-01 00:00 UTC
    int utcOffset = 0;        // seconds east of UTC in force at that moment

    // Days since 1970-01-01 in local time: the same number from local midnight to midnight.
    std::int64_t localDay() const;
    // "2026-12-25T21:03:04+01:00" (ISO 8601, local time with its offset from UTC).
    std::string iso8601() const;
    // "2026-12-25", the local date.
    std::string localDate() const;
};

class Calendar {
  public:
    static CalendarTime now();
    static void setSource(CalendarTime (*source)());  // nullptr restores the system clock

    // Year, month (1-12) and day (1-31) of a count of days since 1970-01-01.
    struct Date {
        int year, month, day;
    };
    static Date dateOf(std::int64_t days);
    static std::string dateText(std::int64_t days);  // "2026-12-25"
};

}  // namespace platform
