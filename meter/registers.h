// The meter's register map: where each area lives and who may write it.
#pragma once

#include <cstdint>
#include <vector>

namespace meter::reg {

// Live quantities: 30 floats from 6 (V1, V2, V3, V12, V23, V31, I1, I2, I3, In, P1, P2, P3, P,
// Q1, Q2, Q3, Q, S1, S2, S3, S, PF1, PF2, PF3, PF, F, Unavg, Ulavg, Iavg), then 10 energy
// totals from 66 (EP+, EP-, EQ+, EQ-, EVA, EQI, EQII, EQIII, EQIV, EP+ minus EP-).
constexpr uint16_t live = 6;
constexpr uint16_t totals = 66;
// Four blocks of 8 floats (EP+, EP-, EQ+, EQ-): all tariffs, tariffs 1..6, this month.
constexpr uint16_t tariff_energies = 86;
// Holding: high byte = manual position of output 1, low byte = output 2.
// Input (function 4): low byte bit 0 = output 1 on, bit 1 = output 2 on.
constexpr uint16_t outputs = 150;
// 27 quantities by 4 columns (maximum, minimum, maximum and minimum of the period before
// the last reset), column by column.
constexpr uint16_t max_min = 166;
constexpr int max_min_rows = 27;
// 18 floats: demand of P, Q, S, I1, I2, I3 over the sliding window; their maximums since
// the last reset; the maximums of the period before it.
constexpr uint16_t demand = 382;
// Harmonics, 16-bit scaled: THD V1..V3, I1..I3 (x0.01 %), fundamental V1..V3 (x0.1 V),
// crest factor V1..V3 (x0.001), fundamental I1..I3 (x0.1 A), crest factor I1..I3 (x0.001),
// then orders 2..31: V1, V2, V3, I1, I2, I3 in % of the fundamental (x0.01).
constexpr uint16_t harmonics = 528;
constexpr uint16_t harmonic_table = 546;
// Seconds in service and seconds at high load (32-bit each).
constexpr uint16_t time_counters = 1024;
// 21 floats: cost per tariff 1..6 and in all (1028), active energy per tariff and in all
// (1042), emissions per tariff and in all (1056).
constexpr uint16_t costs = 1028;
constexpr uint16_t cost_energies = 1042;
constexpr uint16_t emissions = 1056;
// Clock: (year - 2000, month), (day, hour), (minute, second); 2047 low byte: weekday.
constexpr uint16_t clock = 2044;
constexpr uint16_t weekday = 2047;
constexpr uint16_t record_count = 2050;  // 32 bits, high half first
constexpr uint16_t display_bytes = 2052; // low byte: event interval in minutes
constexpr uint16_t backlight = 2053;
constexpr uint16_t equipment = 2054;
constexpr uint16_t setting_e = 2058;
constexpr uint16_t access_code = 2059;
constexpr uint16_t output_1 = 2077;
constexpr uint16_t output_2 = 2086;
constexpr uint16_t tariff_mode = 2096;
constexpr uint16_t period_starts = 2097;
constexpr uint16_t period_profiles = 2109;
constexpr uint16_t profile_times = 2121;
constexpr uint16_t profile_tariffs = 2169;
constexpr uint16_t holidays = 2195;
constexpr uint16_t dated_holidays = 2217;
constexpr uint16_t network = 2270;
constexpr uint16_t display_items = 2289;
constexpr uint16_t event_fields = 2300;
constexpr int event_field_count = 17;
constexpr uint16_t cost_parameters = 2320;
constexpr uint16_t emission_parameters = 2332;
constexpr uint16_t ident_block = 0xFF00;
constexpr uint16_t ident_text = 0xFFE0;

enum class Access { None, Read, ReadWrite };

// What function 3 and 16 may do with one register.
Access access(uint16_t reg);
// True when every register of [first, first + count) allows `need`.
bool allowed(uint16_t first, int count, Access need);
// Registers a master may write.
inline bool is_setting(uint16_t r)
{
    return access(r) == Access::ReadWrite;
}
// Registers the state file keeps, in order: every setting but the clock (kept as its
// offset from the machine's clock).
const std::vector<uint16_t> &kept_settings();
inline bool is_kept(uint16_t r)
{
    return is_setting(r) && (r < clock || r > clock + 2);
}

} // namespace meter::reg
