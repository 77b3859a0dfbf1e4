// Calendar arithmetic on the meter's own clock: wall-clock seconds counted from
// 1970-01-01 00:00:00 with no time zone (what the meter's clock registers show).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace meter {

struct CivilTime {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

int64_t days_from_civil(int year, int month, int day);
int64_t seconds_from_civil(const CivilTime &time);
CivilTime civil_from_seconds(int64_t seconds);
int days_in_month(int year, int month);
// 0 Sunday .. 6 Saturday.
int weekday_of(int64_t seconds);
bool valid_civil(const CivilTime &time);
// Reads "2026-03-01T12:00:00" (a space in place of the T, and no seconds, also do);
// false, with `time` untouched, for anything else or an impossible date.
bool parse_civil(const std::string &text, CivilTime &time);
// The local wall-clock time of the machine, in the same count (with the fraction).
double local_wall_seconds(std::chrono::system_clock::time_point now);

} // namespace meter
