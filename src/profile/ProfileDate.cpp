/*
 * Converts between local wall time, UTC milliseconds and the stored text. WallToUtcMs and
 * OffsetMinutesAt consult the C library's time zone rules, and the other conversions build on
 * them. A wall DateTime holds local clock fields, so its UnixMs() is the true instant only when
 * the local offset is zero.
 */
#include "profile/ProfileDate.h"

#include <cstdio>
#include <ctime>

namespace {
// Rounds down where plain division rounds toward zero, so instants before 1970 land in the right
// second or day: -1 ms gives second -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t ProfileDate::WallToUtcMs(const eng::DateTime& wall) {
    std::tm tm{};
    tm.tm_year = wall.Year() - 1900;
    tm.tm_mon = wall.Month() - 1;
    tm.tm_mday = wall.Day();
    tm.tm_hour = wall.Hour();
    tm.tm_min = wall.Minute();
    tm.tm_sec = wall.Second();
    tm.tm_isdst = -1;  // let the zone rules decide
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return wall.UnixMs();  // outside the zone tables: treat as UTC
    return static_cast<int64_t>(t) * 1000 + wall.Millisecond();
}

int ProfileDate::OffsetMinutesAt(int64_t utcMs) {
    const std::time_t t = static_cast<std::time_t>(FloorDiv(utcMs, 1000));
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

eng::DateTime ProfileDate::UtcMsToWall(int64_t utcMs) {
    return eng::DateTime::FromUnixMs(utcMs + static_cast<int64_t>(OffsetMinutesAt(utcMs)) * 60000);
}

int64_t ProfileDate::NowUtcMs() { return WallToUtcMs(eng::Clock::Now()); }

// The sign is printed apart from the magnitude because -30 / 60 is 0 and would lose it: an offset
// of -210 gives a = 210 and the text "-03:30".
std::string ProfileDate::ToText(int64_t utcMs) {
    const int offset = OffsetMinutesAt(utcMs);
    const eng::DateTime wall = eng::DateTime::FromUnixMs(utcMs + static_cast<int64_t>(offset) * 60000);
    const int a = offset < 0 ? -offset : offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", wall.Year(), wall.Month(),
                  wall.Day(), wall.Hour(), wall.Minute(), wall.Second(), wall.Millisecond(), offset < 0 ? '-' : '+',
                  a / 60, a % 60);
    return buf;
}

bool ProfileDate::Parse(const std::string& text, int64_t& utcMs) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, consumed = 0;
    char sep = 0;
    // %n records where the seconds end but is not counted in the result, hence 7 for eight
    // conversions.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &consumed) == 7 &&
        (sep == 'T' || sep == ' ')) {
        if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
        size_t p = static_cast<size_t>(consumed);
        int msec = 0;
        if (p < text.size() && text[p] == '.') {
            ++p;
            int digits = 0;
            while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
                // Digits past the third are skipped, not rounded, and short fractions are scaled
                // up: ".5" becomes 500, ".123456" becomes 123.
                if (digits < 3) msec = msec * 10 + (text[p] - '0');
                ++digits;
                ++p;
            }
            if (digits == 0) return false;
            for (int k = digits; k < 3; ++k) msec *= 10;
        }
        const eng::DateTime wall = eng::DateTime::FromParts(y, mo, d, h, mi, s, msec);
        if (p == text.size()) { utcMs = WallToUtcMs(wall); return true; }
        if (text[p] == 'Z' && p + 1 == text.size()) { utcMs = wall.UnixMs(); return true; }
        int oh = 0, om = 0;
        char sign = text[p];
        if ((sign == '+' || sign == '-') && text.size() == p + 6 && text[p + 3] == ':' &&
            std::sscanf(text.c_str() + p + 1, "%2d:%2d", &oh, &om) == 2 && oh <= 23 && om <= 59) {
            const int64_t off = (static_cast<int64_t>(oh) * 60 + om) * 60000 * (sign == '-' ? -1 : 1);
            // Local time is UTC plus the offset, so the offset is subtracted: 19:30+01:00 is 18:30
            // UTC.
            utcMs = wall.UnixMs() - off;
            return true;
        }
        return false;
    }
    eng::DateTime wall;
    if (text.find('/') == std::string::npos || !eng::DateTime::TryParse(text, wall)) return false;
    utcMs = WallToUtcMs(wall);
    return true;
}

// Both sides are local wall readings, so 23:59 yesterday to 00:01 today counts as 1.
int ProfileDate::DaysFromDateToToday(int64_t utcMs) {
    const int64_t thenDay = FloorDiv(UtcMsToWall(utcMs).UnixMs(), 86400000);
    const int64_t today = FloorDiv(eng::Clock::Now().UnixMs(), 86400000);
    return static_cast<int>(today - thenDay);
}

// Days are added on the calendar before converting, so the target day's own offset applies; adding
// multiples of 24 hours could miss midnight across a clock change.
int64_t ProfileDate::TodayMidnightPlusDays(int days) {
    return WallToUtcMs(eng::Clock::Today().AddDays(days));
}
