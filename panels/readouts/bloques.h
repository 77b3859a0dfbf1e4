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
