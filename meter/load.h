// The installation the simulated meter measures: a three-phase load with a daily
// profile, slightly unbalanced voltages, an inductive power factor and some harmonic
// distortion. Every value is a function of the meter's clock, so a history generated at
// start-up and the live values come from the same load.
#pragma once

#include <array>
#include <cstdint>

#include "meter/wiring.h"

namespace meter {

// The meter's 61 recordable variables, by code (the codes an event field holds).
enum Var : int {
    V1,
    V2,
    V3,
    V12,
    V23,
    V31,
    I1,
    I2,
    I3,
    In,
    P1,
    P2,
    P3,
    P,
    Q1,
    Q2,
    Q3,
    Q,
    S1,
    S2,
    S3,
    S,
    PF1,
    PF2,
    PF3,
    PF,
    F,
    Unavg,
    Ulavg,
    Iavg,
    AngleV1,
    AngleV2,
    AngleV3,
    AngleI1,
    AngleI2,
    AngleI3,
    Vpos,
    Vneg,
    Vzero,
    Vunbalance,
    Reserved40,
    Ipos,
    Ineg,
    Izero,
    Iunbalance,
    Reserved45,
    ThdV1,
    ThdV2,
    ThdV3,
    ThdI1,
    ThdI2,
    ThdI3,
    EPimp,
    EPexp,
    EQimp,
    EQexp,
    EVA,
    EQ1,
    EQ2,
    EQ3,
    EQ4,
    variable_count
};

using Variables = std::array<double, variable_count>;

// Fills the measured variables (codes 0..51) for the clock time `t`, as a meter wired
// with `wiring`'s faults measures them; leaves the energies (52..60) as they are.
void sample_load(int64_t t, Variables &v, const WiringFaults &wiring = {});

// Rated active power of the load in kW (the "high load" threshold is half of it).
double rated_power_kw();

// The 16-bit harmonic registers: 18 summary values, then 180 table values.
struct HarmonicRegisters {
    std::array<uint16_t, 18> summary{};
    std::array<uint16_t, 180> table{};
};
HarmonicRegisters harmonic_registers(const Variables &v, int64_t t);

} // namespace meter
