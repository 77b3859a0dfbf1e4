/*
 * Generates the simulated meter's electrical values from the clock alone: a weekly profile sets
 * the share of rated current, slow sine waves and a seeded jitter vary it, and the same second
 * always gives the same values. sample_load applies the wiring faults to per-phase magnitudes and
 * angles, then derives powers, line voltages, neutral current and sequence components.
 * harmonic_registers spreads the sampled THD values over harmonic orders and derives the summary
 * registers from the rounded table.
 */
#include "meter/load.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace meter {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rated_current[3] = {60.0, 54.0, 66.0};
constexpr double nominal_voltage = 230.0;

// A repeatable jitter in [-1, 1] for one second and one channel.
double jitter(int64_t t, int channel)
{
    // Time and channel are mixed by shift-xor and multiply steps; the top 53 bits divided by 2^52
    // give [0, 2), shifted to [-1, 1).
    uint64_t x = static_cast<uint64_t>(t) * 131 + static_cast<uint64_t>(channel) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<double>(x >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

double wave(int64_t t, double period, double phase)
{
    return std::sin(2.0 * pi * static_cast<double>(t) / period + phase);
}

double smoothstep(double a, double b, double x)
{
    double u = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

double bump(double x, double centre, double width)
{
    double u = (x - centre) / width;
    return std::exp(-u * u);
}

// Share of the rated load drawn at this time of the week.
double load_profile(int64_t t)
{
    // The double modulo keeps the hour in 0..24 for negative t; the weekday uses the same floor
    // division and offset as weekday_of, with 0 being Sunday and 6 Saturday.
    int64_t day_seconds = ((t % 86400) + 86400) % 86400;
    double h = static_cast<double>(day_seconds) / 3600.0;
    int wd = static_cast<int>((((t >= 0 ? t / 86400 : (t - 86399) / 86400) + 4) % 7 + 7) % 7);
    if (wd == 0 || wd == 6)
        return 0.28 + 0.22 * bump(h, 13.0, 3.5);
    // Weekdays ramp up from 6:00 to 8:30 and down from 18:00 to 21:30; at 12:00 the share is about
    // 0.30 + 0.62 - 0.12 * e^-4 ≈ 0.92, and at 3:00 about 0.30.
    double working = smoothstep(6.0, 8.5, h) * (1.0 - smoothstep(18.0, 21.5, h));
    return 0.30 + 0.62 * working - 0.12 * bump(h, 13.8, 0.9) + 0.08 * bump(h, 20.5, 1.2);
}

double degrees(double radians)
{
    double d = radians * 180.0 / pi;
    while (d > 180.0)
        d -= 360.0;
    while (d <= -180.0)
        d += 360.0;
    return d;
}

// Relative weight of harmonic order h (2..31) among the harmonics.
double weight(int h, bool current)
{
    static const double odd_current[] = {0,    0,    0,    0.62, 0,    0.48, 0,    0.33, 0,    0.12, 0,
                                         0.21, 0,    0.15, 0,    0.05, 0,    0.09, 0,    0.07, 0,    0.03,
                                         0,    0.05, 0,    0.04, 0,    0.02, 0,    0.03, 0,    0.025};
    static const double odd_voltage[] = {0,    0,    0,    0.35, 0,    0.70, 0,    0.45, 0,    0.08, 0,
                                         0.25, 0,    0.18, 0,    0.04, 0,    0.10, 0,    0.08, 0,    0.02,
                                         0,    0.05, 0,    0.04, 0,    0.02, 0,    0.03, 0,    0.02};
    // Even orders get a small weight that falls with order (0.02 at order 2); odd orders index the
    // tables directly by order.
    if (h % 2 == 0)
        return 0.015 + 0.01 / h;
    return current ? odd_current[h] : odd_voltage[h];
}

uint16_t scaled(double value, double scale)
{
    // Rounds to whole steps of scale and clamps, so negatives read 0: 230.04 at scale 0.1 gives
    // 2300.
    double r = std::round(value / scale);
    return static_cast<uint16_t>(std::clamp(r, 0.0, 65535.0));
}

// Sets the largest deviation of the three values from their mean to `percent`: phase 1
// above the mean, the other two half of it below.
void unbalance(double x[3], double percent)
{
    double mean = (x[0] + x[1] + x[2]) / 3.0, d = percent / 100.0;
    // The mean is kept: a mean of 50 at 10 percent gives 55, 47.5 and 47.5.
    x[0] = mean * (1.0 + d);
    x[1] = x[2] = mean * (1.0 - d / 2.0);
}

} // namespace

double rated_power_kw()
{
    // 230 V times 180 A at 0.9 gives 37.26 kW.
    return nominal_voltage * (rated_current[0] + rated_current[1] + rated_current[2]) * 0.9 / 1000.0;
}

void sample_load(int64_t t, Variables &v, const WiringFaults &wiring)
{
    using cd = std::complex<double>;
    double share = load_profile(t) * (1.0 + 0.05 * wave(t, 1900.0, 0.3) + 0.03 * wave(t, 437.0, 1.1));
    cd volts[3], amps[3];
    double voltage[3], current[3], angle_v[3], angle_i[3];
    for (int p = 0; p < 3; ++p) {
        current[p] = rated_current[p] * share * (1.0 + 0.02 * jitter(t, 10 + p));
        voltage[p] = nominal_voltage * (1.0 + 0.012 * wave(t, 2700.0, 2.0 * p) -
                                        0.008 * current[p] / rated_current[p] + 0.002 * jitter(t, 20 + p));
        double pf = std::clamp(0.905 + 0.04 * wave(t, 3100.0, p) + 0.008 * jitter(t, 30 + p), 0.70, 0.995);
        // Voltages sit near 0, -120 and -240 degrees; current lags by the arc cosine of a power
        // factor held in 0.70..0.995.
        angle_v[p] = -2.0 * pi * p / 3.0 + 0.004 * wave(t, 800.0, p);
        angle_i[p] = angle_v[p] - std::acos(pf); // lagging: an inductive load
    }

    // What the meter's inputs get when the installer got the wiring wrong.
    if (wiring.current_imbalance > 0)
        unbalance(current, wiring.current_imbalance);
    if (wiring.voltage_imbalance > 0)
        unbalance(voltage, wiring.voltage_imbalance);
    // Phases are numbered 1..3, and equal or out-of-range numbers swap nothing. The swap moves
    // magnitude and angle together. Because phi is taken after every fault, a reversed CT flips
    // the sign of that phase's P and Q while S stays positive.
    int x = wiring.swapped[0] - 1, y = wiring.swapped[1] - 1;
    if (x >= 0 && x < 3 && y >= 0 && y < 3 && x != y) {
        std::swap(current[x], current[y]);
        std::swap(angle_i[x], angle_i[y]);
    }
    if (wiring.reversed_ct >= 1 && wiring.reversed_ct <= 3)
        angle_i[wiring.reversed_ct - 1] += pi;
    if (wiring.no_voltage >= 1 && wiring.no_voltage <= 3)
        voltage[wiring.no_voltage - 1] = 0.3; // what an open input picks up

    for (int p = 0; p < 3; ++p) {
        double phi = angle_v[p] - angle_i[p];
        volts[p] = std::polar(voltage[p], angle_v[p]);
        amps[p] = std::polar(current[p], angle_i[p]);
        double va = voltage[p] * current[p] / 1000.0;
        v[V1 + p] = voltage[p];
        v[I1 + p] = current[p];
        v[P1 + p] = va * std::cos(phi);
        v[Q1 + p] = va * std::sin(phi);
        v[S1 + p] = va;
        v[PF1 + p] = std::cos(phi);
        v[AngleV1 + p] = degrees(angle_v[p]);
        v[AngleI1 + p] = degrees(angle_i[p]);
    }
    v[V12] = std::abs(volts[0] - volts[1]);
    v[V23] = std::abs(volts[1] - volts[2]);
    v[V31] = std::abs(volts[2] - volts[0]);
    v[In] = std::abs(amps[0] + amps[1] + amps[2]);
    v[P] = v[P1] + v[P2] + v[P3];
    v[Q] = v[Q1] + v[Q2] + v[Q3];
    v[S] = v[S1] + v[S2] + v[S3];
    v[PF] = v[S] > 0 ? v[P] / v[S] : 1.0;
    v[F] = 50.0 + 0.02 * wave(t, 600.0, 0.0) + 0.005 * jitter(t, 40);
    v[Unavg] = (v[V1] + v[V2] + v[V3]) / 3.0;
    v[Ulavg] = (v[V12] + v[V23] + v[V31]) / 3.0;
    v[Iavg] = (v[I1] + v[I2] + v[I3]) / 3.0;

    // Symmetrical components.
    const cd a = std::polar(1.0, 2.0 * pi / 3.0);
    auto sequences = [&](const cd x[3], double &pos, double &neg, double &zero) {
        // Multiplying by a turns a phasor by 120 degrees; the positive and negative sequences line
        // up the two phase orders, zero sequence is the plain mean, and unbalance is negative over
        // positive in percent.
        pos = std::abs((x[0] + a * x[1] + a * a * x[2]) / 3.0);
        neg = std::abs((x[0] + a * a * x[1] + a * x[2]) / 3.0);
        zero = std::abs((x[0] + x[1] + x[2]) / 3.0);
    };
    sequences(volts, v[Vpos], v[Vneg], v[Vzero]);
    sequences(amps, v[Ipos], v[Ineg], v[Izero]);
    v[Vunbalance] = v[Vpos] > 0 ? 100.0 * v[Vneg] / v[Vpos] : 0.0;
    v[Iunbalance] = v[Ipos] > 0 ? 100.0 * v[Ineg] / v[Ipos] : 0.0;
    v[Reserved40] = 0.0;
    v[Reserved45] = 0.0;

    // Distortion: the current's grows as the load gets lighter (electronic loads stay on).
    for (int p = 0; p < 3; ++p) {
        v[ThdV1 + p] = 2.1 + 0.4 * p * 0.5 + 0.5 * share + 0.05 * jitter(t, 50 + p);
        // Current THD rises as the share falls: phase 1 gets about 9% at share 1 and 13.9% at
        // share 0.3.
        v[ThdI1 + p] = 9.0 + 7.0 * (1.0 - std::min(share, 1.0)) + 0.8 * p + 0.3 * jitter(t, 60 + p);
    }
}

HarmonicRegisters harmonic_registers(const Variables &v, int64_t t)
{
    HarmonicRegisters out;
    double norm_current = 0.0, norm_voltage = 0.0;
    for (int h = 2; h <= 31; ++h) {
        norm_current += weight(h, true) * weight(h, true);
        norm_voltage += weight(h, false) * weight(h, false);
    }
    // The norms make the squared shares over orders 2..31 sum to 1, so the table's root sum of
    // squares returns the sampled THD, apart from jitter and rounding.
    norm_current = std::sqrt(norm_current);
    norm_voltage = std::sqrt(norm_voltage);
    // Each table value in hundredths of a percent of the fundamental; the THD shown is
    // the root sum of squares of the values the table actually holds.
    double thd_sum[6] = {};
    for (int h = 2; h <= 31; ++h) {
        for (int k = 0; k < 6; ++k) {
            bool current = k >= 3;
            double thd = v[(current ? ThdI1 : ThdV1) + k % 3];
            double share = weight(h, current) / (current ? norm_current : norm_voltage);
            double value = thd * share * (1.0 + 0.03 * jitter(t, 100 + h * 6 + k));
            uint16_t reg = scaled(value, 0.01);
            // One row per order from 2, with six columns V1, V2, V3, I1, I2, I3: order 3's I1
            // value lands at index 9.
            out.table[static_cast<size_t>((h - 2) * 6 + k)] = reg;
            thd_sum[k] += (reg * 0.01) * (reg * 0.01);
        }
    }
    for (int k = 0; k < 6; ++k)
        out.summary[static_cast<size_t>(k)] = scaled(std::sqrt(thd_sum[k]), 0.01);
    // Slots 6..8 and 12..14 hold the fundamental as RMS over sqrt(1 + THD²), for example 230 V at
    // 2.5% THD giving register 2299. Slots 9..11 and 15..17 hold sqrt 2 raised with THD, in
    // thousandths.
    for (int p = 0; p < 3; ++p) {
        double thd_v = std::sqrt(thd_sum[p]) / 100.0;
        double thd_i = std::sqrt(thd_sum[3 + p]) / 100.0;
        out.summary[static_cast<size_t>(6 + p)] = scaled(v[V1 + p] / std::sqrt(1.0 + thd_v * thd_v), 0.1);
        out.summary[static_cast<size_t>(9 + p)] = scaled(std::sqrt(2.0) * (1.0 + 0.6 * thd_v), 0.001);
        out.summary[static_cast<size_t>(12 + p)] = scaled(v[I1 + p] / std::sqrt(1.0 + thd_i * thd_i), 0.1);
        out.summary[static_cast<size_t>(15 + p)] = scaled(std::sqrt(2.0) * (1.0 + 0.9 * thd_i), 0.001);
    }
    return out;
}

} // namespace meter
