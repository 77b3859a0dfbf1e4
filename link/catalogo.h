// The catalogue: every block of the meter that a panel reads or writes, once, as data
// (link/bloques.h). Panels bind these blocks to their controls; the meter file, the
// command line and the tests use the same blocks. No Qt here.
//
// The meanings of the values are those of the panels' captions (resources/README.md)
// and of the simulated meter (meter/README.md).
#pragma once

#include <string>
#include <vector>

#include "link/bloques.h"

enum Id_Bloque {
    // Live readouts.
    BLOQUE_MEDIDAS,        // measurements
    BLOQUE_ENERGIAS,       // energies
    BLOQUE_DEMANDA,        // demand
    BLOQUE_MAXMIN,         // max_min
    BLOQUE_ARMONICOS,      // harmonics
    BLOQUE_COSTES,         // costs
    BLOQUE_EMISIONES,      // emissions
    BLOQUE_ENERGIA_TIEMPO, // energy_time
    // Configuration, in the order a restore writes them.
    BLOQUE_EQUIPO,   // equipment
    BLOQUE_RED,      // network
    BLOQUE_DISPLAY,  // display
    BLOQUE_SALIDA_1, // output_1
    BLOQUE_SALIDA_2, // output_2
    BLOQUE_CLAVE,    // access_code
    BLOQUE_TARIFAS,  // tariffs
    BLOQUE_PERFIL_1, // profile_1 .. profile_6
    BLOQUE_PERFIL_6 = BLOQUE_PERFIL_1 + 5,
    BLOQUE_FESTIVOS,             // holidays
    BLOQUE_PERIODOS,             // periods
    BLOQUE_PARAMETROS_COSTES,    // cost_parameters
    BLOQUE_PARAMETROS_EMISIONES, // emission_parameters
    BLOQUE_CAMPOS_EVENTOS,       // event_fields
    BLOQUE_RELOJ,                // clock
    NUM_BLOQUES,
};

const Bloque_Registros &Bloque_Catalogo(int id);
// Every block, in the order of Id_Bloque.
const std::vector<Bloque_Registros> &Bloques_Catalogo();
// The block of that name ("-" counts as "_": "profile-3" is "profile_3"), or null.
const Bloque_Registros *Buscar_Bloque(const std::string &nombre);
// The index of the field with that key in the block, or -1.
int Indice_Campo(const Bloque_Registros &b, const std::string &clave);

// A plain model: the model name is exactly "ZENT4" or "ZENT4-TCP" (no outputs, no
// emissions).
bool Modelo_Simple(const char *modelo);
// Whether a meter of this type code and model name has the block.
bool Bloque_Disponible(const Bloque_Registros &b, char tipo, const char *modelo);

// Registers the panels use outside the blocks.
constexpr int REGISTRO_POSICIONES = 150;   // holding: switch positions; input: output states
constexpr int REGISTRO_NUM_EVENTOS = 2050; // stored event records, 32-bit
constexpr int REGISTRO_INTERVALO = 2052;   // display page time (high), event interval (low)
constexpr int REGISTRO_CABLEADO = 2058;    // equipment's wiring: high byte 2, three wires
constexpr int CABLEADO_TRES_HILOS = 2;
// Registers of the day profile n (1..6): its eight times, and its tariffs two a register.
constexpr int Registro_Horas_Perfil(int n)
{
    return 2121 + 8 * (n - 1);
}
constexpr int Registro_Tarifas_Perfil(int n)
{
    return 2169 + 4 * (n - 1);
}
