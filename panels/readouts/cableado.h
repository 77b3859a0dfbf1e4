// Wiring check of the measurements panel: the wiring diagnosis of the 30 live values
// (link/diagnostico_cableado.h) as a short line of hints in the user's language (empty
// when all is well).
#pragma once

#include <string>

// Message entries of the hints.
enum Texto_Cableado {
    TEXTO_TC_INVERTIDO = 230,            // "CT reversed?" (after the phase)
    TEXTO_SIN_TENSION = 231,             // "no voltage" (after the phase)
    TEXTO_DESEQUILIBRIO_CORRIENTE = 232, // followed by the percentage
    TEXTO_DESEQUILIBRIO_TENSION = 233,   // followed by the percentage
    TEXTO_FP_INVEROSIMIL = 234,          // "implausible power factor" (after the phase)
};

// `v` holds the measurements in the meter's order (V1 V2 V3 V12 V23 V31 I1 I2 I3 In,
// P1 P2 P3 P, Q1.., S1.., PF1 PF2 PF3 PF, F, averages).
// `fases`, when given, says which phases a hint names (the rows to mark).
std::string Avisos_Cableado(const double v[30], bool fases[3] = nullptr);
