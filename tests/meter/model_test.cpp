// The meter's register model, driven with synthetic time: values that agree with each
// other, counters that follow the load, commands, the clock, the event log and the
// settings the state file keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "link/protocolo.h"
#include "meter/civil_time.h"
#include "meter/model.h"
#include "meter/registers.h"

namespace {

using meter::Model;
using Bytes = std::vector<uint8_t>;

// Tuesday 3 March 2026, 10:00:00.
const double start = static_cast<double>(meter::seconds_from_civil({2026, 3, 3, 10, 0, 0}));

Bytes call(Model &m, const Bytes &pdu)
{
    return m.process(pdu.data(), pdu.size());
}

Bytes read_pdu(uint16_t first, uint16_t count, uint8_t function = 3)
{
    return {function, static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first),
            static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
}

Bytes write_pdu(uint16_t first, const std::vector<uint16_t> &values)
{
    Bytes pdu{16, static_cast<uint8_t>(first >> 8),    static_cast<uint8_t>(first),
              0,  static_cast<uint8_t>(values.size()), static_cast<uint8_t>(2 * values.size())};
    for (uint16_t v : values) {
        pdu.push_back(static_cast<uint8_t>(v >> 8));
        pdu.push_back(static_cast<uint8_t>(v));
    }
    return pdu;
}

Bytes command_pdu(uint16_t code, uint8_t command, uint8_t g1 = QUOR_GUARDA_1, uint8_t g2 = QUOR_GUARDA_2,
                  uint8_t closing = QUOR_CIERRE)
{
    return {14, g1, g2, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), command, closing};
}

Bytes exception(uint8_t function, uint8_t code)
{
    return {static_cast<uint8_t>(function | 0x80), code};
}

float floating(const Model &m, uint16_t r)
{
    return m.get_float(r);
}

float live(const Model &m, int k)
{
    return floating(m, static_cast<uint16_t>(meter::reg::live + 2 * k));
}

struct ModelTest : ::testing::Test {
    meter::Options options;
    // Event history is off for these tests. The tests that read the log build their own options or
    // set history back on.
    ModelTest() { options.history = false; }
};

TEST_F(ModelTest, LiveQuantitiesAgreeWithEachOther)
{
    Model m(options, start);
    // Through a working day and a night, the values move and keep agreeing.
    std::vector<float> seen_p;
    // A step of 3 h 17 s gives eight samples across the day, at start + 0 … start + 7·10817 s. The
    // minutes and seconds differ each time, so no check depends on a round hour.
    for (double t = start; t < start + 86400; t += 3 * 3600 + 17) {
        m.tick(t);
        for (int p = 0; p < 3; ++p) {
            float v = live(m, meter::V1 + p), i = live(m, meter::I1 + p), pf = live(m, meter::PF1 + p);
            float pw = live(m, meter::P1 + p), q = live(m, meter::Q1 + p), s = live(m, meter::S1 + p);
            // Per phase, power is V·I·PF/1000 and apparent power is V·I/1000, which turns volts
            // and amperes into kW and kVA. S² = P² + Q² must also hold. Each tolerance is
            // relative: 0.1 % of the value being checked.
            EXPECT_NEAR(pw, v * i * pf / 1000.0f, 1e-3f * pw);
            EXPECT_NEAR(s, v * i / 1000.0f, 1e-3f * s);
            EXPECT_NEAR(s * s, pw * pw + q * q, 1e-3f * s * s);
            EXPECT_GT(v, 215.0f);
            EXPECT_LT(v, 245.0f);
            EXPECT_GT(pf, 0.7f);
            EXPECT_LE(pf, 1.0f);
        }
        // Three-phase totals are the sums of the phases and total PF is P/S. These are checked
        // after every tick, so the model must refresh every derived value together.
        EXPECT_NEAR(live(m, meter::P), live(m, meter::P1) + live(m, meter::P2) + live(m, meter::P3), 1e-3f);
        EXPECT_NEAR(live(m, meter::Q), live(m, meter::Q1) + live(m, meter::Q2) + live(m, meter::Q3), 1e-3f);
        EXPECT_NEAR(live(m, meter::S), live(m, meter::S1) + live(m, meter::S2) + live(m, meter::S3), 1e-3f);
        EXPECT_NEAR(live(m, meter::PF), live(m, meter::P) / live(m, meter::S), 1e-4f);
        EXPECT_NEAR(live(m, meter::Unavg), (live(m, meter::V1) + live(m, meter::V2) + live(m, meter::V3)) / 3,
                    1e-3f);
        EXPECT_NEAR(live(m, meter::Iavg), (live(m, meter::I1) + live(m, meter::I2) + live(m, meter::I3)) / 3,
                    1e-3f);
        // For a balanced supply, line-to-line voltage over average phase voltage is √3 ≈ 1.732.
        // The 0.05 margin lets the phases drift apart a little.
        EXPECT_NEAR(live(m, meter::V12) / live(m, meter::Unavg), std::sqrt(3.0f), 0.05f);
        EXPECT_NEAR(live(m, meter::F), 50.0f, 0.1f);
        EXPECT_LT(live(m, meter::In), live(m, meter::Iavg));
        seen_p.push_back(live(m, meter::P));
    }
    // Across the eight samples, the largest total power must exceed the smallest by half. A flat
    // load profile fails here.
    auto [low, high] = std::minmax_element(seen_p.begin(), seen_p.end());
    EXPECT_GT(*high, 1.5f * *low) << "the load follows the time of day";
}

// The summary is the table's root sum of squares, and the THD variables show it.
void Harmonics_Agree(Model &m)
{
    // Six columns k are summarised. Row h of column k is register harmonic_table + 6·h + k, with
    // 30 rows, in hundredths of a percent. Rows of 3.00 % and 4.00 % alone would give a summary of
    // 5.00 %, register value 500. The 0.011 tolerance covers each value being rounded to
    // hundredths.
    for (int k = 0; k < 6; ++k) {
        double sum = 0;
        for (int h = 0; h < 30; ++h) {
            double x = m.get(static_cast<uint16_t>(meter::reg::harmonic_table + 6 * h + k)) * 0.01;
            sum += x * x;
        }
        EXPECT_NEAR(m.get(static_cast<uint16_t>(meter::reg::harmonics + k)) * 0.01, std::sqrt(sum), 0.011)
            << k;
        EXPECT_GT(m.get(static_cast<uint16_t>(meter::reg::harmonics + k)), 100); // above 1 %
    }
    // Fundamentals (x0.1) sit just below the RMS values; crest factors (x0.001) near 1.414.
    EXPECT_NEAR(m.get(534) * 0.1, live(m, meter::V1), 1.0);
    EXPECT_NEAR(m.get(540) * 0.1, live(m, meter::I1), 0.05 * live(m, meter::I1));
    EXPECT_NEAR(m.get(537) * 0.001, 1.414, 0.1);
    // The THD variables the log records are the ones the registers show.
    EXPECT_NEAR(m.variables()[meter::ThdI1], m.get(531) * 0.01, 1e-9);
}

TEST_F(ModelTest, HarmonicSummaryMatchesTheTable)
{
    // After a tick, and from the start of a meter frozen before its first tick.
    for (bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "frozen from the start");
        Model m(options, start);
        // Both paths must give a filled, consistent table. A model frozen before its first tick
        // must already have its harmonics set.
        if (ticked)
            m.tick(start + 1);
        else
            m.freeze(true);
        Harmonics_Agree(m);
    }
}

TEST_F(ModelTest, CountersGrowWithTheLoadAndDerivedValuesFollow)
{
    Model m(options, start);
    // The first tick at the construction time fixes the baseline before the energies are read.
    m.tick(start);
    float imported = floating(m, meter::reg::totals);
    // Registers 1024 and 1025 are read as one 32-bit count, high word first. An hour of 10 s ticks
    // must add exactly 3600, so it counts seconds of ticked time.
    uint32_t in_service = (m.get(1024) << 16) | m.get(1025);
    double expected = 0;
    // The expected energy integrates the total power seen after each 10 s tick: P kW for 10 s adds
    // P·10/3600 kWh, so 36 kW adds 0.1 kWh. The 1 % tolerance covers the model integrating in its
    // own way between samples.
    for (int s = 10; s <= 3600; s += 10) {
        m.tick(start + s);
        expected += live(m, meter::P) * 10.0 / 3600.0;
    }
    EXPECT_NEAR(floating(m, meter::reg::totals) - imported, expected, 0.01 * expected);
    EXPECT_EQ(((m.get(1024) << 16) | m.get(1025)) - in_service, 3600u);

    // There are four energy kinds, each a block of 16 registers at tariff_energies + 16·kind. The
    // block's total sits at base and tariffs 1 to 6 at base + 2 … base + 12. The value at base +
    // 14 may not exceed the total, and each total must equal the matching float in reg::totals.
    for (int kind = 0; kind < 4; ++kind) {
        uint16_t base = static_cast<uint16_t>(meter::reg::tariff_energies + 16 * kind);
        double sum = 0;
        for (int t = 0; t < 6; ++t)
            sum += floating(m, static_cast<uint16_t>(base + 2 + 2 * t));
        EXPECT_NEAR(floating(m, base), sum, 1e-5 * sum) << kind;
        EXPECT_FLOAT_EQ(floating(m, base), floating(m, static_cast<uint16_t>(meter::reg::totals + 2 * kind)));
        EXPECT_LE(floating(m, static_cast<uint16_t>(base + 14)), floating(m, base));
    }
    // Costs: imported kWh at the active price plus inductive kvarh at the reactive price
    // (hundredths of a cent); emissions: kWh times the CO2 factor (hundredths of g/kWh)
    // less the renewable share (hundredths of a percent).
    double total_cost = 0;
    for (int t = 0; t < 6; ++t) {
        // cost_energies mirrors the per-tariff energies of kind 0, and kind 2's block
        // (tariff_energies + 32) supplies the inductive energy. Example: 10 kWh at price 3600 plus
        // 5 kvarh at 1000 costs (36000 + 5000)/10000 = 4.1. 10 kWh at factor 25000 with share 2000
        // emits 10·25000/100000·0.8 = 2.0.
        float energy = floating(m, static_cast<uint16_t>(meter::reg::cost_energies + 2 * t));
        float inductive = floating(m, static_cast<uint16_t>(meter::reg::tariff_energies + 32 + 2 + 2 * t));
        EXPECT_FLOAT_EQ(energy, floating(m, static_cast<uint16_t>(meter::reg::tariff_energies + 2 + 2 * t)));
        double cost = (energy * m.get(static_cast<uint16_t>(2320 + t)) +
                       inductive * m.get(static_cast<uint16_t>(2326 + t))) /
                      10000.0;
        double emission = energy * m.get(static_cast<uint16_t>(2332 + t)) / 100000.0 *
                          (1.0 - m.get(static_cast<uint16_t>(2338 + t)) / 10000.0);
        EXPECT_NEAR(floating(m, static_cast<uint16_t>(meter::reg::costs + 2 * t)), cost,
                    1e-4 * std::fabs(cost) + 1e-3);
        EXPECT_NEAR(floating(m, static_cast<uint16_t>(meter::reg::emissions + 2 * t)), emission,
                    1e-4 * std::fabs(emission) + 1e-3);
        total_cost += cost;
    }
    // costs + 12 holds the total of the six tariff costs.
    EXPECT_NEAR(floating(m, meter::reg::costs + 12), total_cost, 1e-4 * total_cost);

    // A new price shows in the costs at once.
    float before = floating(m, meter::reg::costs + 2);
    // 2321 and 2327 are tariff 2's active and reactive prices in the formula above. With 3600 and
    // 0, the cost becomes kWh·3600/10000, which is 0.36 per kWh with no reactive part. Each write
    // is answered with the first five bytes of its request.
    ASSERT_EQ(call(m, write_pdu(2321, {3600})), Bytes({16, 0x09, 0x11, 0, 1}));
    ASSERT_EQ(call(m, write_pdu(2327, {0})), Bytes({16, 0x09, 0x17, 0, 1}));
    double kwh = floating(m, static_cast<uint16_t>(meter::reg::cost_energies + 2));
    EXPECT_NEAR(floating(m, meter::reg::costs + 2), kwh * 0.36, 0.001 * kwh + 1e-3);
    EXPECT_GT(before, 0.0f);
}

TEST_F(ModelTest, EnergyGoesToTheTariffOfTheDayProfile)
{
    Model m(options, start);
    // Ticks the model to HH:30 on the given day and returns the tariff counted from 1, since
    // tariff_now counts from 0. The later calls tick to earlier dates than before, and the tariff
    // still follows the ticked time.
    auto tariff_at = [&](int month, int day, int hour) {
        m.tick(static_cast<double>(meter::seconds_from_civil({2026, month, day, hour, 30, 0})));
        return m.tariff_now() + 1;
    };
    // Working day in March: profile 1 (09:00 tariff 1, 13:00 tariff 2, 22:00 tariff 3).
    EXPECT_EQ(tariff_at(3, 3, 10), 1);
    EXPECT_EQ(tariff_at(3, 3, 14), 2);
    EXPECT_EQ(tariff_at(3, 3, 23), 3);
    // At 03:30 the next day it is still the tariff that began at 22:00.
    EXPECT_EQ(tariff_at(3, 4, 3), 3);
    // Saturday, and a holiday on a Friday (1 May): profile 2.
    EXPECT_EQ(tariff_at(3, 7, 10), 2);
    EXPECT_EQ(tariff_at(5, 1, 10), 2);
    // July: profiles 3 and 4.
    EXPECT_EQ(tariff_at(7, 7, 12), 4);
    // Mode 0: one tariff.
    call(m, {6, 0x08, 0x30, 0, 0});
    EXPECT_EQ(tariff_at(3, 3, 14), 1);

    // Only tariff 1 grows now.
    float t1 = floating(m, 88), t2 = floating(m, 90);
    // Registers 88 and 90 are read as the first two tariff floats of the growing counter. Ten
    // minutes of ticking must move only the first.
    m.tick(static_cast<double>(meter::seconds_from_civil({2026, 3, 3, 14, 40, 0})));
    EXPECT_GT(floating(m, 88), t1);
    EXPECT_EQ(floating(m, 90), t2);
}

TEST_F(ModelTest, MaximumsMinimumsAndDemandFollowAndReset)
{
    Model m(options, start);
    // Ticks every 5 s for half an hour, so the extremes and the demand window rest on many
    // samples.
    for (int s = 1; s <= 1800; s += 5)
        m.tick(start + s);
    // The max/min table has 27 float rows per column. Column 0 holds maximums, column 1 minimums
    // and column 2 the previous period's maximums, so cell (c, r) is at max_min + 2·(27·c + r).
    // Row 0 is V1 and row 13 is P.
    auto cell = [&](int column, int row) {
        return floating(m, static_cast<uint16_t>(meter::reg::max_min + 2 * (column * 27 + row)));
    };
    const int v1_row = 0, p_row = 13;
    EXPECT_GE(cell(0, v1_row), live(m, meter::V1));
    EXPECT_LE(cell(1, v1_row), live(m, meter::V1));
    EXPECT_GT(cell(0, p_row), cell(1, p_row));
    // Demand: the window's average lies between the extremes of the load.
    float demand_p = floating(m, meter::reg::demand);
    EXPECT_GE(demand_p, cell(1, p_row));
    EXPECT_LE(demand_p, cell(0, p_row));
    // demand + 12 holds the largest demand seen, so it can never be below the present demand.
    EXPECT_GE(floating(m, meter::reg::demand + 12), demand_p);

    uint16_t code = m.get(meter::reg::access_code);
    float old_max = cell(0, p_row);
    ASSERT_EQ(call(m, command_pdu(code, QUOR_CMD_BORRAR_MAXMIN)), command_pdu(code, QUOR_CMD_BORRAR_MAXMIN));
    // Clearing sets both maximum and minimum to the present value without waiting for a tick.
    // Column 2 takes the maximum from before.
    EXPECT_EQ(cell(0, p_row), live(m, meter::P));
    EXPECT_EQ(cell(1, p_row), live(m, meter::P));
    EXPECT_EQ(cell(2, p_row), old_max) << "the previous period keeps the old maximum";

    float old_demand_max = floating(m, meter::reg::demand + 12);
    ASSERT_EQ(call(m, command_pdu(code, QUOR_CMD_BORRAR_DEMANDA)),
              command_pdu(code, QUOR_CMD_BORRAR_DEMANDA));
    // Clearing demand zeroes the maximum at + 12 and moves the old one to + 24.
    EXPECT_EQ(floating(m, meter::reg::demand + 12), 0.0f);
    EXPECT_EQ(floating(m, meter::reg::demand + 24), old_demand_max);
    // The first tick after the reset starts a fresh window, so the demand equals that one sample
    // of P.
    m.tick(start + 1801);
    EXPECT_NEAR(floating(m, meter::reg::demand), live(m, meter::P), 1e-3f);

    ASSERT_EQ(call(m, command_pdu(code, QUOR_CMD_BORRAR_ENERGIAS)),
              command_pdu(code, QUOR_CMD_BORRAR_ENERGIAS));
    // Clearing energies zeroes every float from 66 through 148, the cost total and the low word of
    // the 1024/1025 counter. A tick 10 s later makes the imported total grow again from zero.
    for (uint16_t r = 66; r < 150; r += 2)
        EXPECT_EQ(floating(m, r), 0.0f) << r;
    EXPECT_EQ(floating(m, meter::reg::costs + 12), 0.0f);
    EXPECT_EQ(m.get(1025), 0);
    m.tick(start + 1811);
    EXPECT_GT(floating(m, meter::reg::totals), 0.0f);
}

TEST_F(ModelTest, CommandsNeedTheGuardBytesClosingByteAndCurrentCode)
{
    Model m(options, start);
    const uint16_t code = m.get(meter::reg::access_code);
    // Every case after the first spoils one field of a well-formed frame or cuts it short.
    // Whatever field is wrong, the refusal is the same illegal-value exception for function 14.
    struct Case {
        const char *what;
        Bytes pdu;
        bool accepted;
    } cases[] = {
        {"right frame", command_pdu(code, QUOR_CMD_BORRAR_EVENTOS), true},
        {"wrong first guard", command_pdu(code, QUOR_CMD_BORRAR_EVENTOS, 0x00), false},
        {"wrong second guard", command_pdu(code, QUOR_CMD_BORRAR_EVENTOS, QUOR_GUARDA_1, 0x00), false},
        {"guards swapped", command_pdu(code, QUOR_CMD_BORRAR_EVENTOS, QUOR_GUARDA_2, QUOR_GUARDA_1), false},
        {"wrong closing byte", command_pdu(code, QUOR_CMD_BORRAR_EVENTOS, QUOR_GUARDA_1, QUOR_GUARDA_2, 0),
         false},
        {"wrong code", command_pdu(static_cast<uint16_t>(code + 1), QUOR_CMD_BORRAR_EVENTOS), false},
        {"code of a failed read", command_pdu(0xFFFF, QUOR_CMD_BORRAR_EVENTOS), false},
        {"unknown command", command_pdu(code, 9), false},
        {"short frame", Bytes{14, QUOR_GUARDA_1, QUOR_GUARDA_2, 0}, false},
    };
    for (const Case &c : cases) {
        Bytes reply = call(m, c.pdu);
        if (c.accepted)
            EXPECT_EQ(reply, c.pdu) << c.what;
        else
            EXPECT_EQ(reply, exception(14, meter::illegal_value)) << c.what;
    }
    // A new code takes over at once.
    call(m, write_pdu(meter::reg::access_code, {4321}));
    EXPECT_EQ(call(m, command_pdu(code, QUOR_CMD_BORRAR_EVENTOS)), exception(14, meter::illegal_value));
    EXPECT_EQ(call(m, command_pdu(4321, QUOR_CMD_BORRAR_EVENTOS)),
              command_pdu(4321, QUOR_CMD_BORRAR_EVENTOS));
}

TEST_F(ModelTest, RefusesWhatItDoesNotServe)
{
    Model m(options, start);
    // Exception codes are the Modbus ones: 1 illegal function, 2 illegal address, 3 illegal value.
    // A read must lie wholly inside a served block: 2340 with 5 runs past the cost block, which
    // ends at 2343, and 0xFFE0 with 17 runs past the 16 name registers. Counts of 0 and 126 are
    // value errors. Writes to a measurement, the record count (0x0802) or the name are address
    // errors. A function 16 byte count other than twice the quantity is a value error.
    struct Case {
        const char *what;
        Bytes pdu;
        Bytes reply;
    } cases[] = {
        {"read coils", {1, 0, 0, 0, 1}, exception(1, 1)},
        {"function 43", {43, 14, 1, 0}, exception(43, 1)},
        {"register 0", read_pdu(0, 1), exception(3, 2)},
        {"gap after the live values", read_pdu(151, 1), exception(3, 2)},
        {"past the cost parameters", read_pdu(2340, 5), exception(3, 2)},
        {"past the name", read_pdu(0xFFE0, 17), exception(3, 2)},
        {"count 0", read_pdu(6, 0), exception(3, 3)},
        {"count 126", read_pdu(6, 126), exception(3, 3)},
        {"input register gap", read_pdu(400, 30, 4), exception(4, 2)},
        {"write a measurement", write_pdu(6, {1}), exception(16, 2)},
        {"write the record count", {6, 0x08, 0x02, 0, 0}, exception(6, 2)},
        {"write the name", write_pdu(0xFFE0, {0x4142}), exception(16, 2)},
        {"byte count disagrees", {16, 0x08, 0x0B, 0, 1, 4, 0, 1, 0, 2}, exception(16, 3)},
        {"coil 2", {5, 0, 2, 0xFF, 0}, exception(5, 2)},
        {"coil value 0x1234", {5, 0, 0, 0x12, 0x34}, exception(5, 3)},
        {"set clock to 30 February",
         {14, QUOR_OP_PONER_RELOJ, 0, 26, 2, 30, 10, 0, 0, 1, 0},
         exception(14, 3)},
        {"clock month 13 by write", write_pdu(2044, {0x1A0D}), exception(16, 3)},
    };
    // Register 2044 holds the year in its high byte and the month in its low byte, so 0x1A0D asks
    // for month 13 of 2026. The set-clock case asks for 30 February. Both are refused, and the
    // check after the loop sees month 3 still in place.
    for (const Case &c : cases)
        EXPECT_EQ(call(m, c.pdu), c.reply) << c.what;
    // A refused write leaves the block as it was.
    EXPECT_EQ(m.get(2044) & 0xFF, 3);
}

TEST_F(ModelTest, ConfigurationBlocksKeepWhatIsWritten)
{
    Model m(options, start);
    // Every settings area, in one write per block, read back unchanged.
    const std::pair<uint16_t, int> blocks[] = {{2052, 42}, {2096, 123}, {2193, 44},
                                               {2270, 23}, {2300, 17},  {2320, 24}};
    // The seed follows seed·75 + 74 modulo 65536, starting from 7 (7 → 599 → 44999 …), which gives
    // each register a different-looking word.
    uint16_t seed = 7;
    for (auto [first, count] : blocks) {
        std::vector<uint16_t> values;
        for (int i = 0; i < count; ++i)
            values.push_back(static_cast<uint16_t>(seed = static_cast<uint16_t>(seed * 75 + 74)));
        // Register 2096 gets 2 in place of the word the sequence would give.
        if (first == 2096)
            values[0] = 2;
        Bytes reply = call(m, write_pdu(first, values));
        ASSERT_EQ(reply, Bytes({16, static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first), 0,
                                static_cast<uint8_t>(count)}));
        // A tick between the write and the read-back shows that the model's update leaves settings
        // alone.
        m.tick(start + 1);
        Bytes back = call(m, read_pdu(first, static_cast<uint16_t>(count)));
        ASSERT_EQ(back.size(), 2u + 2 * count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ((back[2 + 2 * i] << 8) | back[3 + 2 * i], values[static_cast<size_t>(i)]) << first + i;
    }
    // Function 6 and the coils.
    EXPECT_EQ(call(m, {6, 0x08, 0x0B, 0x27, 0x0F}), Bytes({6, 0x08, 0x0B, 0x27, 0x0F}));
    // 0x080B is register 2059 and 0x270F is 9999. Function 6 answers with an echo of the request.
    EXPECT_EQ(m.get(2059), 9999);
    // Setting 2077 to 2 makes output 1 manual, as the outputs test uses it. Both coil writes send
    // 0xFF00, the Modbus value for on.
    call(m, write_pdu(2077, {2}));
    EXPECT_EQ(call(m, {5, 0, 0, 0xFF, 0}), Bytes({5, 0, 0, 0xFF, 0}));
    EXPECT_EQ(call(m, {5, 0, 1, 0xFF, 0}), Bytes({5, 0, 1, 0xFF, 0}));
    // Holding register 150 keeps the coil positions: coil 0 in the high byte and coil 1 in the low
    // byte, so both on gives 0x0101. Input register 150 reports the outputs' actual states as
    // bits, output 1 in bit 0 and output 2 in bit 1.
    EXPECT_EQ(m.get(150), 0x0101);
    EXPECT_EQ(call(m, read_pdu(150, 1, 4)), Bytes({4, 2, 0, 1}))
        << "output 2 is not manual: only output 1 is on";
    call(m, write_pdu(2086, {2}));
    EXPECT_EQ(call(m, read_pdu(150, 1, 4)), Bytes({4, 2, 0, 3}));
}

TEST_F(ModelTest, LockedRegistersIgnoreOrRefuseWrites)
{
    // Each locked range is an inclusive pair: 2321 through 2322 are ignored and 2330 alone is
    // refused.
    options.ignored_writes = {{2321, 2322}};
    options.refused_writes = {{2330, 2330}};
    Model m(options, start);
    const uint16_t locked[2] = {m.get(2321), m.get(2322)};
    // Answered as done; the registers around the locked ones take the write.
    EXPECT_EQ(call(m, write_pdu(2320, {11, 12, 13, 14})), Bytes({16, 0x09, 0x10, 0, 4}));
    // The reply above counted all four registers as written, yet only 2320 and 2323 changed.
    // Function 6 on an ignored register also echoes as if it were done.
    EXPECT_EQ(m.get(2320), 11);
    EXPECT_EQ(m.get(2321), locked[0]);
    EXPECT_EQ(m.get(2322), locked[1]);
    EXPECT_EQ(m.get(2323), 14);
    EXPECT_EQ(call(m, {6, 0x09, 0x11, 0, 99}), Bytes({6, 0x09, 0x11, 0, 99}));
    EXPECT_EQ(m.get(2321), locked[0]);
    // A write touching a refused register is not carried out at all.
    const uint16_t kept = m.get(2329);
    // Writing 2329..2330 reaches the refused 2330, so the whole request fails with illegal address
    // and 2329 keeps its value. 2331 lies outside every lock.
    EXPECT_EQ(call(m, write_pdu(2329, {1, 2})), exception(16, meter::illegal_address));
    EXPECT_EQ(call(m, {6, 0x09, 0x1A, 0, 1}), exception(6, meter::illegal_address));
    EXPECT_EQ(m.get(2329), kept);
    EXPECT_EQ(call(m, write_pdu(2331, {5})), Bytes({16, 0x09, 0x1B, 0, 1}));
}

TEST_F(ModelTest, IdentificationCarriesNameAndType)
{
    options.name = "ZENT4-TCP";
    options.type = '3';
    Model m(options, start);
    // The name fills 16 registers from 0xFFE0, 32 bytes: the nine characters after the 2-byte
    // reply header, then zeros. The type character is data byte 8 of the read from 0xFF00, and
    // set_type changes it on the live model.
    Bytes text = call(m, read_pdu(0xFFE0, 16));
    ASSERT_EQ(text.size(), 34u);
    EXPECT_EQ(std::string(text.begin() + 2, text.begin() + 11), "ZENT4-TCP");
    EXPECT_TRUE(std::all_of(text.begin() + 11, text.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(call(m, read_pdu(0xFF00, 15))[2 + 8], '3');
    m.set_type('5');
    EXPECT_EQ(call(m, read_pdu(0xFF00, 15))[2 + 8], '5');
}

TEST_F(ModelTest, ClockRunsAndIsSetByTheSetClockCommand)
{
    Model m(options, start);
    // Clock registers from 2044 read as two-digit year, month, day, hour, minute and second, one
    // byte each. 65 s after 10:00:00 they show 10:01:05.
    EXPECT_EQ(call(m, read_pdu(2044, 3)), Bytes({3, 6, 26, 3, 3, 10, 0, 0}));
    m.tick(start + 65);
    EXPECT_EQ(call(m, read_pdu(2044, 3)), Bytes({3, 6, 26, 3, 3, 10, 1, 5}));
    // 7 March 2026 09:05:00, a Saturday.
    Bytes set{14, QUOR_OP_PONER_RELOJ, 0, 26, 3, 7, 9, 5, 0, 6, 0};
    // The set-clock reply echoes the request's first seven bytes. The fourth register then shows
    // the weekday 6 that the request carried.
    EXPECT_EQ(call(m, set), Bytes(set.begin(), set.begin() + 7));
    EXPECT_EQ(call(m, read_pdu(2044, 4)), Bytes({3, 8, 26, 3, 7, 9, 5, 0, 0, 6}));
    // Ten machine seconds after the set (75 − 65), the clock reads 09:05:10, running on from the
    // time that was set.
    m.tick(start + 75);
    EXPECT_EQ(call(m, read_pdu(2046, 1)), Bytes({3, 2, 5, 10}));
    // Writing the clock registers sets it too.
    call(m, write_pdu(2044, {0x1F0C, 0x1F17, 0x3B3B}));
    // Each word packs two fields, high byte first: 0x1F0C is year 31 and month 12, 0x1F17 is day
    // 31 and hour 23, and 0x3B3B is minute 59 and second 59.
    EXPECT_EQ(m.clock(), meter::seconds_from_civil({2031, 12, 31, 23, 59, 59}));
    // One register alone moves only its part; an impossible date is refused whole.
    EXPECT_EQ(call(m, {6, 0x07, 0xFD, 0x0A, 0x08}), Bytes({6, 0x07, 0xFD, 0x0A, 0x08}));
    // 0x07FD is register 2045, day and hour. 0x0A08 gives day 10 and hour 8 and leaves year,
    // month, minute and second unchanged.
    EXPECT_EQ(m.clock(), meter::seconds_from_civil({2031, 12, 10, 8, 59, 59}));
    // 0x1F02 with 0x1E08 asks for 30 February 2031. The command refuses 29 February 2026, which is
    // not a leap year. The clock keeps 10 December 2031 08:59:59.
    EXPECT_EQ(call(m, write_pdu(2044, {0x1F02, 0x1E08})), exception(16, 3)) << "30 February";
    EXPECT_EQ(call(m, {14, QUOR_OP_PONER_RELOJ, 0, 26, 2, 29, 9, 5, 0, 6, 0}), exception(14, 3));
    EXPECT_EQ(call(m, read_pdu(2044, 3)), Bytes({3, 6, 31, 12, 10, 8, 59, 59}));
}

TEST(CivilTime, ReadsTheClockFlag)
{
    struct Case {
        const char *text;
        bool ok;
        meter::CivilTime time;
    };
    // parse_civil takes a date and time joined by 'T' or a space, with seconds optional. It
    // refuses impossible dates, hour 24, a date alone and trailing text such as 'Z'. On refusal t
    // keeps its earlier value, so every case starts t at 1999-01-01.
    const Case cases[] = {
        {"2026-03-01T12:00:00", true, {2026, 3, 1, 12, 0, 0}},
        {"2028-02-29 23:59:58", true, {2028, 2, 29, 23, 59, 58}},
        {"2026-03-01T12:30", true, {2026, 3, 1, 12, 30, 0}},
        {"2026-02-29T12:00:00", false, {}},
        {"2026-03-01T24:00:00", false, {}},
        {"2026-03-01", false, {}},
        {"2026-03-01T12:00:00Z", false, {}},
        {"yesterday", false, {}},
    };
    for (const Case &c : cases) {
        meter::CivilTime t{1999, 1, 1, 0, 0, 0};
        EXPECT_EQ(meter::parse_civil(c.text, t), c.ok) << c.text;
        meter::CivilTime want = c.ok ? c.time : meter::CivilTime{1999, 1, 1, 0, 0, 0};
        EXPECT_EQ(meter::seconds_from_civil(t), meter::seconds_from_civil(want)) << c.text;
    }
}

TEST_F(ModelTest, AFixedStartClockIgnoresTheMachineClock)
{
    options.history = true;
    options.history_days = 2;
    options.type = '3';
    options.start_clock = meter::CivilTime{2026, 3, 1, 12, 0, 0};
    // Model b is built 40 days and 0.7 s later in machine time. With start_clock set, both clocks
    // still read that start and both logs match record for record.
    Model a(options, start), b(options, start + 86400 * 40 + 0.7);
    EXPECT_EQ(a.clock(), meter::seconds_from_civil(*options.start_clock));
    EXPECT_EQ(b.clock(), a.clock());
    ASSERT_EQ(a.records().size(), b.records().size());
    // Each request reads the same record index of file 4 with 38 registers, in the layout
    // field_request builds. Equal replies show that the generated history depends only on the
    // start clock.
    for (uint32_t index : {0u, 1u, 50u, 191u})
        EXPECT_EQ(call(a, {20, 7, 6, 0, 4, 0, 0, static_cast<uint8_t>(index), 38}),
                  call(b, {20, 7, 6, 0, 4, 0, 0, static_cast<uint8_t>(index), 38}))
            << index;
}

TEST_F(ModelTest, OutputsFollowTheirSettingsAndTheCoils)
{
    Model m(options, start);
    m.freeze(true);
    // The reply's fourth byte is the low byte of input register 150, which holds the output-state
    // bits.
    auto states = [&] { return call(m, read_pdu(150, 1, 4))[3]; };
    // Splits a float's bit pattern into two words, high word first, the order the model's float
    // registers use.
    auto float_words = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return std::vector<uint16_t>{static_cast<uint16_t>(u >> 16), static_cast<uint16_t>(u)};
    };
    // Writes output 1's block from 2077: mode 1, a word of 0, the variable to watch (total P), the
    // high and low limits as floats, and the band in hundredths. The reply must be the five-byte
    // function 16 echo.
    auto alarm = [&](float high, float low, uint16_t band) {
        std::vector<uint16_t> block{1, 0, meter::P};
        for (float f : {high, low})
            for (uint16_t w : float_words(f))
                block.push_back(w);
        block.push_back(band);
        ASSERT_EQ(call(m, write_pdu(2077, block)).size(), 5u);
    };
    call(m, write_pdu(2086, {0})); // output 2 off
    // The alarm turns on above the high limit and stays on until P falls more than the band below
    // it. With band 200 (2.00), P at 1 below the limit keeps it on and P at 3 below turns it off.
    float p = live(m, meter::P);
    alarm(p - 1.0f, -1000.0f, 200); // above the high limit: on
    EXPECT_EQ(states(), 1);
    alarm(p + 1.0f, -1000.0f, 200); // back under it, but inside the 2.00 band: still on
    EXPECT_EQ(states(), 1);
    alarm(p + 3.0f, -1000.0f, 200); // out of the band: off
    EXPECT_EQ(states(), 0);
    alarm(p + 3.0f, p + 1.0f, 0); // below the low limit: on
    EXPECT_EQ(states(), 1);

    // Tariff indicator: on while its tariff applies (Tuesday 10:00 books to tariff 1).
    int tariff = m.tariff_now() + 1;
    // Mode 3 makes output 1 a tariff indicator. tariff % 6 + 1 picks a different tariff among 1 to
    // 6 (1 gives 2, 6 gives 1), which turns the output off.
    call(m, write_pdu(2077, {3, 0, static_cast<uint16_t>(tariff)}));
    EXPECT_EQ(states(), 1);
    call(m, write_pdu(2077, {3, 0, static_cast<uint16_t>(tariff % 6 + 1)}));
    EXPECT_EQ(states(), 0);

    // Manual: the coil; a coil for an output that is not manual only moves its switch.
    call(m, write_pdu(2077, {2}));
    // With both outputs manual, each output follows its own coil, and the states read 2 (output 2
    // only), 3 (both) and 1 (output 1 only). Setting output 1 back to mode 0 turns it off, while
    // register 150 still holds coil 0's on position.
    call(m, write_pdu(2086, {2}));
    EXPECT_EQ(call(m, {5, 0, 1, 0xFF, 0}), Bytes({5, 0, 1, 0xFF, 0}));
    EXPECT_EQ(states(), 2);
    call(m, {5, 0, 0, 0xFF, 0});
    EXPECT_EQ(states(), 3);
    call(m, {5, 0, 1, 0, 0});
    EXPECT_EQ(states(), 1);
    call(m, write_pdu(2077, {0}));
    EXPECT_EQ(states(), 0);
    EXPECT_EQ(m.get(150), 0x0100) << "the switch keeps its position";
    EXPECT_EQ(call(m, {5, 0, 2, 0xFF, 0}), exception(5, 2));
    EXPECT_EQ(call(m, {5, 0, 0, 0x12, 0x34}), exception(5, 3));
}

// ---------------------------------------------------------------------------------------
// Event log

Bytes record_request(uint32_t a, uint16_t b)
{
    // Builds an energy-layout request in file QUOR_FICHERO_EVENTOS, with a in the record-number
    // field and b in the record-length field, each 16-bit big-endian. The tests use a as the month
    // area (0 January, 1 February, 2 March) and b as the slot in that month. Area 0xFFFF asks for
    // the newest record's stamp.
    return {20,
            7,
            6,
            0,
            QUOR_FICHERO_EVENTOS,
            static_cast<uint8_t>(a >> 8),
            static_cast<uint8_t>(a),
            static_cast<uint8_t>(b >> 8),
            static_cast<uint8_t>(b)};
}

Bytes field_request(uint32_t index, uint8_t registers)
{
    // Builds a field-layout request. The 24-bit record index spreads over the record-number field
    // and the high byte of the record-length field, whose low byte is the register count. Index 0
    // is the newest record, and each step back is one interval older.
    return {20,
            7,
            6,
            0,
            QUOR_FICHERO_EVENTOS,
            static_cast<uint8_t>(index >> 16),
            static_cast<uint8_t>(index >> 8),
            static_cast<uint8_t>(index),
            registers};
}

float float_at(const Bytes &b, size_t offset)
{
    // Reads four reply bytes, most significant first, and reinterprets them as a float.
    uint32_t u = (static_cast<uint32_t>(b[offset]) << 24) | (b[offset + 1] << 16) | (b[offset + 2] << 8) |
                 b[offset + 3];
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

TEST(EventLog, FieldLayoutCountsBackFromTheNewestRecord)
{
    meter::Options options;
    options.type = '3';
    // History is on here with its default length. Started at 10:07 with 15-minute intervals, the
    // newest record is 10:00, and with 96 records a day the count comes within one of 30·96 =
    // 2880.
    Model m(options, start + 7 * 60); // 10:07: the newest record is 10:00
    uint32_t count = (m.get(2050) << 16) | m.get(2051);
    EXPECT_NEAR(count, 30 * 96, 1);

    Bytes newest = call(m, field_request(0, 38));
    ASSERT_EQ(newest.size(), 4u + 76);
    // The reply header is function 20, response length 78, sub-response length 77 and reference
    // type 6. Then come 76 data bytes: an 8-byte stamp (year, month, day, hour, minute, second,
    // two zeros) and 17 floats from reply offset 12.
    EXPECT_EQ(Bytes(newest.begin(), newest.begin() + 4), Bytes({20, 78, 77, 6}));
    EXPECT_EQ(Bytes(newest.begin() + 4, newest.begin() + 12), Bytes({26, 3, 3, 10, 0, 0, 0, 0}));
    // Fields by default: V1, V2, V3, I1, I2, I3, P, ... and EP+ as field 14.
    EXPECT_NEAR(float_at(newest, 12), 230.0f, 12.0f);
    float p = float_at(newest, 12 + 4 * 6), i1 = float_at(newest, 12 + 4 * 3);
    EXPECT_GT(p, 0.0f);
    EXPECT_GT(i1, 0.0f);
    // Index 4 is four 15-minute records back, 09:00. Its EP+ (field 13, offset 12 + 52) must be
    // smaller than the newest record's, since the counter only grows.
    Bytes older = call(m, field_request(4, 38));
    EXPECT_EQ(Bytes(older.begin() + 4, older.begin() + 10), Bytes({26, 3, 3, 9, 0, 0}));
    EXPECT_LT(float_at(older, 12 + 4 * 13), float_at(newest, 12 + 4 * 13)) << "EP+ grows";

    // The time-stamp query, the field codes taking effect, empty and impossible indices.
    EXPECT_EQ(call(m, field_request(0, 4)), Bytes({20, 10, 9, 6, 26, 3, 3, 10, 0, 0, 0, 0}));
    // Asking for 4 registers returns the stamp alone, with response length 10 and sub-length 9.
    // Writing the field code meter::F to 2300 makes field 0 the frequency on the next read, so the
    // registers from 2300 choose the fields.
    call(m, write_pdu(2300, {meter::F}));
    EXPECT_NEAR(float_at(call(m, field_request(0, 38)), 12), 50.0f, 0.1f);
    // An index equal to the count is one past the oldest record and reads as all 0xFF. Indices up
    // to 119600 are accepted (still 80 bytes), 119601 and above are address errors, and more than
    // 38 registers is a value error.
    Bytes empty = call(m, field_request(count, 38));
    EXPECT_TRUE(std::all_of(empty.begin() + 4, empty.end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(call(m, field_request(119600, 38)).size(), 80u);
    EXPECT_EQ(call(m, field_request(119601, 38)), exception(20, 2));
    EXPECT_EQ(call(m, field_request(0xFFFFFF, 38)), exception(20, 2));
    EXPECT_EQ(call(m, field_request(0, 39)), exception(20, 3));

    // The log fills as the clock passes the next interval.
    m.tick(start + 14 * 60 + 59);
    // No record is added until the clock passes 10:15. At 10:14:59 the count is unchanged; at
    // 10:15:01 it grows by one and index 0 becomes the new 10:15 record.
    EXPECT_EQ((m.get(2050) << 16) | m.get(2051), count);
    m.tick(start + 15 * 60 + 1);
    EXPECT_EQ((m.get(2050) << 16) | m.get(2051), count + 1);
    Bytes stamp = call(m, field_request(0, 4));
    EXPECT_EQ(Bytes(stamp.begin() + 4, stamp.begin() + 10), Bytes({26, 3, 3, 10, 15, 0}));

    // Clearing the log.
    uint16_t code = m.get(2059);
    // The access code read from 2059 clears the log. The count's low word drops to 0 and record 0
    // reads as blank.
    call(m, command_pdu(code, QUOR_CMD_BORRAR_EVENTOS));
    EXPECT_EQ(m.get(2051), 0);
    EXPECT_EQ(call(m, field_request(0, 38))[4 + 6], 0xFF);
}

TEST(EventLog, EnergyLayoutIsAddressedByMonthAndSlot)
{
    meter::Options options;
    options.type = '1';
    Model m(options, start);
    // 3 March 09:30 is slot (2 days * 24 + 9) * 4 + 2 = 230 of area 2.
    Bytes record = call(m, record_request(2, 230));
    // The reply is the header 20, 28, 27, 6, a 6-byte stamp and five floats (26 = 6 + 20 bytes):
    // imported at offset 10, exported at 14 and apparent at 26. The counter already holds a large
    // value and grows from one slot to the next.
    ASSERT_EQ(record.size(), 4u + 26);
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 10), Bytes({20, 28, 27, 6, 26, 3, 3, 9, 30, 0}));
    float imported = float_at(record, 10), exported = float_at(record, 14), apparent = float_at(record, 26);
    EXPECT_GT(imported, 40000.0f);
    EXPECT_GT(apparent, imported);
    EXPECT_GT(imported, exported);
    EXPECT_GT(float_at(call(m, record_request(2, 231)), 10), imported);
    // February (area 1) lies in the 30 days; January before them; later today is empty.
    EXPECT_EQ(call(m, record_request(1, 27 * 96))[4 + 2], 28);
    // Slot 27·96 of area 1 is 28 February 00:00, inside the 30 days, so its day byte is 28.
    // January's slot 100 lies before the history, and 3 March slot 250 (14:30) lies after the
    // newest record; both read as blank.
    EXPECT_EQ(call(m, record_request(0, 100))[4 + 6], 0xFF);
    EXPECT_EQ(call(m, record_request(2, 250))[4 + 6], 0xFF);
    // Time-stamp query: the newest record's time.
    Bytes stamp = call(m, record_request(0xFFFF, 0));
    EXPECT_EQ(Bytes(stamp.begin(), stamp.begin() + 10), Bytes({20, 10, 9, 6, 26, 3, 3, 10, 0, 0}));
    // Slots beyond a month and areas beyond December.
    EXPECT_EQ(call(m, record_request(2, 31 * 96)), exception(20, 2));
    // Slot 31·96 is one past the last slot of a 31-day month, and area 12 is one past December;
    // both are address errors.
    EXPECT_EQ(call(m, record_request(12, 0)), exception(20, 2));
    // A 5-minute interval: the next record falls at 10:05, slot 2 * 288 + 121.
    call(m, {6, 0x08, 0x04, 0x01, 5});
    // 0x0804 is register 2052. With 288 slots a day, 10:05 on 3 March is slot 2·288 + 10·12 + 1,
    // and the check reads the minute byte of that record's stamp.
    m.tick(start + 5 * 60);
    EXPECT_EQ(call(m, record_request(2, 2 * 288 + 121))[4 + 4], 5);
}

TEST(EventLog, OtherTypesHaveNoLog)
{
    meter::Options options;
    options.type = '5';
    Model m(options, start);
    // Type '5' serves no log, so function 20 is an illegal function.
    EXPECT_EQ(call(m, field_request(0, 38)), exception(20, 1));
}

TEST(Settings, WrittenSettingsSurviveARestart)
{
    meter::Options options;
    options.history = false;
    meter::MeterState saved;
    {
        Model m(options, start);
        // take_settings_changed reports a change once and then resets. Writing the value already
        // held does not count, while coil writes and the set-clock command do.
        EXPECT_FALSE(m.take_settings_changed());
        call(m, write_pdu(2059, {4321}));
        EXPECT_TRUE(m.take_settings_changed());
        EXPECT_FALSE(m.take_settings_changed()) << "once a change";
        call(m, write_pdu(2059, {4321}));
        EXPECT_FALSE(m.take_settings_changed()) << "the same value again changes nothing";
        call(m, write_pdu(2320, {11, 12, 13}));
        call(m, {6, 0x08, 0x30, 0, 1});
        call(m, {5, 0x00, 0x00, 0xFF, 0x00});
        EXPECT_TRUE(m.take_settings_changed()) << "a coil moves the output positions";
        // The clock is set to 2027-01-02 03:04:05 at machine time start. The state keeps the clock
        // as an offset from machine time, so a model rebuilt at start + 10 reads 03:04:15.
        call(m, {14, QUOR_OP_PONER_RELOJ, 0, 27, 1, 2, 3, 4, 5, 6, 0});
        EXPECT_TRUE(m.take_settings_changed()) << "the clock's setting";
        saved = m.settings();
    }
    EXPECT_EQ(saved.registers.count(6), 0u) << "measurements are not settings";
    EXPECT_EQ(saved.registers.count(2044), 0u) << "the clock goes as its offset";
    Model again(options, start + 10, &saved);
    EXPECT_EQ(again.get(2059), 4321);
    EXPECT_EQ(again.get(2320), 11);
    EXPECT_EQ(again.get(2322), 13);
    // The 1 written to 0x0830 by function 6 comes back as 1. Register 150 keeps coil 0's on
    // position, 0x0100.
    EXPECT_EQ(again.get(2096), 1);
    EXPECT_EQ(again.get(150), 0x0100);
    EXPECT_EQ(again.clock(), meter::seconds_from_civil({2027, 1, 2, 3, 4, 15}));

    // Every register a master may write comes back after a restart (the clock through
    // its own setting, above).
    {
        Model m(options, start);
        uint16_t seed = 11;
        // Walks all 65536 addresses and writes a pseudo-random word to each one is_setting
        // accepts. It leaves out 2044–2046, whose words must form a valid date. Each write must be
        // answered with the five-byte echo.
        for (uint32_t r = 0; r < 0x10000; ++r) {
            auto n = static_cast<uint16_t>(r);
            if (meter::reg::is_setting(n) && (n < 2044 || n > 2046)) {
                seed = static_cast<uint16_t>(seed * 75 + 74);
                ASSERT_EQ(call(m, write_pdu(n, {seed})).size(), 5u) << n;
            }
        }
        saved = m.settings();
    }
    // The rebuilt model must give back the same sequence in the same address order. This works
    // because the seed restarts at 11 and the same addresses pass the filter.
    Model m(options, start, &saved);
    uint16_t seed = 11;
    int settings = 0;
    for (uint32_t r = 0; r < 0x10000; ++r) {
        auto n = static_cast<uint16_t>(r);
        if (meter::reg::is_setting(n) && (n < 2044 || n > 2046)) {
            seed = static_cast<uint16_t>(seed * 75 + 74);
            EXPECT_EQ(m.get(n), seed) << n;
            ++settings;
        }
    }
    // 248 registers come back (1 + 42 + 141 + 23 + 17 + 24). saved holds exactly that many
    // entries, so the state stores no clock registers beside them.
    EXPECT_EQ(settings, 1 + 42 + 141 + 23 + 17 + 24);
    EXPECT_EQ(saved.registers.size(), static_cast<size_t>(settings));
}

} // namespace
