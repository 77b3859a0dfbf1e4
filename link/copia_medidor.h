// The meter file against a meter: save (read every configuration block the meter has),
// compare, restore (write only the blocks that differ, each read first and read back
// after) and clone (the same restore onto several addresses of one link). Library code
// through the engine and the register routines: the program's configuration menu and the
// command line call it alike. The text of the file is link/fichero_medidor.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link/fichero_medidor.h"
#include "link/resultado.h"

// Called before each block (and each meter of a clone) with what is done and what is to
// do; returning false stops the job there. May be empty.
using Avance_Copia = std::function<bool(int hecho, int total, const std::string &que)>;

// What an engine result means, in English ("no reply", "exception 2", ...).
std::string Texto_Resultado(int resultado);

// Identifies the meter on the link now (model, type) and reads every configuration block
// it has into `f`, with the identity and `enlace` (how it was reached) filled in; the
// program and `guardado` are the caller's. Returns 1; 0 when stopped; else the result of
// the read that failed, with `error` naming the block.
int Leer_Medidor(Fichero_Medidor *f, const std::string &enlace, const Avance_Copia &avance = {},
                 std::string *error = nullptr);

enum Estado_Bloque {
    ESTADO_VERIFICADO,   // written, read back and equal to the file
    ESTADO_IGUAL,        // already equal: nothing written
    ESTADO_OMITIDO,      // this meter has no such block, or the file has none
    ESTADO_FALLIDO,      // `motivo` says why; `escrito` and `quizas` tell what may have reached the meter
    ESTADO_NO_INTENTADO, // not tried: stopped, or the meter stopped answering, before it
    ESTADO_ENLACE,       // fields that cut the link, written last: taken, but not read back
};

struct Resultado_Bloque {
    int id = -1;
    Estado_Bloque estado = ESTADO_NO_INTENTADO;
    int diferencias = 0;  // fields of the file that differed from the meter
    bool escrito = false; // at least one write of the block reached the meter
    bool quizas = false;  // a write got no (whole) reply: it may have reached the meter
    std::string motivo;
};

struct Resultado_Restauracion {
    std::string modelo;                    // the meter's model as identified ("" when it did not answer)
    std::vector<Resultado_Bloque> bloques; // in the order tried
    bool detenido = false;                 // stopped by the caller
    bool sin_respuesta = false;            // the meter stopped answering
    double pausas = 0;                     // seconds of the pauses after writes
    // True when every block was verified, equal or skipped.
    bool Completo() const;
    // Fields written and verified.
    int Diferencias_Escritas() const;
    // Fields that cut the link, written but not read back.
    int Sin_Verificar() const;
    // Blocks of the file this meter has not (another model or type): skipped.
    int Omitidos() const;
    // Blocks that may be half written: a write failed after another reached the meter,
    // or got no reply.
    std::vector<int> Quizas_A_Medias() const;
};

struct Opciones_Restauracion {
    // Write the fields that cut the link (address, baud rate, format, IP, TCP port):
    // last, after `confirmar_enlace` says yes for the block (given the new values:
    // address, baud code, format code; or IP address, TCP port). Without it they are
    // left as the meter has them.
    bool con_enlace = false;
    std::function<bool(int bloque, const std::vector<std::string> &valores)> confirmar_enlace;
    // Keep what identifies the meter on its network (the MAC address) as the meter has
    // it, as the link fields are: a clone never copies it.
    bool sin_identidad = false;
    Avance_Copia avance;
};

// The blocks of `f` that a meter of this type and model lacks: a restore skips them.
std::vector<int> Bloques_Ausentes(const Fichero_Medidor &f, char tipo, const char *modelo);

// The state of one block as text ("written and verified", "failed: no reply", ...).
std::string Texto_Estado(const Resultado_Bloque &r);

// Restores `f` onto the meter the link reaches now (identified first). Each block the
// file has and the meter has: read; if a writable field differs, written with its
// routine (link/escrituras.h) from what was read with the file's values over it, with
// the rules of its panel for the meter's tariff mode as read (mode 1: the period starts
// are not written; a mode without a panel item is written only when the file changes
// it), then read back and compared. After a failure without a reply the remaining
// blocks are not tried. Stop (through `avance`) is honoured between blocks.
// With `con_enlace`, the link fields that differ are written last, each step reported:
// first what leaves the link as it is (over TCP the serial settings, over a serial line
// the network's), then the address (followed: `Identidad` becomes the new one and the
// block is read back there), last what cuts the link (not read back).
Resultado_Restauracion Restaurar_Medidor(const Fichero_Medidor &f,
                                         const Opciones_Restauracion &opciones = {});

struct Resultado_Clon {
    int direccion = 0;
    Resultado_Restauracion restauracion; // its `modelo` is "" when the meter did not answer
};

// The restore of `f` onto each address in turn on the link now open, one meter after
// another (the link fields, the address first of all, and the MAC address are never
// cloned). `Identidad` is
// set back as it was, and the meter there identified again. `avance` sees the meters ("address 5") and, within each, its blocks.
std::vector<Resultado_Clon> Clonar_Medidor(const Fichero_Medidor &f, const std::vector<int> &direcciones,
                                           const Opciones_Restauracion &opciones = {});
