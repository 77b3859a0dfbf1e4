// The register blocks of the cost, emission and energy-and-time consultations.
#pragma once

// Costs: 14 floats from 1028 (cost of tariffs 1-6 and in all; energy of tariffs 1-6 and
// in all). Emissions: 14 floats from 1042 (that same energy; emissions of tariffs 1-6
// and in all). The two blocks share registers 1042 to 1055.
constexpr int REGISTRO_COSTES = 1028;
constexpr int REGISTRO_EMISIONES = 1042;
constexpr int REGISTROS_CONSULTA = 28;

// Energy and time: two 32-bit counters (seconds in service, seconds under load) from
// 1024, then ten energy totals (floats) from 66.
constexpr int REGISTRO_CONTADORES = 1024;
constexpr int REGISTROS_CONTADORES = 4;
constexpr int REGISTRO_TOTALES = 66;
constexpr int REGISTROS_TOTALES = 20;
