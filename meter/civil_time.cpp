/*
 * Converts between calendar dates with times and a plain count of seconds from 1970-01-01, checks
 * and parses such dates, and reads the machine's local clock into the same count. The count
 * carries no time zone: local_wall_seconds breaks the local wall time into fields and counts those
 * fields as they stand, so its result follows the local clock rather than giving a UTC timestamp.
 */
#include "meter/civil_time.h"
#include "platform/local_time.h"

#include <cstdio>
#include <ctime>

namespace meter {

int64_t days_from_civil(int year, int month, int day)
{
    // Years are shifted to start in March, so the leap day falls last; 146097 is the day count of
    // a 400-year era. Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080, and 4
    // * 146097 + 135080 - 719468 = 0.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int64_t seconds_from_civil(const CivilTime &t)
{
    return days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

CivilTime civil_from_seconds(int64_t seconds)
{
    // Floor division puts times before 1970 on the previous day: -1 gives days -1 and rest 86399,
    // that is 1969-12-31 23:59:59.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t rest = seconds - days * 86400;
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    CivilTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

int days_in_month(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return days[month - 1] + (month == 2 && leap ? 1 : 0);
}

int weekday_of(int64_t seconds)
{
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t w = (days + 4) % 7; // 1970-01-01 was a Thursday
    return static_cast<int>(w < 0 ? w + 7 : w);
}

bool valid_civil(const CivilTime &t)
{
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= days_in_month(t.year, t.month) &&
           t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

bool parse_civil(const std::string &text, CivilTime &time)
{
    CivilTime t;
    char separator = 0;
    int used = 0;
    int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &t.year, &t.month, &t.day, &separator,
                             &t.hour, &t.minute, &used);
    // %n stores how many characters the date and minute took; only all 6 fields with a 'T' or
    // space separator pass.
    if (fields != 6 || (separator != 'T' && separator != ' '))
        return false;
    size_t rest = static_cast<size_t>(used);
    // Seconds are optional, but anything left must be ":ss" and the whole text must be consumed,
    // so trailing text fails; "2026-03-01 12:00" keeps the default 0 seconds.
    if (rest < text.size()) {
        int more = 0;
        if (std::sscanf(text.c_str() + rest, ":%2d%n", &t.second, &more) != 1)
            return false;
        rest += static_cast<size_t>(more);
    }
    if (rest != text.size() || !valid_civil(t))
        return false;
    time = t;
    return true;
}

double local_wall_seconds(std::chrono::system_clock::time_point now)
{
    auto since = now.time_since_epoch();
    auto whole = std::chrono::duration_cast<std::chrono::seconds>(since);
    double fraction = std::chrono::duration<double>(since - whole).count();
    std::time_t t = static_cast<std::time_t>(whole.count());
    std::tm local{};
    platform::local_time(t, &local);
    CivilTime c{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     local.tm_sec};
    if (c.second > 59)
        c.second = 59; // a leap second shows as :59
    return static_cast<double>(seconds_from_civil(c)) + fraction;
}

} // namespace meter
