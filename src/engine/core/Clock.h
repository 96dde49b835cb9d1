#pragma once
// Local date-time with millisecond precision, and the one source of "now" (Clock::Now). Text
// uses the general format "MM/dd/yyyy HH:mm:ss"; Parse reads that and ISO "yyyy-MM-dd[ T]HH:mm:ss".
#include <cstdint>
#include <string>

namespace eng {

struct TimeSpan {
    int64_t ms = 0;
    static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * 1000.0)}; }
    static TimeSpan FromDays(double d) { return {static_cast<int64_t>(d * 86400000.0)}; }
    double TotalSeconds() const { return ms / 1000.0; }
    double TotalMinutes() const { return ms / 60000.0; }
    double TotalHours() const { return ms / 3600000.0; }
    double TotalDays() const { return ms / 86400000.0; }
    int Days() const { return static_cast<int>(ms / 86400000); }
    int Hours() const { return static_cast<int>((ms / 3600000) % 24); }
    int Minutes() const { return static_cast<int>((ms / 60000) % 60); }
    int Seconds() const { return static_cast<int>((ms / 1000) % 60); }
    auto operator<=>(const TimeSpan&) const = default;
};

class DateTime {
public:
    DateTime() = default;
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    static DateTime FromUnixMs(int64_t ms) { DateTime d; d.ms = ms; return d; }
    // Parses the general format or ISO; false when the text is neither.
    static bool TryParse(const std::string& text, DateTime& out);
    static DateTime MinValue() { return FromParts(1, 1, 1); }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 = Sunday
    int DayOfYear() const;
    DateTime Date() const;  // the same day at 00:00
    int64_t UnixMs() const { return ms; }

    DateTime AddMilliseconds(double v) const { return FromUnixMs(ms + static_cast<int64_t>(v)); }
    DateTime AddSeconds(double v) const { return AddMilliseconds(v * 1000.0); }
    DateTime AddMinutes(double v) const { return AddMilliseconds(v * 60000.0); }
    DateTime AddHours(double v) const { return AddMilliseconds(v * 3600000.0); }
    DateTime AddDays(double v) const { return AddMilliseconds(v * 86400000.0); }

    TimeSpan operator-(const DateTime& o) const { return {ms - o.ms}; }
    DateTime operator+(TimeSpan t) const { return FromUnixMs(ms + t.ms); }
    auto operator<=>(const DateTime&) const = default;

    std::string ToString() const;                      // "MM/dd/yyyy HH:mm:ss"
    std::string ToString(const std::string& format) const;  // yyyy MM dd HH mm ss fff tokens
    std::string ToIso() const;                         // "yyyy-MM-ddTHH:mm:ss.fff"

private:
    int64_t ms = 0;  // milliseconds since 1970-01-01 00:00 local time
};

class Clock {
public:
    static DateTime Now();
    static DateTime Today() { return Now().Date(); }
    // Fixed mode (tests, simulation): Now() returns the set instant, advanced by Advance().
    static void SetFixed(DateTime now);
    static void Advance(double seconds);
    static bool IsFixed();
    static void UseSystem();
};

}  // namespace eng
