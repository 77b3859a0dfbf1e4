// The register blocks of the configuration panels (addresses of the meter's register map).
#pragma once

#include "link/bloques.h"

// Equipment settings: 23 registers from 2054 read at once, written in seven pieces.
constexpr int REGISTRO_EQUIPO = 2054;
constexpr int REGISTROS_EQUIPO = 23;
inline constexpr Campo_Registro Campos_Equipo[14] = {
    {2054, FORMATO_BYTE_ALTO}, // A
    {2054, FORMATO_BYTE_BAJO}, // B
    {2055, FORMATO_BYTE_ALTO}, // C
    {2055, FORMATO_BYTE_BAJO}, // D
    {2058, FORMATO_BYTE_ALTO}, // E
    {2060, FORMATO_U32},       // F
    {2062, FORMATO_U32},       // G
    {2064, FORMATO_U16},       // H
    {2065, FORMATO_U16},       // I
    {2066, FORMATO_U32},       // J
    {2068, FORMATO_U16},       // K
    {2073, FORMATO_U16},       // L
    {2074, FORMATO_U16},       // M
    {2075, FORMATO_U16},       // N
};
inline constexpr Bloque_Registros Bloque_Equipo = {"equipo", REGISTRO_EQUIPO, REGISTROS_EQUIPO, Campos_Equipo,
                                                   14};

// The event interval (low byte, minutes) and its high part, the display's page time.
constexpr int REGISTRO_INTERVALO = 2052;
// The access code, 0..9999.
constexpr int REGISTRO_CLAVE = 2059;
constexpr int CLAVE_MAXIMA = 9999;

// Network: a word, three addresses and the MAC, one octet per register.
constexpr int REGISTRO_RED = 2270;
constexpr int REGISTROS_RED = 19;

// Display: four bytes in 2052-2053 and 64 items as four bit sets from 2289.
inline constexpr Campo_Registro Campos_Display[4] = {
    {2052, FORMATO_BYTE_ALTO}, // A: page time
    {2052, FORMATO_BYTE_BAJO}, // B: the event interval
    {2053, FORMATO_BYTE_ALTO}, // C: backlight time
    {2053, FORMATO_BYTE_BAJO}, // D: contrast
};
inline constexpr Bloque_Registros Bloque_Display = {"display", 2052, 2, Campos_Display, 4};
constexpr int REGISTRO_ITEMS_DISPLAY = 2289;
constexpr int REGISTRO_CABLEADO = 2058; // high byte 2: three wires, no phase-to-neutral items

// Outputs: 8 registers each; word 0 (the function) is a selector set apart.
inline constexpr Campo_Registro Campos_Salida_1[5] = {
    {2078, FORMATO_CENTESIMAS}, {2079, FORMATO_U16},        {2080, FORMATO_FLOAT},
    {2082, FORMATO_FLOAT},      {2084, FORMATO_CENTESIMAS},
};
inline constexpr Campo_Registro Campos_Salida_2[5] = {
    {2087, FORMATO_CENTESIMAS}, {2088, FORMATO_U16},        {2089, FORMATO_FLOAT},
    {2091, FORMATO_FLOAT},      {2093, FORMATO_CENTESIMAS},
};
inline constexpr Bloque_Registros Bloque_Salida_1 = {"salida 1", 2077, 8, Campos_Salida_1, 5};
inline constexpr Bloque_Registros Bloque_Salida_2 = {"salida 2", 2086, 8, Campos_Salida_2, 5};
constexpr int REGISTRO_POSICIONES = 150; // holding: switch positions; input: output states
