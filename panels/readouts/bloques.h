// The register blocks the readout panels poll (addresses of the meter's register map).
#pragma once

#include "link/bloques.h"

// Instantaneous measurements: 40 floats from register 6; the first 30 are the
// measurements panel's, the last ten belong to the energy-and-time panel.
constexpr int REGISTRO_MEDIDAS = 6;
constexpr int REGISTROS_MEDIDAS = 80;

inline constexpr Campo_Registro Campos_Medidas[30] = {
    {6, FORMATO_FLOAT},  {8, FORMATO_FLOAT},  {10, FORMATO_FLOAT}, {12, FORMATO_FLOAT}, {14, FORMATO_FLOAT},
    {16, FORMATO_FLOAT}, {18, FORMATO_FLOAT}, {20, FORMATO_FLOAT}, {22, FORMATO_FLOAT}, {24, FORMATO_FLOAT},
    {26, FORMATO_FLOAT}, {28, FORMATO_FLOAT}, {30, FORMATO_FLOAT}, {32, FORMATO_FLOAT}, {34, FORMATO_FLOAT},
    {36, FORMATO_FLOAT}, {38, FORMATO_FLOAT}, {40, FORMATO_FLOAT}, {42, FORMATO_FLOAT}, {44, FORMATO_FLOAT},
    {46, FORMATO_FLOAT}, {48, FORMATO_FLOAT}, {50, FORMATO_FLOAT}, {52, FORMATO_FLOAT}, {54, FORMATO_FLOAT},
    {56, FORMATO_FLOAT}, {58, FORMATO_FLOAT}, {60, FORMATO_FLOAT}, {62, FORMATO_FLOAT}, {64, FORMATO_FLOAT},
};
inline constexpr Bloque_Registros Bloque_Medidas = {"medidas", REGISTRO_MEDIDAS, REGISTROS_MEDIDAS,
                                                    Campos_Medidas, 30};

// Energies: four kinds of eight floats from register 86 (total, tariffs 1 to 6, the
// previous period), in the order imported kWh, exported kWh, inductive kvarh, capacitive
// kvarh.
constexpr int REGISTRO_ENERGIAS = 86;
constexpr int REGISTROS_ENERGIAS = 64;

// Demand: 18 floats from register 382 (present, maximum, previous period; each P, Q, S,
// I1, I2, I3).
constexpr int REGISTRO_DEMANDA = 382;
constexpr int REGISTROS_DEMANDA = 36;

// Maximums and minimums: 27 quantities by four columns, column by column, in two reads
// of 54 floats (columns 1 and 2 from 166, columns 3 and 4 from 274).
constexpr int REGISTRO_MAXMIN_1 = 166;
constexpr int REGISTRO_MAXMIN_2 = 274;
constexpr int REGISTROS_MAXMIN = 108;
constexpr int FILAS_MAXMIN = 27;

// Harmonics: 16-bit values scaled by powers of ten, in two reads: the 18 summary values
// and table values 0 to 59 from 528, table values 60 to 179 from 606. Table value v is
// register 546 + v: orders 2 to 31 by six (V1 V2 V3 I1 I2 I3) in hundredths of a percent.
constexpr int REGISTRO_ARMONICOS_1 = 528;
constexpr int REGISTROS_ARMONICOS_1 = 78;
constexpr int REGISTRO_ARMONICOS_2 = 606;
constexpr int REGISTROS_ARMONICOS_2 = 120;
constexpr int REGISTRO_TABLA_ARMONICOS = 546;
constexpr int VALORES_TABLA_ARMONICOS = 180;

// The scale of each summary value: THD of V1-V3 and I1-I3 (0.01 %), fundamental of
// V1-V3 (0.1 V), crest factor of V1-V3 (0.001), fundamental of I1-I3 (0.1 A), crest
// factor of I1-I3 (0.001).
inline constexpr double Escalas_Resumen_Armonicos[18] = {
    0.01,  0.01,  0.01,  0.01, 0.01, 0.01, 0.1,   0.1,   0.1,
    0.001, 0.001, 0.001, 0.1,  0.1,  0.1,  0.001, 0.001, 0.001,
};
// The table row of each of the six values of an order (rows 4 and 5 part voltages from
// currents).
inline constexpr int Filas_Armonicos[6] = {1, 2, 3, 6, 7, 8};
