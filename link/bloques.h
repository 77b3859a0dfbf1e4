// Blocks of meter registers described as plain data: which register holds which value
// and how it is coded. Panels bind a block to their controls (panels/common/campos.h);
// anything else (a configuration backup, a command-line tool) can read and write the
// same blocks without a panel.
#pragma once

#include <cstdint>
#include <string>

enum Formato_Registro {
    FORMATO_BYTE_ALTO,  // the high byte of a register
    FORMATO_BYTE_BAJO,  // the low byte of a register
    FORMATO_U16,        // unsigned 16-bit
    FORMATO_U32,        // unsigned 32-bit in two registers, high half first
    FORMATO_FLOAT,      // IEEE-754 single precision in two registers, high half first
    FORMATO_TEXTO,      // `caracteres` characters, two per register, high byte first
    FORMATO_CENTESIMAS, // unsigned 16-bit holding hundredths: 12345 is 123.45
};

struct Campo_Registro {
    int registro; // the register (of a two-register value: the first)
    Formato_Registro formato;
    double escala = 1.0; // shown value = register value x escala (x0.01, x0.1, x0.001)
    double minimo = 0;   // range of the value as shown; minimo == maximo: the
    double maximo = 0;   // format's own range
    int caracteres = 0;  // FORMATO_TEXTO
};

struct Bloque_Registros {
    const char *nombre; // short name for tools and messages
    int registro;       // first register
    int cantidad;       // registers
    const Campo_Registro *campos;
    int num_campos;
};

// Registers a value of this format takes.
int Registros_Campo(const Campo_Registro &c);
// The range of the value as shown: the field's own, or the format's.
void Rango_Campo(const Campo_Registro &c, double *minimo, double *maximo);

// `datos` holds the block's registers (2 bytes each, high first), register
// `bloque.registro` at byte 0: data byte 0 of a read reply, or the data of a write.
double Leer_Campo(const Bloque_Registros &b, const Campo_Registro &c, const unsigned char *datos);
std::string Leer_Campo_Texto(const Bloque_Registros &b, const Campo_Registro &c, const unsigned char *datos);
// Codes `valor` into the field's bytes; the other bytes of `datos` stay as they are (a
// byte field leaves the other half of its register alone). A value outside what the
// format can hold is held at its nearest end rather than wrapped.
void Escribir_Campo(const Bloque_Registros &b, const Campo_Registro &c, double valor, unsigned char *datos);
void Escribir_Campo_Texto(const Bloque_Registros &b, const Campo_Registro &c, const char *texto,
                          unsigned char *datos);

// Hundredths: a register shows as register / 100; a value goes back as the value x 100
// in double precision, rounded to the nearest integer. A panel field holds single
// precision: the value is taken as the float it came from, so a value read and sent back
// unchanged writes the same register for all 65,536 values (0.29 -> 29, 1.005 -> 100).
double Registro_A_Centesimas(uint16_t registro);
uint16_t Centesimas_A_Registro(double valor);
