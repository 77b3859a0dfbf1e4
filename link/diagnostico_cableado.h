// The wiring diagnosis: from the 30 live measurements, the commonest wiring faults of an
// installation (a reversed current transformer, a missing voltage, swapped phases seen
// as an implausible power factor, an imbalance). A pure function, without texts: the
// measurements panel words it as a line of hints, the commissioning report as checks.
#pragma once

// Above these the imbalance is worth a hint (largest deviation from the mean, %).
constexpr double DESEQUILIBRIO_CORRIENTE_MAXIMO = 25.0;
constexpr double DESEQUILIBRIO_TENSION_MAXIMO = 3.0;
// Below this current (A) a phase carries no load worth judging.
constexpr double CORRIENTE_MINIMA_CABLEADO = 0.2;

struct Diagnostico_Cableado {
    bool valido = false;              // every value was a number; nothing below is set otherwise
    bool sin_tension[3] = {};         // the phase's voltage is missing while another phase is live
    bool tc_invertido[3] = {};        // the phase exports while the other two import as a load does
    bool fp_inverosimil[3] = {};      // a loaded phase whose power factor no ordinary load has
    bool juzga_tension = false;       // the voltages were live and all present: imbalance judged
    double desequilibrio_tension = 0; // % (largest deviation from the mean)
    bool juzga_corriente = false;     // enough current to judge its imbalance
    double desequilibrio_corriente = 0;

    bool Aviso_Tension() const
    {
        return juzga_tension && desequilibrio_tension > DESEQUILIBRIO_TENSION_MAXIMO;
    }
    bool Aviso_Corriente() const
    {
        return juzga_corriente && desequilibrio_corriente > DESEQUILIBRIO_CORRIENTE_MAXIMO;
    }
};

// `v` holds the measurements in the meter's order (V1 V2 V3 V12 V23 V31 I1 I2 I3 In,
// P1 P2 P3 P, Q1.., S1.., PF1 PF2 PF3 PF, F, averages).
Diagnostico_Cableado Diagnosticar_Cableado(const double v[30]);
