// Blocks of meter registers described as plain data: which register holds which value,
// how it is coded, its key, unit, range and meaning. The catalogue (link/catalogo.h)
// holds every block of the meter; panels bind a block to their controls
// (panels/common/campos.h), and the meter file, the command line and the tests read and
// write the same blocks without a panel. No Qt here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum Formato_Registro {
    FORMATO_BYTE_ALTO,   // the high byte of a register
    FORMATO_BYTE_BAJO,   // the low byte of a register
    FORMATO_U16,         // unsigned 16-bit
    FORMATO_U32,         // unsigned 32-bit in two registers, high half first
    FORMATO_FLOAT,       // IEEE-754 single precision in two registers, high half first
    FORMATO_TEXTO,       // `caracteres` characters, two per register, high byte first
    FORMATO_CENTESIMAS,  // unsigned 16-bit holding hundredths: 12345 is 123.45
    FORMATO_BIT,         // bit `caracteres` (0..15) of a register: 0 or 1
    FORMATO_INTERRUPTOR, // a register holding 0x55 when on: 1; any other value is off, 0
                         // (written back as it was while it stays off)
    FORMATO_DIRECCION,   // `caracteres` registers of one octet each, shown "192.168.1.10"
    FORMATO_MAC,         // six registers of one octet each, shown "00:1A:2B:3C:4D:5E"
};

enum Bandera_Campo : unsigned {
    CAMPO_SOLO_LECTURA = 1, // shown, never written: the meter keeps its own
    CAMPO_ENLACE = 2,       // a change cuts the link (address, baud rate, format, IP, TCP port)
    CAMPO_SECRETO = 4,      // a secret (the access code): shown masked unless asked for
};

struct Campo_Registro {
    int registro; // the register (of a value of several registers: the first)
    Formato_Registro formato;
    double escala = 1.0;       // shown value = register value x escala + desplazamiento
    double minimo = 0;         // range of the value as shown; minimo == maximo: the
    double maximo = 0;         // format's own range
    int caracteres = 0;        // FORMATO_TEXTO: characters; FORMATO_BIT: the bit; FORMATO_DIRECCION: octets
    double desplazamiento = 0; // a tariff kept as 0..5 shows as 1..6
    unsigned banderas = 0;
    std::string clave = "";       // stable English key, snake_case, unique in its block
    std::string unidad = "";      // as the panels show it ("V", "kWh", "%"), or empty
    std::string descripcion = ""; // short English description
};

// A run of registers read in one request.
struct Tramo_Registros {
    int registro;
    int cantidad;
};

struct Bloque_Registros {
    int id = -1;                         // its place in the catalogue (Id_Bloque)
    std::string nombre;                  // stable English name, snake_case ("equipment", "profile_3")
    std::vector<Tramo_Registros> tramos; // read in this order; the block's data are their
                                         // registers one after another, 2 bytes each
    std::vector<Campo_Registro> campos;  // in the order panels and files list them
    bool configuracion = false;          // settings a panel writes (else live readouts)
    bool en_fichero = false;             // kept in the meter file
    std::string tipos;                   // the type codes that have it; empty: every type
    bool modelo_simple = true;           // false: the plain models ("ZENT4", "ZENT4-TCP") lack it
    std::string descripcion;
};

// Registers a value of this format takes.
int Registros_Campo(const Campo_Registro &c);
// Registers of the whole block (all its runs), and the byte of its data where register
// `registro` starts (-1 when no run holds it).
int Registros_Bloque(const Bloque_Registros &b);
int Posicion_Registro(const Bloque_Registros &b, int registro);
// The range of the value as shown: the field's own, or the format's.
void Rango_Campo(const Campo_Registro &c, double *minimo, double *maximo);
// The range a value of the field's format can hold, whatever the field's own range says:
// what the meter's registers can hold (a byte 0..255 shown with the field's scale and
// offset, a float up to the largest finite single-precision value).
void Rango_Formato(const Campo_Registro &c, double *minimo, double *maximo);
// Formats whose value is a text (FORMATO_TEXTO, FORMATO_DIRECCION, FORMATO_MAC).
bool Es_Texto(const Campo_Registro &c);

// `datos` holds the block's registers (2 bytes each, high first): data byte 0 of a read
// reply for a block of one run, or the runs one after another.
double Leer_Campo(const Bloque_Registros &b, const Campo_Registro &c, const unsigned char *datos);
std::string Leer_Campo_Texto(const Bloque_Registros &b, const Campo_Registro &c, const unsigned char *datos);
// Codes `valor` into the field's bytes; the other bytes of `datos` stay as they are (a
// byte or bit field leaves the rest of its register alone). A value outside what the
// format can hold is held at its nearest end rather than wrapped.
void Escribir_Campo(const Bloque_Registros &b, const Campo_Registro &c, double valor, unsigned char *datos);
// A text field: false (and `datos` unchanged) when the text is not one the format holds
// (an address needs its octets, each 0..255; a MAC six pairs of hexadecimal digits).
bool Escribir_Campo_Texto(const Bloque_Registros &b, const Campo_Registro &c, const char *texto,
                          unsigned char *datos);

// Hundredths: a register shows as register / 100; a value goes back as the value x 100
// in double precision, rounded to the nearest integer. A panel field holds single
// precision: the value is taken as the float it came from, so a value read and sent back
// unchanged writes the same register for all 65,536 values (0.29 -> 29, 1.005 -> 100).
double Registro_A_Centesimas(uint16_t registro);
uint16_t Centesimas_A_Registro(double valor);
