/*
 * Turns calendar fields into one millisecond count and back, formats and parses it as text, and
 * supplies the current time. Field getters floor the count to their unit and subtract the larger
 * unit, so instants before 1970 still give fields in range. Parsing and the system clock both go
 * through FromParts for the calendar arithmetic. While fixed mode is on, Now() answers from
 * file-level state: SetFixed must come before Advance, which otherwise does nothing, and UseSystem
 * ends the mode.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace eng {

namespace {
// Days from civil date, proleptic Gregorian (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so January and February count with the year before and a leap day
    // falls at the year's end.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year, from 0: 1 March gives 0, 1 April (153 + 2) / 5 = 31, 1
    // January 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days; the last term moves day 0 from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Taking out the leap days leaves 365-day years. The last term keeps day 146096, the end of
    // the era, in year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
// Integer division cuts toward zero, so one is taken off when the signs differ and there is a
// remainder: -1 ms gives day -1, 31 December 1969, not day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool gFixed = false;
DateTime gFixedNow;
double gFixedCarryMs = 0;  // sub-millisecond remainder, so frame steps do not drift
}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return FromUnixMs(((days * 24 + hour) * 60 + minute) * 60000 + second * 1000LL + millisecond);
}

int DateTime::Year() const { int y, m, d; CivilFromDays(FloorDiv(ms, 86400000), y, m, d); return y; }
int DateTime::Month() const { int y, m, d; CivilFromDays(FloorDiv(ms, 86400000), y, m, d); return m; }
int DateTime::Day() const { int y, m, d; CivilFromDays(FloorDiv(ms, 86400000), y, m, d); return d; }
int DateTime::Hour() const { return static_cast<int>(FloorDiv(ms, 3600000) - FloorDiv(ms, 86400000) * 24); }
int DateTime::Minute() const { return static_cast<int>(FloorDiv(ms, 60000) - FloorDiv(ms, 3600000) * 60); }
int DateTime::Second() const { return static_cast<int>(FloorDiv(ms, 1000) - FloorDiv(ms, 60000) * 60); }
int DateTime::Millisecond() const { return static_cast<int>(ms - FloorDiv(ms, 1000) * 1000); }
int DateTime::DayOfWeek() const {
    const int64_t days = FloorDiv(ms, 86400000);  // 1970-01-01 was a Thursday
    // The first % can be negative, hence the + 7: day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}
int DateTime::DayOfYear() const {
    return static_cast<int>(FloorDiv(ms, 86400000) - DaysFromCivil(Year(), 1, 1)) + 1;
}
DateTime DateTime::Date() const { return FromUnixMs(FloorDiv(ms, 86400000) * 86400000); }

std::string DateTime::ToString(const std::string& f) const {
    std::string out;
    char buf[16];
    for (size_t i = 0; i < f.size();) {
        auto run = [&](char c) { size_t n = 0; while (i + n < f.size() && f[i + n] == c) ++n; return n; };
        const char c = f[i];
        const size_t n = run(c);
        int value = -1, width = static_cast<int>(n);
        switch (c) {
            case 'y': value = Year(); width = n >= 4 ? 4 : static_cast<int>(n); if (n == 2) value %= 100; break;
            case 'M': value = Month(); break;
            case 'd': value = Day(); break;
            case 'H': value = Hour(); break;
            case 'm': value = Minute(); break;
            case 's': value = Second(); break;
            case 'f': value = Millisecond(); width = 3; break;
            default: break;
        }
        // -1 marks a character that is no token, such as '-' or the T in ToIso; it is copied as it
        // stands.
        if (value < 0) { out += c; ++i; continue; }
        std::snprintf(buf, sizeof buf, "%0*d", width, value);
        out += buf;
        i += n;
    }
    return out;
}

std::string DateTime::ToString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }
std::string DateTime::ToIso() const { return ToString("yyyy-MM-ddTHH:mm:ss.fff"); }

bool DateTime::TryParse(const std::string& text, DateTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, msec = 0;
    char sep = 0;
    int consumed = 0;
    bool ok = false;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &consumed) == 7 &&
        (sep == 'T' || sep == ' ')) {
        ok = true;
        if (text[consumed] == '.') std::sscanf(text.c_str() + consumed + 1, "%3d", &msec);
    } else if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d", &mo, &d, &y, &h, &mi, &s) == 6) {
        ok = true;
    } else if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &mo, &d) == 3 && text.size() == 10) {
        ok = true;
    } else if (std::sscanf(text.c_str(), "%2d/%2d/%4d", &mo, &d, &y) == 3 && text.size() <= 10) {
        ok = true;
    }
    // out stays untouched on failure. Second 60 passes and FromParts carries it over, so 23:59:60
    // becomes 00:00:00 of the next day.
    if (!ok || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return false;
    out = FromParts(y, mo, d, h, mi, s, msec);
    return true;
}

DateTime Clock::Now() {
    if (gFixed) return gFixedNow;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int msec = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // Local wall-clock fields are stored as if they were UTC, so the getters need no time zone.
    return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec, msec);
}

void Clock::SetFixed(DateTime now) { gFixed = true; gFixedNow = now; gFixedCarryMs = 0; }
void Clock::Advance(double seconds) {
    if (!gFixed) return;
    gFixedCarryMs += seconds * 1000.0;
    // AddMilliseconds drops fractions, so only whole milliseconds go in and the rest is kept: two
    // steps of 16.6 ms move 16, then 17, leaving 0.2. Floor keeps the remainder at 0 or above for
    // negative steps too.
    const double whole = std::floor(gFixedCarryMs);
    gFixedCarryMs -= whole;
    gFixedNow = gFixedNow.AddMilliseconds(whole);
}
bool Clock::IsFixed() { return gFixed; }
void Clock::UseSystem() { gFixed = false; }

}  // namespace eng
