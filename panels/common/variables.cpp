/*
 * Holds the captions of the meter's selectable variables, indexed by code, and turns a code into a
 * column caption. A code inside the table takes its name through Copiar_Desde from offset 3; any
 * other code gets a placeholder with the number.
 */
#include "panels/common/variables.h"

#include "link/identificacion.h"

#include <cstdio>

// Each entry starts with its own code, so position and prefix must stay equal; the Reserved
// entries keep codes 40 and 45 in place.
const char *const Nombres_Variables[NUM_VARIABLES] = {
    "0: V1 (V)",
    "1: V2 (V)",
    "2: V3 (V)",
    "3: V12 (V)",
    "4: V23 (V)",
    "5: V31(V)",
    "6: I1 (A)",
    "7: I2 (A)",
    "8: I3 (A)",
    "9: In (A)",
    "10: P1 (kW)",
    "11: P2 (kW)",
    "12: P3 (kW)",
    "13: P (kW)",
    "14: Q1 (kvar)",
    "15: Q2 (kvar)",
    "16: Q3 (kvar)",
    "17: Q (kvar)",
    "18: S1 (kVA)",
    "19: S2 (kVA)",
    "20: S3 (kVA)",
    "21: S (kVA)",
    "22: PF1",
    "23: PF2",
    "24: PF3",
    "25: PF",
    "26: F (Hz)",
    "27: Unavg (V)",
    "28: Ulavg (V)",
    "29: Iavg (A)",
    "30: Phase angle of V1 ( °)",
    "31: Phase angle of V2 ( °)",
    "32: Phase angle of V3 ( °)",
    "33: Phase angle of I1 ( °)",
    "34: Phase angle of I2 ( °)",
    "35: Phase angle of I3 ( °)",
    "36: Positive-sequence component of voltage (V)",
    "37: Negative-sequence component of voltage (V)",
    "38: Zero-sequence component of voltage (V)",
    "39: Unbalance factor of voltage",
    "40: Reserved",
    "41: Positive-sequence component of current (A)",
    "42: Negative-sequence component of current (A)",
    "43: Zero-sequence component of current (A)",
    "44: Unbalance factor of current",
    "45: Reserved",
    "46: THD-V1 (%)",
    "47: THD-V2 (%)",
    "48: THD-V3 (%)",
    "49: THD-I1 (%)",
    "50: THD-I2 (%)",
    "51: THD-I3 (%)",
    "52: EP+ (kWh)",
    "53: EP- (kWh)",
    "54: EQ+ (kvarh)",
    "55: EQ- (kvarh)",
    "56: EVA",
    "57: EQI",
    "58: EQII",
    "59: EQIII",
    "60: EQIV (kvarh)",
};

const char *const Nombres_Energias[5] = {"kWh+", "kWh-", "kvarh+", "kvarh-", "kVAh"};

void Rotulo_Variable(int codigo, char *destino)
{
    if (codigo >= 0 && codigo < NUM_VARIABLES) {
        Copiar_Desde(Nombres_Variables[codigo], destino, 3);
        return;
    }
    // Codes out of range, such as 61 or -1, print as "? (61)" or "? (-1)"; the 64 is the size the
    // caller must provide.
    std::snprintf(destino, 64, "? (%d)", codigo);
}
