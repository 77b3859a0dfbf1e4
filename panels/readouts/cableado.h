// Wiring check of the measurements panel: the wiring diagnosis of the 30 live values
// (link/diagnostico_cableado.h) as a short line of hints in the user's language (empty
// when all is well).
#pragma once

#include "lang/textos.h"

#include <string>

// `v` holds the measurements in the meter's order (V1 V2 V3 V12 V23 V31 I1 I2 I3 In,
// P1 P2 P3 P, Q1.., S1.., PF1 PF2 PF3 PF, F, averages).
// `fases`, when given, says which phases a hint names (the rows to mark).
std::string Avisos_Cableado(const double v[30], bool fases[3] = nullptr);
