// The meter file: a meter's whole configuration as JSON text, one file per meter
// (docs/meter-file.md). This part is the text and the comparison, without the link and
// without Qt: the program, the command line and the fuzzers share it. Reading a meter
// into one and restoring one onto a meter are in link/copia_medidor.h.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "link/bloques.h"

constexpr const char *FORMATO_FICHERO = "zent4-configuration";
constexpr int VERSION_FICHERO = 1;

// Which meter the file came from.
struct Identidad_Fichero {
    std::string modelo; // model text ("ZENT4-EXT"), may be empty
    char tipo = 0;      // type code ('1'..'4')
    int direccion = 0;  // Modbus address
    std::string enlace; // how it was reached ("tcp 127.0.0.1:502", "serial /dev/ttyUSB0 9600 8E1")
};

// A field's value as the panels show it: a number, or a text for the text formats.
struct Valor_Campo {
    double numero = 0;
    std::string texto;
};

// One block of the file: a value for each field of the catalogue's block, in its order.
struct Bloque_Fichero {
    int id = -1;
    std::vector<Valor_Campo> valores;
};

struct Fichero_Medidor {
    std::string programa; // the program that wrote it ("ZENT4 v1.0")
    std::string guardado; // when: ISO 8601 with the offset ("2026-03-01T12:00:00+01:00")
    Identidad_Fichero identidad;
    std::vector<Bloque_Fichero> bloques; // in the catalogue's order

    const Bloque_Fichero *Bloque(int id) const;
};

// The values of block `b` from its data (as Leer_Bloque gives them).
Bloque_Fichero Valores_Bloque(const Bloque_Registros &b, const unsigned char *datos);
// Codes the values into `datos`, which holds what was read of the block: bytes no field
// covers, read-only fields, fields whose value reads the same as what `datos` holds and
// (unless `con_enlace`) the fields that cut the link stay as read.
void Codificar_Bloque(const Bloque_Registros &b, const Bloque_Fichero &f, unsigned char *datos,
                      bool con_enlace);

// Two values of a field are the same when they put the same bits on the wire.
bool Valores_Iguales(const Campo_Registro &c, const Valor_Campo &a, const Valor_Campo &b);
// The value as the file writes it ("230.1", "25.00", "\"192.168.1.10\"" without quotes).
std::string Texto_Valor(const Campo_Registro &c, const Valor_Campo &v);

// The file's text: stable key order (the catalogue's) and indentation, one field a line,
// so two files compare well in any diff tool.
std::string Texto_Fichero(const Fichero_Medidor &f);
// A local time as ISO 8601 with the offset of the PC's time zone, as the file's "saved"
// holds it ("2026-03-01T12:00:00+01:00"); with `milisegundos` from 0 to 999, ".123" follows
// the seconds.
std::string Hora_ISO(const std::tm &local, int milisegundos = -1);

// Reads a file's text. False with `error` set (naming the block, the key and, where it
// can be told, the line) when the file cannot be used: not JSON, cut short, another
// format, a version this program does not know, a block the meter described must have
// but missing, a key missing, a value of the wrong type or outside its field's range.
// Keys and blocks the catalogue does not know are passed over with a warning each in
// `avisos`.
bool Leer_Fichero(const std::string &texto, Fichero_Medidor *f, std::string *error,
                  std::vector<std::string> *avisos = nullptr);

// A field whose values differ between two files (or a file and a meter read into one).
// campo -1: the block is in one of them only.
struct Diferencia {
    int bloque;
    int campo;
    std::string valor_a; // as Texto_Valor writes it; "" where the block is missing
    std::string valor_b;
};
// Every difference, block by block in the catalogue's order. Read-only fields count.
std::vector<Diferencia> Comparar_Ficheros(const Fichero_Medidor &a, const Fichero_Medidor &b);

// "1-10,12": the Modbus addresses of a list (1..247, each once, in the order given).
bool Leer_Direcciones(const std::string &texto, std::vector<int> *direcciones, std::string *error);
