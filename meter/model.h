// The meter itself: its registers, the requests it answers, its clock, energy counters,
// maximums and minimums, demand, outputs, tariffs and event log. No I/O: the Simulator
// feeds it requests and the passing of time, and keeps its settings in the state file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "meter/load.h"
#include "meter/registers.h"
#include "meter/simulator.h"
#include "meter/state_file.h"

namespace meter {

// Modbus exception codes the meter answers with.
constexpr uint8_t illegal_function = 1;
constexpr uint8_t illegal_address = 2;
constexpr uint8_t illegal_value = 3;

// One event record: the clock time it was taken and every variable at that moment.
// Each read picks from it the values its layout asks for.
struct EventRecord {
    int64_t time = 0;
    std::array<float, variable_count> values{};
    bool blank = false; // reads as an empty record (all 0xFF)
};

// Records the log keeps at most (index 0 .. 119600 in the age addressing).
constexpr size_t log_capacity = 119601;

// Cost of one tariff, in currency units: imported kWh at the active price and inductive
// kvarh at the reactive price, both prices in hundredths of a cent (2500 = 25 cent).
inline double Cost_Of_Tariff(double kwh, double kvarh, uint16_t active_price, uint16_t reactive_price)
{
    return (kwh * active_price + kvarh * reactive_price) / 10000.0;
}
// Emissions of one tariff, in kg of CO2: imported kWh times the CO2 factor (hundredths of
// a gram per kWh), less the renewable share (hundredths of a percent).
inline double Emission_Of_Tariff(double kwh, uint16_t factor, uint16_t renewable_share)
{
    double share = std::min(renewable_share / 10000.0, 1.0);
    return kwh * factor / 100.0 / 1000.0 * (1.0 - share);
}

class Model {
public:
    // `wall_now`: the machine's local wall clock (local_wall_seconds) at start-up; the
    // meter's clock starts there, moved by the offset of `saved` (unless the options fix
    // the start clock). `saved`: settings kept from an earlier run, over the defaults.
    Model(const Options &options, double wall_now, const MeterState *saved = nullptr);

    // Runs one request. `pdu` starts with the function code; so does the reply.
    // `broadcast`: run it but the reply is dropped by the caller.
    std::vector<uint8_t> process(const uint8_t *pdu, size_t size);

    // Lets time pass up to the wall clock `wall_now`.
    void tick(double wall_now);

    uint16_t get(uint16_t reg) const { return holding_[reg]; }
    void set(uint16_t reg, uint16_t value);
    float get_float(uint16_t reg) const;
    void set_float(uint16_t reg, float value);
    uint16_t input(uint16_t reg) const { return reg == 150 ? input_150_ : holding_[reg]; }

    void set_name(const std::string &name);
    void set_type(char type);
    char type() const { return type_; }
    void freeze(bool frozen) { frozen_ = frozen; }
    bool frozen() const { return frozen_; }

    // The meter clock, in wall-clock seconds (civil_time.h).
    int64_t clock() const { return clock_; }
    const std::deque<EventRecord> &records() const { return log_; }
    // Makes the record stamped `time` read as empty; false when there is none.
    bool blank_record(int64_t time);
    // Sets variable `code` of the record stamped `time`; false when there is none.
    bool set_record_value(int64_t time, int code, float value);
    // The event-record bytes a function-20 read returns (`registers` * 2 of them), or an
    // empty vector with `exception` set when the address is not one the log has.
    std::vector<uint8_t> event_bytes(uint16_t area, uint16_t slot, uint32_t index, int registers,
                                     bool field_layout, uint8_t &exception) const;
    int tariff_now() const { return tariff_; } // 0..5
    const Variables &variables() const { return vars_; }

    // The settings a master may write (but the clock) and the clock's offset: what the
    // state file keeps.
    MeterState settings() const;
    // True once after a request changed a setting or the clock (set again by the next).
    bool take_settings_changed() { return std::exchange(settings_changed_, false); }

private:
    std::vector<uint8_t> read(const uint8_t *pdu, size_t size, bool input);
    std::vector<uint8_t> write_single(const uint8_t *pdu, size_t size);
    std::vector<uint8_t> write_multiple(const uint8_t *pdu, size_t size);
    std::vector<uint8_t> write_coil(const uint8_t *pdu, size_t size);
    std::vector<uint8_t> command(const uint8_t *pdu, size_t size);
    std::vector<uint8_t> file_record(const uint8_t *pdu, size_t size);
    bool store(uint16_t first, const uint8_t *data, int count); // false: refused value
    bool write_refused(uint16_t first, int count) const;        // Options::refused_writes

    void load_defaults(const Options &options);
    void generate_history(int days);
    void step_energies(const Variables &v, double seconds, int64_t at);
    void follow_extremes(const Variables &v, bool previous_period);
    void follow_demand(const Variables &v, double seconds);
    void fill_energies(Variables &v) const;
    void publish();          // derived values into the registers
    void update_harmonics(); // the harmonics of the live values: THD variables and registers
    void publish_clock();
    void update_outputs();
    int tariff_at(int64_t t) const;
    int interval() const { return holding_[2052] & 0xFF; }
    void take_record(int64_t t);

    void reset_energies();
    void reset_demand();
    void reset_max_min();

    std::array<uint16_t, 65536> holding_{};
    uint16_t input_150_ = 0;
    char type_ = '1';
    std::string name_;
    bool settings_changed_ = false;
    bool frozen_ = false;
    WiringFaults wiring_;
    std::vector<std::pair<uint16_t, uint16_t>> ignored_writes_, refused_writes_;

    // Clock: meter time = wall clock + offset.
    double wall_ = 0;
    int64_t offset_ = 0;
    int64_t clock_ = 0;
    int64_t last_record_ = 0;

    Variables vars_{};
    int tariff_ = 0;
    // Energies in kWh / kvarh / kVAh: by kind (EP+, EP-, EQ+, EQ-) all tariffs, per tariff,
    // this month; and EVA and the four quadrants.
    double energy_[4] = {};
    double tariff_energy_[4][6] = {};
    double month_energy_[4] = {};
    double previous_energy_[4] = {}; // the energy of the month before this one
    int energy_month_ = 0;
    double eva_ = 0;
    double quadrant_[4] = {};
    double seconds_in_service_ = 0;
    double seconds_high_load_ = 0;

    // Maximums and minimums of the 27 quantities; [0] since the last reset, [1] before.
    std::array<double, reg::max_min_rows> max_[2]{}, min_[2]{};
    // Demand: time-weighted window of P, Q, S, I1, I2, I3.
    struct DemandSample {
        double seconds;
        double values[6];
    };
    std::deque<DemandSample> demand_window_;
    double demand_[6] = {};
    double demand_max_[2][6] = {};
    // Alarm outputs keep their state inside the hysteresis band.
    bool alarm_on_[2] = {};

    std::deque<EventRecord> log_;
};

} // namespace meter
