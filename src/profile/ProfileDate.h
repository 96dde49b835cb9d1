#pragma once
// Date-times of the profile. Text is ISO 8601 local time with milliseconds and the UTC offset
// ("2026-12-23T19:30:00.123+01:00"), so a stored instant reads back exactly, whatever the locale,
// and spans across a daylight-saving change are measured in real seconds. Instants are kept as
// UTC milliseconds; "now" comes from eng::Clock (local wall time) converted with the time zone.
#include <cstdint>
#include <string>

#include "engine/core/Clock.h"

class ProfileDate {
public:
    static int64_t NowUtcMs();
    // Local wall time -> UTC milliseconds, using this machine's time zone rules at that time.
    static int64_t WallToUtcMs(const eng::DateTime& wall);
    // UTC milliseconds -> local wall time.
    static eng::DateTime UtcMsToWall(int64_t utcMs);
    // Offset of local time from UTC at that instant, in minutes (east positive).
    static int OffsetMinutesAt(int64_t utcMs);

    static std::string ToText(int64_t utcMs);
    static std::string NowText() { return ToText(NowUtcMs()); }
    // Reads our ISO form, ISO without offset and the general "MM/dd/yyyy HH:mm:ss" (both as local
    // time). False for anything else (out is untouched).
    static bool Parse(const std::string& text, int64_t& utcMs);

    // Whole calendar days from the local date of the instant to today's local date (negative when
    // it lies in the future). Calendar days, so a 23- or 25-hour day still counts as one.
    static int DaysFromDateToToday(int64_t utcMs);
    // Local midnight of today plus the given number of days, as UTC milliseconds.
    static int64_t TodayMidnightPlusDays(int days);
};
