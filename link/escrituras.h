// Reading and writing a whole block of the catalogue (link/catalogo.h) through the
// engine. Each configuration block is written by one routine here, the way its panel
// writes it (order of the writes, function 6 or 16, the pauses): the panel's Send, the
// meter file's restore and the command line call it, so all put the same frames on the
// wire.
#pragma once

#include <vector>

#include "link/bloques.h"
#include "link/resultado.h"

// Reads every run of the block with function 3, in order, into `datos` (2 bytes a
// register, the runs one after another). Returns ENLACE_BIEN, or the result of the first read that
// failed (`datos` then holds the runs read before it).
int Leer_Bloque(const Bloque_Registros &b, unsigned char *datos);

struct Opciones_Escritura {
    // tariffs: the mode register is written (false: the meter holds a mode the panel
    // has no item for and the user chose none, so it is kept).
    bool con_modo = true;
    // periods: the starts of periods 2 to 12 are written (false in mode 1, where the
    // panel does not edit them).
    bool con_inicios = true;
};

struct Resultado_Escritura {
    int resultado = ENLACE_BIEN; // ENLACE_BIEN when every write was taken, else the first failure's result
    int fallido = -1;            // index (from 0) of the first write that failed, or -1
    std::vector<int> resultados; // each write's result, in order (0: not attempted)
    double pausas = 0;           // seconds paused after good writes
};

// Writes the configuration block `b` from `datos` (its bytes as Leer_Bloque gives them:
// start from what was read, so bytes no field covers go back as read). The writes, as
// the block's panel makes them:
//   equipment       2054, 2055, 2058 (low byte 0), 2060-2068, 2073, 2074, 2075: seven
//                   writes, 0.5 s after each but the last; stops at a failure
//   network         2270-2288 in one write, then 0.5 s
//   display         2052-2053, 0.5 s, 2289-2292, 0.5 s; stops at a failure
//   output_1/2      the 8 registers in one write
//   access_code     2059
//   tariffs         2069-2071, 0.5 s, 2096 with function 6 (unless kept), 0.5 s, 2193;
//                   stops at a failure
//   profile_n       the times of points 2 to 8, 0.5 s, the tariffs; stops at a failure
//   holidays        the dated list, then the yearly one whatever the first result
//   periods         the starts of periods 2 to 12 (see Opciones_Escritura), then the
//                   profiles; stops at a failure
//   cost_parameters, emission_parameters   the 12 registers, then 0.5 s
//   event_fields    the 17 registers
// Pauses follow good writes only. A block with no write (a readout, the clock) is
// refused before anything is sent (ENLACE_CANTIDAD_RECHAZADA).
Resultado_Escritura Escribir_Bloque(const Bloque_Registros &b, const unsigned char *datos,
                                    const Opciones_Escritura &opciones = {});
