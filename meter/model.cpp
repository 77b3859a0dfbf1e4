/*
 * Simulates one meter as a register image, holding_, together with the state behind it: a sampled
 * load, energy counters per kind and tariff, a demand window, maximum and minimum tables, and a
 * bounded event log. The constructor loads default settings, lays saved settings over them, fixes
 * the clock offset and integrates a synthetic history up to now. tick then advances everything
 * with wall time, and publish copies the state into float register pairs, so it has to follow
 * every change that reads should see. process dispatches a Modbus PDU by function code to reads,
 * writes (through store), commands or event-log file records, and writes raise settings_changed_
 * when a register really changes.
 */
#include "meter/model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "link/protocolo.h"
#include "meter/civil_time.h"

namespace meter {

namespace {

// The variable each row of the maximum/minimum table follows.
constexpr int max_min_codes[reg::max_min_rows] = {V1, V2, V3, V12, V23, V31, I1,    I2,    I3,
                                                  In, P1, P2, P3,  P,   Q1,  Q2,    Q3,    Q,
                                                  S1, S2, S3, S,   PF,  F,   Unavg, Ulavg, Iavg};

constexpr double starting_energy[4] = {48213.6, 152.3, 19875.2, 1021.7}; // EP+, EP-, EQ+, EQ-
// Splits each starting energy over the six tariffs. The shares add up to 1.00, so the tariffs sum
// back to starting_energy. For example, EP+ tariff 1 starts at 48213.6 × 0.27 = 13017.672.
constexpr double starting_tariff_share[6] = {0.27, 0.36, 0.31, 0.03, 0.02, 0.01};
// The length of the sliding demand window, 15 minutes. follow_demand trims the window to it, and
// generate_history fills it at start.
constexpr double demand_window_seconds = 900.0;

// Copies the bits with memcpy, which reinterprets a 32-bit float without breaking aliasing rules.
uint32_t float_bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float bits_float(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Writes the float high byte first, the Modbus word order. 1.0f (0x3F800000) becomes 3F 80 00 00.
void put_float(std::vector<uint8_t> &out, float f)
{
    uint32_t u = float_bits(f);
    out.push_back(static_cast<uint8_t>(u >> 24));
    out.push_back(static_cast<uint8_t>(u >> 16));
    out.push_back(static_cast<uint8_t>(u >> 8));
    out.push_back(static_cast<uint8_t>(u));
}

// A Modbus exception reply: the function code with its top bit set, then the code. Function 0x03
// gives 0x83.
std::vector<uint8_t> exception_reply(uint8_t function, uint8_t code)
{
    return {static_cast<uint8_t>(function | 0x80), code};
}

// Reads a big-endian word. Callers check the PDU size before pointing it at two bytes.
uint16_t word(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Midnight on the first day of t's month, as days since the epoch times 86400.
int64_t month_start(int64_t t)
{
    CivilTime c = civil_from_seconds(t);
    return days_from_civil(c.year, c.month, 1) * 86400;
}

// The first record time after `t`: records fall every `interval` minutes counted from
// the start of each month.
int64_t next_boundary(int64_t t, int interval)
{
    int64_t start = month_start(t);
    int64_t step = interval * 60;
    // The first multiple of step after t, counted from the month start; a t exactly on a boundary
    // gives the next one. With interval 15 and t = start + 1000 s: (1000 / 900 + 1) × 900 = 1800,
    // so start + 1800.
    int64_t candidate = start + ((t - start) / step + 1) * step;
    CivilTime c = civil_from_seconds(start);
    int64_t next_month =
        days_from_civil(c.month == 12 ? c.year + 1 : c.year, c.month == 12 ? 1 : c.month + 1, 1) * 86400;
    // Capping at the next month start makes the grid restart each month, which matters when the
    // interval does not divide the month's length.
    return std::min(candidate, next_month);
}

// The last record time at or before `t`.
int64_t last_boundary(int64_t t, int interval)
{
    int64_t start = month_start(t);
    int64_t step = interval * 60;
    // t is never before start, so the division floors. With t = start + 1000 and step 900 this
    // gives start + 900.
    return start + (t - start) / step * step;
}

// Six bytes: year minus 2000 clamped to 0..255, then month, day, hour, minute and second.
void append_stamp(std::vector<uint8_t> &out, int64_t t)
{
    CivilTime c = civil_from_seconds(t);
    out.push_back(static_cast<uint8_t>(std::clamp(c.year - 2000, 0, 255)));
    out.push_back(static_cast<uint8_t>(c.month));
    out.push_back(static_cast<uint8_t>(c.day));
    out.push_back(static_cast<uint8_t>(c.hour));
    out.push_back(static_cast<uint8_t>(c.minute));
    out.push_back(static_cast<uint8_t>(c.second));
}

} // namespace

// The order matters. Defaults come first, saved registers replace them (only those reg::is_kept
// admits), and --clock then wins over the saved clock offset.
Model::Model(const Options &options, double wall_now, const MeterState *saved)
{
    type_ = options.type;
    wiring_ = options.wiring;
    ignored_writes_ = options.ignored_writes;
    refused_writes_ = options.refused_writes;
    load_defaults(options);
    if (saved) {
        for (const auto &[r, value] : saved->registers)
            if (reg::is_kept(r))
                holding_[r] = value;
        offset_ = saved->clock_offset;
    }
    wall_ = wall_now;
    if (options.start_clock && valid_civil(*options.start_clock))
        offset_ = seconds_from_civil(*options.start_clock) - static_cast<int64_t>(std::floor(wall_now));
    clock_ = static_cast<int64_t>(std::floor(wall_now)) + offset_;
    for (int i = 0; i < 4; ++i)
        for (int t = 0; t < 6; ++t)
            tariff_energy_[i][t] = starting_energy[i] * starting_tariff_share[t];
    eva_ = 53560.9;
    // Reactive energy starts in quadrant 0 (index 0, P and Q both non-negative) and quadrant 3
    // (index 3, P non-negative, Q negative), the same indexing step_energies uses.
    quadrant_[0] = starting_energy[2];
    quadrant_[3] = starting_energy[3];
    seconds_in_service_ = 86400.0 * 400;
    seconds_high_load_ = 86400.0 * 150;
    // The extremes start at ±infinity so the first value followed replaces them.
    for (int k = 0; k < 2; ++k) {
        max_[k].fill(-std::numeric_limits<double>::infinity());
        min_[k].fill(std::numeric_limits<double>::infinity());
    }
    // History runs after clock_ and the interval register are set, since it integrates from a
    // month start up to clock_. It adds to the starting energies and feeds both max/min periods
    // and the demand maxima.
    generate_history(options.history ? std::max(options.history_days, 0) : 0);
    sample_load(clock_, vars_, wiring_);
    tariff_ = tariff_at(clock_);
    // The harmonics from the start too: a meter frozen before its first tick has them.
    update_harmonics();
    follow_extremes(vars_, false);
    // A row that no sample reached, such as the previous period when the history is short or
    // empty, takes the live value, so no infinity is ever published.
    for (int k = 0; k < 2; ++k)
        for (int r = 0; r < reg::max_min_rows; ++r)
            if (std::isinf(max_[k][static_cast<size_t>(r)])) {
                max_[k][static_cast<size_t>(r)] = vars_[static_cast<size_t>(max_min_codes[r])];
                min_[k][static_cast<size_t>(r)] = vars_[static_cast<size_t>(max_min_codes[r])];
            }
    // Outputs, value registers and clock registers are all filled before the first request can
    // read them.
    update_outputs();
    publish();
    publish_clock();
}

// ---------------------------------------------------------------------------------------
// Start-up

void Model::load_defaults(const Options &options)
{
    auto &h = holding_;
    set_name(options.name);
    set_type(options.type);
    h[0xFF00] = 0x00BC;
    h[0xFF01] = 0x614E; // serial number 12345678
    h[0xFF02] = 0x0100; // firmware 1.00

    // Each of these packs two settings into one word, high byte first.
    h[2052] = (1 << 8) | 15; // display byte A; event interval 15 minutes
    h[2053] = (60 << 8) | 1; // backlight 60 s; display byte D
    h[2054] = 0x0102;
    h[2055] = 0x0001;
    h[2058] = 0x0000; // setting E: 0 (2 takes some display items away)
    h[2059] = 1234;   // access code
    h[2061] = 100;    // F
    h[2063] = 400;    // G
    h[2064] = 5;      // H
    h[2065] = 400;    // I
    h[2067] = 1000;   // J
    h[2068] = 15;     // K
    h[2069] = 1;      // tariff setting A
    h[2070] = 0x0055; // tariff switch on
    h[2071] = 6;      // tariff setting B
    h[2073] = 3;      // L
    h[2074] = 1;      // M: demand over a fixed window
    h[2075] = 1;      // N

    // Output 1: manual; output 2: alarm on the total active power outside 5..30 kW.
    h[2077] = 2;
    h[2078] = 100;
    h[2079] = P;
    set_float(2080, 30.0f);
    set_float(2082, 0.0f);
    h[2084] = 50;
    // Function 1 is the alarm update_outputs recognises. With P at 2088, limits 30 and 5 at 2089
    // and 2091 and 100 at 2093, this block follows the offsets update_outputs reads from an
    // output's base (+2 code, +3 high, +5 low, +7 band), and the last gives a band of 1.00.
    h[2086] = 1;
    h[2087] = 200;
    h[2088] = P;
    set_float(2089, 30.0f);
    set_float(2091, 5.0f);
    h[2093] = 100;

    // Tariffs: twelve monthly periods; profiles 1 (working days) and 2 (weekends and
    // holidays), 3 and 4 from June to September.
    h[2096] = 2;
    // Period r starts on day 1 of month r + 1, stored as month in the high byte and day in the
    // low, the way tariff_at decodes it. The profile word holds the working-day profile in the
    // high byte and the rest-day one in the low, both counted from 0. So June to September (rows
    // 5..8) get working 2 and rest 3, and the others 0 and 1.
    for (int r = 0; r < 12; ++r) {
        h[static_cast<size_t>(2097 + r)] = static_cast<uint16_t>(((r + 1) << 8) | 1);
        h[static_cast<size_t>(2109 + r)] = (r >= 5 && r <= 8) ? 0x0203 : 0x0001;
    }
    struct Point {
        int hour, minute, tariff;
    };
    // Eight switch points for each of six profiles, with tariffs counted from 1 here and stored
    // counted from 0.
    const Point profiles[6][8] = {
        {{0, 0, 3}, {7, 0, 2}, {9, 0, 1}, {13, 0, 2}, {17, 0, 1}, {20, 0, 2}, {22, 0, 3}, {23, 0, 3}},
        {{0, 0, 3}, {8, 0, 2}, {12, 0, 2}, {16, 0, 2}, {20, 0, 2}, {22, 0, 3}, {23, 0, 3}, {23, 30, 3}},
        {{0, 0, 6}, {8, 0, 5}, {11, 0, 4}, {15, 0, 5}, {19, 0, 4}, {21, 0, 5}, {23, 0, 6}, {23, 30, 6}},
        {{0, 0, 6}, {9, 0, 5}, {14, 0, 5}, {18, 0, 5}, {21, 0, 6}, {22, 0, 6}, {23, 0, 6}, {23, 30, 6}},
        {{0, 0, 3}, {7, 0, 2}, {9, 0, 1}, {13, 0, 2}, {17, 0, 1}, {20, 0, 2}, {22, 0, 3}, {23, 0, 3}},
        {{0, 0, 3}, {8, 0, 2}, {12, 0, 2}, {16, 0, 2}, {20, 0, 2}, {22, 0, 3}, {23, 0, 3}, {23, 30, 3}},
    };
    for (int n = 0; n < 6; ++n)
        for (int k = 0; k < 8; ++k) {
            const Point &p = profiles[n][k];
            h[static_cast<size_t>(2121 + 8 * n + k)] = static_cast<uint16_t>((p.hour << 8) | p.minute);
            // Tariffs are packed two to a word at 2169 + 4n + k/2: an even k goes in the high
            // byte, an odd k in the low. For profile 0, point 1 (tariff 2) puts 1 in the low byte
            // of 2169.
            size_t r = static_cast<size_t>(2169 + 4 * n + k / 2);
            int shift = k % 2 == 0 ? 8 : 0;
            h[r] = static_cast<uint16_t>(h[r] | ((p.tariff - 1) << shift));
        }
    const uint16_t fixed_holidays[] = {0x0101, 0x0601, 0x0105, 0x0F08, 0x0C0A,
                                       0x010B, 0x060C, 0x080C, 0x190C};
    for (size_t i = 0; i < std::size(fixed_holidays); ++i)
        h[2195 + i] = fixed_holidays[i];
    h[2217] = 2026;
    h[2218] = 0x0304;

    // Network: port word, address, mask, gateway, MAC.
    const uint16_t network[] = {502, 192, 168, 1,    100,  255,  255,  255,  0,   192,
                                168, 1,   1,   0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    for (size_t i = 0; i < std::size(network); ++i)
        h[2270 + i] = network[i];
    h[2289] = 0xFFFF;
    h[2290] = 0xFFFF;
    h[2291] = 0x3FFF;
    h[2292] = 0x000F;

    // The variable codes the field layout of event_bytes reads, one float per field, for every
    // record.
    const uint16_t fields[reg::event_field_count] = {V1, V2, V3,    I1,    I2,    I3,    P,     Q,   S,
                                                     PF, F,  ThdV1, ThdI1, EPimp, EQimp, Unavg, Iavg};
    for (int k = 0; k < reg::event_field_count; ++k)
        h[static_cast<size_t>(2300 + k)] = fields[k];
    // Prices in hundredths of a cent: active energy per kWh, reactive energy per kvarh.
    const uint16_t cost[12] = {2500, 1800, 1000, 2200, 1600, 900, 50, 50, 50, 50, 50, 50};
    // CO2 factors in hundredths of a gram per kWh; renewable shares in hundredths of a percent.
    const uint16_t emission[12] = {30000, 28000, 22000, 27000, 25000, 20000,
                                   2000,  2500,  4000,  2000,  3000,  5000};
    for (int k = 0; k < 12; ++k) {
        h[static_cast<size_t>(2320 + k)] = cost[k];
        h[static_cast<size_t>(2332 + k)] = emission[k];
    }
}

// Snapshots the clock offset and every kept register, in the shape the constructor takes back as
// saved.
MeterState Model::settings() const
{
    MeterState kept;
    kept.clock_offset = offset_;
    for (uint16_t r : reg::kept_settings())
        kept.registers.emplace_hint(kept.registers.end(), r, holding_[r]);
    return kept;
}

// Builds the past by integrating the synthetic load from the start of the month that holds the
// first record day up to now. Each step runs to the next interval boundary and is sampled at its
// midpoint. For example, with days 30 and now 15 March, records cover 13 February onward, and
// integration starts on 1 February.
void Model::generate_history(int days)
{
    int iv = interval();
    // An interval of 0 turns records off, but integration still needs a step, so it uses 15
    // minutes.
    int step_minutes = iv > 0 ? iv : 15;
    int64_t now = clock_;
    int64_t records_from = now - static_cast<int64_t>(days) * 86400;
    // Integrate from the start of that month, so this month's energies are whole.
    int64_t t = month_start(records_from);
    // Samples older than 15 days count toward the previous-period max/min and demand columns, and
    // newer ones toward the current.
    int64_t previous_period_end = now - 15 * 86400;
    Variables v{};
    CivilTime c = civil_from_seconds(t);
    // Setting the month here keeps step_energies from treating the first step as a month change.
    // Crossing into the next month then moves a whole month into previous_energy_.
    energy_month_ = c.year * 12 + c.month;
    while (t < now) {
        // The last step may be shorter, because it ends at now rather than on a boundary.
        int64_t next = std::min(next_boundary(t, step_minutes), now);
        int64_t middle = t + (next - t) / 2;
        sample_load(middle, v, wiring_);
        step_energies(v, static_cast<double>(next - t), middle);
        bool previous = middle < previous_period_end;
        follow_extremes(v, previous);
        for (int k = 0; k < 6; ++k) {
            static const int codes[6] = {P, Q, S, I1, I2, I3};
            double &m = demand_max_[previous ? 1 : 0][k];
            m = std::max(m, v[static_cast<size_t>(codes[k])]);
        }
        t = next;
        // A record is taken only when t lands exactly on the grid and inside the record span, so
        // the final capped step at now takes none unless now is itself a boundary.
        if (iv > 0 && days > 0 && t >= records_from && t == last_boundary(t, iv))
            take_record(t);
    }
    // The demand window holds the last quarter of an hour.
    for (int64_t s = now - static_cast<int64_t>(demand_window_seconds) + 15; s <= now; s += 30) {
        sample_load(s, v, wiring_);
        follow_demand(v, 30.0);
    }
}

// ---------------------------------------------------------------------------------------
// Time

void Model::tick(double wall_now)
{
    // wall_ advances even while frozen, so unfreezing does not count the frozen time as one long
    // step.
    double seconds = wall_now - wall_;
    wall_ = wall_now;
    if (frozen_)
        return;
    // A backward wall jump adds nothing, and a long gap adds at most 60 s of energy. The clock
    // itself still jumps to wall time plus offset, so after unfreezing it catches up rather than
    // resuming.
    seconds = std::clamp(seconds, 0.0, 60.0);
    int64_t previous_clock = clock_;
    clock_ = static_cast<int64_t>(std::floor(wall_now)) + offset_;
    sample_load(clock_, vars_, wiring_);
    tariff_ = tariff_at(clock_);
    step_energies(vars_, seconds, clock_);
    follow_demand(vars_, seconds);
    update_harmonics();
    follow_extremes(vars_, false);
    update_outputs();
    int iv = interval();
    if (iv > 0) {
        // Takes one record for the latest boundary passed since the last tick, even if several
        // were passed. last_record_ keeps the boundary history already recorded from being logged
        // twice. With interval 15, a tick going from 12:14:59 to 12:15:00 records 12:15.
        int64_t boundary = last_boundary(clock_, iv);
        if (boundary > previous_clock && boundary > last_record_)
            take_record(boundary);
    }
    publish();
    publish_clock();
}

void Model::update_harmonics()
{
    // The first six summary values become ThdV1 onward after the 0.01 factor, so 350 reads 3.5.
    // Both arrays are also copied raw into their register blocks.
    HarmonicRegisters harmonics = harmonic_registers(vars_, clock_);
    for (int k = 0; k < 6; ++k)
        vars_[static_cast<size_t>(ThdV1 + k)] = harmonics.summary[static_cast<size_t>(k)] * 0.01;
    for (size_t i = 0; i < harmonics.summary.size(); ++i)
        holding_[reg::harmonics + i] = harmonics.summary[i];
    for (size_t i = 0; i < harmonics.table.size(); ++i)
        holding_[reg::harmonic_table + i] = harmonics.table[i];
}

void Model::step_energies(const Variables &v, double seconds, int64_t at)
{
    CivilTime c = civil_from_seconds(at);
    int month = c.year * 12 + c.month;
    // Months are compared as year × 12 + month, so March 2026 is 24315. A year change is then a
    // month change like any other.
    if (month != energy_month_) {
        // The month closes: its energy becomes the previous period's.
        if (energy_month_ != 0)
            std::copy(std::begin(month_energy_), std::end(month_energy_), std::begin(previous_energy_));
        std::fill(std::begin(month_energy_), std::end(month_energy_), 0.0);
        energy_month_ = month;
    }
    double hours = seconds / 3600.0;
    int tariff = tariff_at(at);
    auto add = [&](int kind, double e) {
        tariff_energy_[kind][tariff] += e;
        month_energy_[kind] += e;
    };
    // Import and export go to separate kinds as positive amounts. P = −2 kW over 1800 s adds 0.5 h
    // × 2 = 1.0 to kind 1.
    double p = v[P], q = v[Q];
    if (p >= 0)
        add(0, p * hours);
    else
        add(1, -p * hours);
    if (q >= 0)
        add(2, q * hours);
    else
        add(3, -q * hours);
    eva_ += v[S] * hours;
    // Quadrant index: P ≥ 0 and Q ≥ 0 gives 0, P < 0 and Q ≥ 0 gives 1, both negative gives 2, and
    // P ≥ 0 with Q < 0 gives 3. Each adds |Q| × hours.
    int quadrant = p >= 0 ? (q >= 0 ? 0 : 3) : (q >= 0 ? 1 : 2);
    quadrant_[quadrant] += std::fabs(q) * hours;
    seconds_in_service_ += seconds;
    // High-load time counts only while P exceeds half of rated_power_kw.
    if (p > rated_power_kw() / 2)
        seconds_high_load_ += seconds;
}

void Model::follow_extremes(const Variables &v, bool previous_period)
{
    // Column 0 follows the current period and column 1 the previous one.
    int k = previous_period ? 1 : 0;
    for (int r = 0; r < reg::max_min_rows; ++r) {
        double x = v[static_cast<size_t>(max_min_codes[r])];
        auto i = static_cast<size_t>(r);
        max_[k][i] = std::max(max_[k][i], x);
        min_[k][i] = std::min(min_[k][i], x);
    }
}

void Model::follow_demand(const Variables &v, double seconds)
{
    // A step of zero or negative length adds nothing. This also keeps total above 0 for the
    // division below.
    if (seconds <= 0)
        return;
    DemandSample sample{seconds, {v[P], v[Q], v[S], v[I1], v[I2], v[I3]}};
    demand_window_.push_back(sample);
    double total = 0;
    for (const DemandSample &s : demand_window_)
        total += s.seconds;
    // Old samples drop from the front until at most 900 s remain, but the newest always stays.
    // With 30 s samples, the 31st brings the total to 930, the oldest goes, and 900 remain.
    while (total > demand_window_seconds && demand_window_.size() > 1) {
        total -= demand_window_.front().seconds;
        demand_window_.pop_front();
    }
    for (int k = 0; k < 6; ++k) {
        double sum = 0;
        for (const DemandSample &s : demand_window_)
            sum += s.values[k] * s.seconds;
        // A time-weighted mean over the window. Its largest value so far is kept as the
        // current-period maximum.
        demand_[k] = sum / total;
        demand_max_[0][k] = std::max(demand_max_[0][k], demand_[k]);
    }
}

// Returns a tariff counted from 0, from 0 to 5. A tariff mode register other than 1 or 2 always
// gives tariff 0.
int Model::tariff_at(int64_t t) const
{
    const auto &h = holding_;
    int mode = h[reg::tariff_mode];
    if (mode != 1 && mode != 2)
        return 0;
    CivilTime c = civil_from_seconds(t);
    int row = 0;
    if (mode == 1) {
        // Mode 1 uses only two rows: row 1 for April to September, row 0 otherwise.
        row = (c.month >= 4 && c.month <= 9) ? 1 : 0; // winter, summer
    } else {
        // month × 32 + day orders dates within a year, and a day of 0 counts as 1. The latest
        // period start on or before today wins. If none has come yet this year, the latest start
        // of the year carries over from last year. With starts on 1 Mar and 1 Nov, 10 Jan picks
        // the 1 Nov row.
        int today = c.month * 32 + c.day;
        int best = -1, best_key = -1, latest = -1, latest_key = -1;
        for (int r = 0; r < 12; ++r) {
            uint16_t start = h[static_cast<size_t>(reg::period_starts + r)];
            int month = start >> 8, day = std::max(start & 0xFF, 1);
            if (month < 1 || month > 12)
                continue;
            int key = month * 32 + day;
            if (key <= today && key > best_key) {
                best = r;
                best_key = key;
            }
            if (key > latest_key) {
                latest = r;
                latest_key = key;
            }
        }
        // If no row has a valid month, row 0 is used.
        row = best >= 0 ? best : std::max(latest, 0);
    }
    uint16_t profiles = h[static_cast<size_t>(reg::period_profiles + row)];
    // Weekday values 0 and 6 count as rest days. The holiday loops only run when that has not
    // already decided it.
    bool rest_day = weekday_of(t) == 0 || weekday_of(t) == 6;
    for (int i = 0; i < 22 && !rest_day; ++i) {
        // Fixed holidays hold day << 8 | month and match every year. Dated holidays are pairs of a
        // year word and a day/month word, and must also match the year.
        uint16_t x = h[static_cast<size_t>(reg::holidays + i)];
        rest_day = (x >> 8) == c.day && (x & 0xFF) == c.month;
    }
    for (int i = 0; i < 10 && !rest_day; ++i) {
        uint16_t year = h[static_cast<size_t>(reg::dated_holidays + 2 * i)];
        uint16_t x = h[static_cast<size_t>(reg::dated_holidays + 2 * i + 1)];
        rest_day = year == c.year && (x >> 8) == c.day && (x & 0xFF) == c.month;
    }
    // A profile number above 5 falls back to profile 0, so the profile tables are never read out
    // of range.
    int profile = rest_day ? (profiles & 0xFF) : (profiles >> 8);
    if (profile > 5)
        profile = 0;
    int now = c.hour * 60 + c.minute;
    // The latest switch point at or before now wins, and a tie goes to the later point. Before a
    // day's first point, its latest point carries over from the night before. Times that do not
    // fit are skipped. With profile 0 at 10:30, the 9:00 point wins and gives stored tariff 0.
    int best_tariff = -1, best_time = -1, latest_tariff = 0, latest_time = -1;
    for (int k = 0; k < 8; ++k) {
        uint16_t time = h[static_cast<size_t>(reg::profile_times + 8 * profile + k)];
        int hour = time >> 8, minute = time & 0xFF;
        if (hour > 23 || minute > 59)
            continue;
        uint16_t pair = h[static_cast<size_t>(reg::profile_tariffs + 4 * profile + k / 2)];
        int tariff = k % 2 == 0 ? pair >> 8 : pair & 0xFF;
        if (tariff > 5)
            tariff = 0;
        int at = hour * 60 + minute;
        if (at <= now && at >= best_time) {
            best_time = at;
            best_tariff = tariff;
        }
        if (at >= latest_time) {
            latest_time = at;
            latest_tariff = tariff;
        }
    }
    return best_tariff >= 0 ? best_tariff : latest_tariff;
}

// Computes the two output states into bits 0 and 1 of input_150_. Function 1 is an alarm with
// hysteresis: it turns on outside [low, high] and stays on until the value is back inside [low +
// band, high − band]. With 30, 5 and a band of 1, it turns on above 30 and off only below 29 (and
// above 6). Function 2 follows the manual byte that write_coil sets, and function 3 is on while
// the current tariff, counted from 1, equals the stored code.
void Model::update_outputs()
{
    int states = 0;
    for (int o = 0; o < 2; ++o) {
        uint16_t base = o == 0 ? reg::output_1 : reg::output_2;
        uint16_t function = holding_[base];
        bool on = false;
        if (function == 1) {
            uint16_t code = holding_[base + 2];
            // A code outside the variable table is read as 0.0 rather than indexing past vars_.
            double x = code < variable_count ? vars_[code] : 0.0;
            double high = get_float(static_cast<uint16_t>(base + 3));
            double low = get_float(static_cast<uint16_t>(base + 5));
            double band = holding_[base + 7] / 100.0;
            if (alarm_on_[o])
                on = x > high - band || x < low + band;
            else
                on = x > high || x < low;
            alarm_on_[o] = on;
        } else if (function == 2) {
            uint16_t positions = holding_[reg::outputs];
            on = (o == 0 ? positions >> 8 : positions & 0xFF) != 0;
        } else if (function == 3) {
            on = holding_[base + 2] == tariff_ + 1; // tariff indicator
        }
        if (on)
            states |= 1 << o;
    }
    input_150_ = static_cast<uint16_t>(states);
}

// ---------------------------------------------------------------------------------------
// Registers

void Model::fill_energies(Variables &v) const
{
    double kinds[4] = {};
    for (int kind = 0; kind < 4; ++kind)
        for (int t = 0; t < 6; ++t)
            kinds[kind] += tariff_energy_[kind][t];
    v[EPimp] = kinds[0];
    v[EPexp] = kinds[1];
    v[EQimp] = kinds[2];
    v[EQexp] = kinds[3];
    v[EVA] = eva_;
    for (int k = 0; k < 4; ++k)
        v[static_cast<size_t>(EQ1 + k)] = quadrant_[k];
}

// Rewrites every computed register from the state. Anything that changes state has to call this
// before reads can see the change.
void Model::publish()
{
    auto &v = vars_;
    fill_energies(v);
    double ep = v[EPimp], en = v[EPexp], qp = v[EQimp], qn = v[EQexp];

    // The first 30 variables take two registers each from reg::live. The totals block ends with
    // net active energy, import minus export.
    for (int i = 0; i < 30; ++i)
        set_float(static_cast<uint16_t>(reg::live + 2 * i), static_cast<float>(v[static_cast<size_t>(i)]));
    const double totals[10] = {ep,           en,           qp,           qn,           eva_,
                               quadrant_[0], quadrant_[1], quadrant_[2], quadrant_[3], ep - en};
    for (int i = 0; i < 10; ++i)
        set_float(static_cast<uint16_t>(reg::totals + 2 * i), static_cast<float>(totals[i]));
    // Each kind has a 16-register block: the total at base, the six tariffs at base + 2 onward,
    // and the previous month at base + 14.
    for (int kind = 0; kind < 4; ++kind) {
        uint16_t base = static_cast<uint16_t>(reg::tariff_energies + 16 * kind);
        double all = 0;
        for (int t = 0; t < 6; ++t) {
            all += tariff_energy_[kind][t];
            set_float(static_cast<uint16_t>(base + 2 + 2 * t), static_cast<float>(tariff_energy_[kind][t]));
        }
        set_float(base, static_cast<float>(all));
        set_float(static_cast<uint16_t>(base + 14), static_cast<float>(previous_energy_[kind]));
    }
    // The max/min table runs by column and then by row: the current max, current min, previous
    // max, previous min. A value sits at max_min + 2 × (c × rows + r), so column 1, row 0 is
    // max_min + 2 × rows.
    for (int r = 0; r < reg::max_min_rows; ++r) {
        auto i = static_cast<size_t>(r);
        const double columns[4] = {max_[0][i], min_[0][i], max_[1][i], min_[1][i]};
        for (int c = 0; c < 4; ++c)
            set_float(static_cast<uint16_t>(reg::max_min + 2 * (c * reg::max_min_rows + r)),
                      static_cast<float>(columns[c]));
    }
    // The six current demand means, then the current-period maxima at +12 and the previous-period
    // maxima at +24.
    for (int k = 0; k < 6; ++k) {
        set_float(static_cast<uint16_t>(reg::demand + 2 * k), static_cast<float>(demand_[k]));
        set_float(static_cast<uint16_t>(reg::demand + 12 + 2 * k), static_cast<float>(demand_max_[0][k]));
        set_float(static_cast<uint16_t>(reg::demand + 24 + 2 * k), static_cast<float>(demand_max_[1][k]));
    }
    auto put32 = [&](uint16_t r, uint32_t x) {
        holding_[r] = static_cast<uint16_t>(x >> 16);
        holding_[static_cast<uint16_t>(r + 1)] = static_cast<uint16_t>(x & 0xFFFF);
    };
    // Clamping keeps the double within uint32 before the conversion, which is undefined for
    // out-of-range values.
    put32(reg::time_counters, static_cast<uint32_t>(std::min(seconds_in_service_, 4294967295.0)));
    put32(reg::time_counters + 2, static_cast<uint32_t>(std::min(seconds_high_load_, 4294967295.0)));
    double cost_all = 0, emission_all = 0;
    // The cost of each tariff comes from its active import and its positive reactive energy, using
    // two parameter words per tariff, t and 6 + t. The totals are the sums over the six tariffs.
    for (int t = 0; t < 6; ++t) {
        double imported = tariff_energy_[0][t], inductive = tariff_energy_[2][t];
        double cost =
            Cost_Of_Tariff(imported, inductive, holding_[static_cast<size_t>(reg::cost_parameters + t)],
                           holding_[static_cast<size_t>(reg::cost_parameters + 6 + t)]);
        double emission =
            Emission_Of_Tariff(imported, holding_[static_cast<size_t>(reg::emission_parameters + t)],
                               holding_[static_cast<size_t>(reg::emission_parameters + 6 + t)]);
        cost_all += cost;
        emission_all += emission;
        set_float(static_cast<uint16_t>(reg::costs + 2 * t), static_cast<float>(cost));
        set_float(static_cast<uint16_t>(reg::cost_energies + 2 * t), static_cast<float>(imported));
        set_float(static_cast<uint16_t>(reg::emissions + 2 * t), static_cast<float>(emission));
    }
    set_float(reg::costs + 12, static_cast<float>(cost_all));
    set_float(reg::cost_energies + 12, static_cast<float>(ep));
    set_float(reg::emissions + 12, static_cast<float>(emission_all));
    // The number of records held, as a 32-bit value, high word first.
    put32(reg::record_count, static_cast<uint32_t>(log_.size()));
}

void Model::publish_clock()
{
    CivilTime c = civil_from_seconds(clock_);
    // The clock packs into three words: year − 2000 with month, day with hour, and minute with
    // second, high byte first. store decodes the same layout when the clock is written.
    holding_[reg::clock] = static_cast<uint16_t>((std::clamp(c.year - 2000, 0, 255) << 8) | c.month);
    holding_[reg::clock + 1] = static_cast<uint16_t>((c.day << 8) | c.hour);
    holding_[reg::clock + 2] = static_cast<uint16_t>((c.minute << 8) | c.second);
    holding_[reg::weekday] = static_cast<uint16_t>(weekday_of(clock_));
}

void Model::set(uint16_t r, uint16_t value)
{
    holding_[r] = value;
}

// Reads a float stored high word first, the layout set_float writes.
float Model::get_float(uint16_t r) const
{
    return bits_float((static_cast<uint32_t>(holding_[r]) << 16) | holding_[static_cast<uint16_t>(r + 1)]);
}

void Model::set_float(uint16_t r, float value)
{
    uint32_t u = float_bits(value);
    holding_[r] = static_cast<uint16_t>(u >> 16);
    holding_[static_cast<uint16_t>(r + 1)] = static_cast<uint16_t>(u & 0xFFFF);
}

void Model::set_name(const std::string &name)
{
    // The name is cut to 32 bytes and zero-padded, then packed two characters to a register, first
    // character high. "ZENT4" starts with 0x5A45. The first eight registers (16 characters) are
    // copied again into the identification block.
    name_ = name.substr(0, 32);
    char text[32] = {};
    std::memcpy(text, name_.data(), name_.size());
    for (int i = 0; i < 16; ++i)
        holding_[static_cast<size_t>(reg::ident_text + i)] = static_cast<uint16_t>(
            (static_cast<uint8_t>(text[2 * i]) << 8) | static_cast<uint8_t>(text[2 * i + 1]));
    for (int i = 0; i < 8; ++i)
        holding_[static_cast<size_t>(reg::ident_block + 5 + i)] =
            holding_[static_cast<size_t>(reg::ident_text + i)];
}

void Model::set_type(char type)
{
    // The type character goes in the high byte of the identification word, with a zero low byte.
    type_ = type;
    holding_[reg::ident_block + 4] = static_cast<uint16_t>(static_cast<uint8_t>(type) << 8);
}

// ---------------------------------------------------------------------------------------
// Requests

std::vector<uint8_t> Model::process(const uint8_t *pdu, size_t size)
{
    // An empty PDU gets an empty reply, since it has no function code to answer.
    if (size < 1)
        return {};
    switch (pdu[0]) {
    case 3:
        return read(pdu, size, false);
    case 4:
        return read(pdu, size, true);
    case 5:
        return write_coil(pdu, size);
    case 6:
        return write_single(pdu, size);
    case 14:
        return command(pdu, size);
    case 16:
        return write_multiple(pdu, size);
    case 20:
        return file_record(pdu, size);
    default:
        return exception_reply(pdu[0], illegal_function);
    }
}

std::vector<uint8_t> Model::read(const uint8_t *pdu, size_t size, bool input_registers)
{
    // A read PDU is exactly five bytes. A count of 1..125 keeps the reply's byte count, 2 × count,
    // within one byte. reg::allowed checks the whole span before anything is read.
    if (size != 5)
        return exception_reply(pdu[0], illegal_value);
    uint16_t first = word(pdu + 1);
    uint16_t count = word(pdu + 3);
    if (count < 1 || count > 125)
        return exception_reply(pdu[0], illegal_value);
    if (!reg::allowed(first, count, reg::Access::Read))
        return exception_reply(pdu[0], illegal_address);
    // Input registers come through input(r) and holding registers straight from holding_. Reading
    // two from 7 replies with function, 04, and then four data bytes.
    std::vector<uint8_t> reply{pdu[0], static_cast<uint8_t>(2 * count)};
    for (int i = 0; i < count; ++i) {
        uint16_t r = static_cast<uint16_t>(first + i);
        uint16_t value = input_registers ? input(r) : holding_[r];
        reply.push_back(static_cast<uint8_t>(value >> 8));
        reply.push_back(static_cast<uint8_t>(value & 0xFF));
    }
    return reply;
}

bool Model::store(uint16_t first, const uint8_t *data, int count)
{
    // The old values serve both to roll back a rejected clock write and to tell whether anything
    // really changed.
    std::vector<uint16_t> before(holding_.begin() + first, holding_.begin() + first + count);
    for (int i = 0; i < count; ++i) {
        const int r = first + i;
        // A register in an ignored range keeps its old value, yet the write still counts as
        // successful.
        bool ignored = std::any_of(ignored_writes_.begin(), ignored_writes_.end(),
                                   [r](const auto &range) { return r >= range.first && r <= range.second; });
        if (!ignored)
            holding_[static_cast<size_t>(r)] = word(data + 2 * i);
    }
    // This is true when the written span overlaps any of the three clock words. It then decodes
    // all three, including the words that were not written.
    bool clock_written = first <= reg::clock + 2 && first + count > reg::clock;
    if (clock_written) {
        uint16_t a = holding_[reg::clock], b = holding_[reg::clock + 1], c = holding_[reg::clock + 2];
        CivilTime t{2000 + (a >> 8), a & 0xFF, b >> 8, b & 0xFF, c >> 8, c & 0xFF};
        // An impossible date, such as month 13, restores every register of the write and fails
        // with illegal_value, so none of the write is kept.
        if (!valid_civil(t)) {
            std::copy(before.begin(), before.end(), holding_.begin() + first);
            return false;
        }
        int64_t wanted = seconds_from_civil(t);
        // The offset is measured against the wall time of the last tick, so the clock continues
        // from the time written.
        offset_ = wanted - static_cast<int64_t>(std::floor(wall_));
        clock_ = wanted;
        publish_clock();
        settings_changed_ = true;
    }
    // Change is judged after the rollback check, so ignored writes and writes of the same value
    // leave the flag alone.
    if (!std::equal(before.begin(), before.end(), holding_.begin() + first))
        settings_changed_ = true;
    update_outputs();
    publish();
    return true;
}

// True when [first, first + count − 1] overlaps any refused range. Callers answer that with
// illegal_address, the way they answer a read-only register.
bool Model::write_refused(uint16_t first, int count) const
{
    const int last = first + count - 1;
    return std::any_of(refused_writes_.begin(), refused_writes_.end(),
                       [&](const auto &range) { return first <= range.second && last >= range.first; });
}

std::vector<uint8_t> Model::write_single(const uint8_t *pdu, size_t size)
{
    if (size != 5)
        return exception_reply(pdu[0], illegal_value);
    uint16_t r = word(pdu + 1);
    if (!reg::allowed(r, 1, reg::Access::ReadWrite) || write_refused(r, 1))
        return exception_reply(pdu[0], illegal_address);
    if (!store(r, pdu + 3, 1))
        return exception_reply(pdu[0], illegal_value);
    // Success echoes the five request bytes, as Modbus does for function 6.
    return {pdu, pdu + 5};
}

std::vector<uint8_t> Model::write_multiple(const uint8_t *pdu, size_t size)
{
    if (size < 6)
        return exception_reply(pdu[0], illegal_value);
    uint16_t first = word(pdu + 1);
    uint16_t count = word(pdu + 3);
    uint8_t bytes = pdu[5];
    // The count must be 1..123, the byte count exactly 2 × count, and the PDU exactly 6 + bytes
    // long. Writing 2 registers needs bytes 4 and size 10.
    if (count < 1 || count > 123 || bytes != 2 * count || size != 6u + bytes)
        return exception_reply(pdu[0], illegal_value);
    if (!reg::allowed(first, count, reg::Access::ReadWrite) || write_refused(first, count))
        return exception_reply(pdu[0], illegal_address);
    if (!store(first, pdu + 6, count))
        return exception_reply(pdu[0], illegal_value);
    // The reply echoes function, start address and count, the first five bytes.
    return {pdu, pdu + 5};
}

std::vector<uint8_t> Model::write_coil(const uint8_t *pdu, size_t size)
{
    if (size != 5)
        return exception_reply(pdu[0], illegal_value);
    uint16_t coil = word(pdu + 1);
    uint16_t value = word(pdu + 3);
    // Only coils 0 and 1 exist. Coil 0 is the high byte and coil 1 the low byte of the manual
    // output word that update_outputs reads for function 2.
    if (coil > 1)
        return exception_reply(pdu[0], illegal_address);
    // 0xFF00 means on and 0x0000 off, as in Modbus function 5. Any other value is refused.
    if (value != 0xFF00 && value != 0x0000)
        return exception_reply(pdu[0], illegal_value);
    uint16_t positions = holding_[reg::outputs];
    uint16_t bit = value ? 1 : 0;
    positions = coil == 0 ? static_cast<uint16_t>((positions & 0x00FF) | (bit << 8))
                          : static_cast<uint16_t>((positions & 0xFF00) | bit);
    if (positions != holding_[reg::outputs])
        settings_changed_ = true;
    holding_[reg::outputs] = positions;
    update_outputs();
    return {pdu, pdu + 5};
}

std::vector<uint8_t> Model::command(const uint8_t *pdu, size_t size)
{
    // Two forms share function 14: setting the clock, which needs 11 bytes, and a guarded reset
    // command of 7 bytes. For the clock, the weekday byte is not checked, and the reply echoes the
    // first seven bytes.
    if (size >= 2 && pdu[1] == QUOR_OP_PONER_RELOJ) {
        // 0E A3 00 year-2000 month day hour minute second weekday 00
        if (size != 11)
            return exception_reply(pdu[0], illegal_value);
        CivilTime t{2000 + pdu[3], pdu[4], pdu[5], pdu[6], pdu[7], pdu[8]};
        if (!valid_civil(t))
            return exception_reply(pdu[0], illegal_value);
        // As in store, the offset is taken against wall_, so the clock runs on from the time set.
        clock_ = seconds_from_civil(t);
        offset_ = clock_ - static_cast<int64_t>(std::floor(wall_));
        publish_clock();
        settings_changed_ = true;
        return {pdu, pdu + 7};
    }
    // 0E guard guard code-high code-low command closing
    if (size != 7 || pdu[1] != QUOR_GUARDA_1 || pdu[2] != QUOR_GUARDA_2 || pdu[6] != QUOR_CIERRE)
        return exception_reply(pdu[0], illegal_value);
    // The two code bytes must equal the access code register, or the command is refused with
    // illegal_value.
    if (word(pdu + 3) != holding_[reg::access_code])
        return exception_reply(pdu[0], illegal_value);
    switch (pdu[5]) {
    case QUOR_CMD_BORRAR_ENERGIAS:
        reset_energies();
        break;
    case QUOR_CMD_BORRAR_DEMANDA:
        reset_demand();
        break;
    case QUOR_CMD_BORRAR_MAXMIN:
        reset_max_min();
        break;
    case QUOR_CMD_BORRAR_EVENTOS:
        log_.clear();
        break;
    default:
        return exception_reply(pdu[0], illegal_value);
    }
    // Publishing makes the reset counters and the record count visible at once.
    publish();
    return {pdu, pdu + 7};
}

// Zeroes every energy and time counter but keeps energy_month_, so the next month change still
// works as usual.
void Model::reset_energies()
{
    for (auto &kind : tariff_energy_)
        std::fill(std::begin(kind), std::end(kind), 0.0);
    std::fill(std::begin(month_energy_), std::end(month_energy_), 0.0);
    std::fill(std::begin(previous_energy_), std::end(previous_energy_), 0.0);
    std::fill(std::begin(quadrant_), std::end(quadrant_), 0.0);
    eva_ = 0;
    seconds_in_service_ = 0;
    seconds_high_load_ = 0;
}

void Model::reset_demand()
{
    // The current maxima move to the previous period before being zeroed, as at the close of a
    // period.
    std::copy(std::begin(demand_max_[0]), std::end(demand_max_[0]), std::begin(demand_max_[1]));
    demand_window_.clear();
    std::fill(std::begin(demand_), std::end(demand_), 0.0);
    std::fill(std::begin(demand_max_[0]), std::end(demand_max_[0]), 0.0);
}

void Model::reset_max_min()
{
    // The current columns become the previous ones, and the current max and min restart at the
    // live value of each row.
    max_[1] = max_[0];
    min_[1] = min_[0];
    for (int r = 0; r < reg::max_min_rows; ++r) {
        auto i = static_cast<size_t>(r);
        max_[0][i] = min_[0][i] = vars_[static_cast<size_t>(max_min_codes[r])];
    }
}

// ---------------------------------------------------------------------------------------
// Event log

void Model::take_record(int64_t t)
{
    EventRecord record;
    record.time = t;
    // Away from the current clock, as in history or at a boundary passed between ticks, the load
    // is sampled again at t. The energies are always the counters as they stand.
    Variables v = vars_;
    if (t != clock_)
        sample_load(t, v, wiring_);
    fill_energies(v);
    for (size_t i = 0; i < record.values.size(); ++i)
        record.values[i] = static_cast<float>(v[i]);
    log_.push_back(record);
    // The log holds at most log_capacity records, and the oldest goes first.
    while (log_.size() > log_capacity)
        log_.pop_front();
    last_record_ = t;
}

// Searches from the newest for a record at exactly that time. Marking it blank makes event_bytes
// return 0xFF bytes for it. Returns false when no record matches.
bool Model::blank_record(int64_t time)
{
    for (auto r = log_.rbegin(); r != log_.rend(); ++r)
        if (r->time == time) {
            r->blank = true;
            return true;
        }
    return false;
}

bool Model::set_record_value(int64_t time, int code, float value)
{
    // A code outside the variable table is refused before any record is looked up.
    if (code < 0 || code >= variable_count)
        return false;
    for (auto r = log_.rbegin(); r != log_.rend(); ++r)
        if (r->time == time) {
            r->values[static_cast<size_t>(code)] = value;
            return true;
        }
    return false;
}

std::vector<uint8_t> Model::event_bytes(uint16_t area, uint16_t slot, uint32_t index, int registers,
                                        bool field_layout, uint8_t &exception) const
{
    exception = 0;
    // There are three addressing modes. The field layout takes an index back from the newest
    // record, 0 being the newest. Area 0xFFFF takes the newest record. Otherwise the area is a
    // month (0..11) and the slot an interval count from that month's start.
    const EventRecord *record = nullptr;
    if (field_layout) {
        // An index of log_capacity or more is an address error. A smaller index past the records
        // held is not an error and gives 0xFF bytes.
        if (index >= log_capacity) {
            exception = illegal_address;
            return {};
        }
        if (index < log_.size())
            record = &log_[log_.size() - 1 - index];
    } else if (area == 0xFFFF) {
        if (!log_.empty())
            record = &log_.back();
    } else {
        int iv = interval();
        // The slot limit is 31 × 1440 / interval, which is 2976 for 15 minutes. An interval of 0
        // makes month addressing an error.
        if (area > 11 || iv == 0 || slot >= 31 * 1440 / iv) {
            exception = illegal_address;
            return {};
        }
        CivilTime now = civil_from_seconds(clock_);
        int month = area + 1;
        // A month later in the year than the clock's month means last year's month. Slot 4 of area
        // 2 with interval 15 means 1 March 01:00.
        int year = month <= now.month ? now.year : now.year - 1;
        int64_t t = days_from_civil(year, month, 1) * 86400 + static_cast<int64_t>(slot) * iv * 60;
        // A slot that runs past the month's end, such as 30 February, lands in the next month and
        // reads as missing. lower_bound needs log_ in time order, which appending at rising times
        // gives.
        if (civil_from_seconds(t).month == month) {
            auto found = std::lower_bound(log_.begin(), log_.end(), t,
                                          [](const EventRecord &r, int64_t when) { return r.time < when; });
            if (found != log_.end() && found->time == t)
                record = &*found;
        }
    }
    std::vector<uint8_t> out;
    size_t wanted = static_cast<size_t>(registers) * 2;
    // A missing or blanked record reads as the requested number of 0xFF bytes.
    if (!record || record->blank)
        return std::vector<uint8_t>(wanted, 0xFF);
    append_stamp(out, record->time);
    // The field layout has a 6-byte stamp, two zero bytes, then one float per configured field.
    // The energy layout has the stamp and five energies, 26 bytes or 13 registers. The result is
    // then cut or zero-padded to registers × 2, so area 0xFFFF's 4 registers carry the stamp and
    // the first two bytes of EPimp.
    if (field_layout) {
        out.push_back(0);
        out.push_back(0);
        for (int k = 0; k < reg::event_field_count; ++k) {
            uint16_t code = holding_[static_cast<size_t>(reg::event_fields + k)];
            put_float(out, code < variable_count ? record->values[code] : 0.0f);
        }
    } else {
        for (int code : {EPimp, EPexp, EQimp, EQexp, EVA})
            put_float(out, record->values[static_cast<size_t>(code)]);
    }
    out.resize(wanted, 0);
    return out;
}

std::vector<uint8_t> Model::file_record(const uint8_t *pdu, size_t size)
{
    // 14 byte-count(7) reference-type(6) file(2) four addressing bytes
    if (size < 2 || pdu[1] != 7 || size != 9)
        return exception_reply(pdu[0], illegal_value);
    // The reference type must be 6 and the file number the event file. Anything else is an address
    // error.
    if (pdu[2] != 6 || word(pdu + 3) != QUOR_FICHERO_EVENTOS)
        return exception_reply(pdu[0], illegal_address);
    bool field_layout;
    // The meter type picks the layout: '1' and '2' give energies, '3' and '4' give fields. Any
    // other type does not support the function at all.
    if (type_ == '1' || type_ == '2')
        field_layout = false;
    else if (type_ == '3' || type_ == '4')
        field_layout = true;
    else
        return exception_reply(pdu[0], illegal_function);
    uint16_t area = word(pdu + 5), slot = word(pdu + 7);
    // The same four bytes are read two ways: as area and slot words, or as a 24-bit index from
    // bytes 5..7, with byte 8 holding the register count in the field layout.
    uint32_t index = (static_cast<uint32_t>(pdu[5]) << 16) | (pdu[6] << 8) | pdu[7];
    int registers;
    if (field_layout) {
        registers = pdu[8];
        if (registers < 1 || registers > 38)
            return exception_reply(pdu[0], illegal_value);
    } else {
        registers = area == 0xFFFF ? 4 : 13;
    }
    uint8_t exception = 0;
    std::vector<uint8_t> data = event_bytes(area, slot, index, registers, field_layout, exception);
    if (exception)
        return exception_reply(pdu[0], exception);
    // The reply holds the response length (data + 2), the sub-response length (data + 1) and
    // reference type 6. For 13 registers that is 26 data bytes, so 1C, 1B, 06.
    std::vector<uint8_t> reply{pdu[0], static_cast<uint8_t>(data.size() + 2),
                               static_cast<uint8_t>(data.size() + 1), 6};
    reply.insert(reply.end(), data.begin(), data.end());
    return reply;
}

} // namespace meter
