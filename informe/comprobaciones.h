// The commissioning report's checks: each judges one thing of the installation from the
// data read (informe/datos_informe.h) and gives a verdict with the figure it stands on.
// Pure functions, without texts: the figures are numbers with their units, the same in
// every language; the report words the names and verdicts.
#pragma once

#include <string>
#include <vector>

#include "informe/datos_informe.h"

enum Veredicto {
    VEREDICTO_BIEN,     // pass
    VEREDICTO_ATENCION, // worth a look
    VEREDICTO_FALLO,    // fail
    VEREDICTO_SIN_DATOS // could not be judged: the data were not read
};

enum Tipo_Comprobacion {
    COMPROBACION_SENTIDO_TC,      // wiring: every CT the right way round (no phase exporting alone)
    COMPROBACION_TENSIONES,       // wiring: a voltage on every phase
    COMPROBACION_FASES,           // wiring: each current with its own phase's voltage (not swapped)
    COMPROBACION_DESEQ_TENSION,   // wiring: voltage imbalance
    COMPROBACION_DESEQ_CORRIENTE, // wiring: current imbalance
    COMPROBACION_RELOJ,           // the meter's clock against the PC's
    COMPROBACION_FACTOR_POTENCIA, // the total power factor is one an installation has
    COMPROBACION_RELACION_TC,     // CT ratio as set
    COMPROBACION_RELACION_TT,     // VT ratio as set
    COMPROBACION_INTERVALO,       // the event interval (0 stops the log)
    COMPROBACION_USO_REGISTRO,    // how full the event log is
    NUM_COMPROBACIONES,
};

struct Comprobacion {
    Tipo_Comprobacion tipo;
    Veredicto veredicto;
    std::string cifra; // "+12 s", "P1 4.10 / P2 -3.98 / P3 4.05 kW", "100 / 5 A"
};

// The clock's limits: attention above 30 s apart, fail above 5 minutes.
constexpr long long RELOJ_ATENCION_S = 30;
constexpr long long RELOJ_FALLO_S = 300;
// The total power factor: below this worth a look, below the wiring's own limit a fail.
constexpr double FACTOR_POTENCIA_ATENCION = 0.85;
constexpr double FACTOR_POTENCIA_FALLO = 0.4;
// The event log: worth a look when this full (the oldest records are about to go).
constexpr double USO_REGISTRO_ATENCION = 90.0;
constexpr long long CAPACIDAD_REGISTRO = 119601; // records of the field layout's log

// Every check, in the order of Tipo_Comprobacion.
std::vector<Comprobacion> Comprobar_Instalacion(const Datos_Informe &d);

// One check each, for the tests and for the ones above.
Comprobacion Comprobar_Reloj(const Datos_Informe &d);
Comprobacion Comprobar_Relacion_TC(const Datos_Informe &d);
Comprobacion Comprobar_Relacion_TT(const Datos_Informe &d);

// A field of a block read into the report's data, by its key (NaN when not read or
// unknown).
double Valor_Leido(const std::vector<unsigned char> &datos, int bloque, const std::string &clave);
// A configuration field of the meter file read into the report, by block and key (NaN
// when the block or the key is missing).
double Valor_Configuracion(const Datos_Informe &d, int bloque, const std::string &clave);
