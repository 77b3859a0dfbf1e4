// Reads and writes of meter registers: the routines every panel calls. They use the
// connection settings (Puerto, Identidad, ...) and the shared buffers: the request goes
// out of Trama_Pregunta, the reply lands in Trama_Respuesta (data byte k of a read at
// Trama_Respuesta[3 + k]). Each returns the transaction's result (link/resultado.h):
// ENLACE_BIEN for success, a failure of the engine (see Quor_Transmitir_Modbus), or
// ENLACE_CANTIDAD_RECHAZADA for a count of registers outside 1..125 (reads) or 1..123
// (writes), refused before anything is sent.
#pragma once

#include "link/resultado.h"

// The older name of ENLACE_CANTIDAD_RECHAZADA.
constexpr int REGISTROS_RECHAZADO = ENLACE_CANTIDAD_RECHAZADA;
constexpr int MAX_REGISTROS_LECTURA = 125;
constexpr int MAX_REGISTROS_ESCRITURA = 123;

// Function 3: `cantidad` holding registers from `registro`.
int Leer_Registros(int registro, int cantidad);
// Function 4: `cantidad` input registers from `registro`.
int Leer_Registros_Entrada(int registro, int cantidad);
// Function 16: `cantidad` registers from `registro`, taken from `datos` (2 bytes each,
// high byte first).
int Escribir_Registros(int registro, int cantidad, const unsigned char *datos);
// Function 6: one register.
int Escribir_Registro(int registro, int valor);

// One write of an ordered series.
struct Bloque_Escritura {
    int registro;
    int cantidad;
    const unsigned char *datos;
    double pausa;     // seconds to wait after this write when it succeeded (0: none)
    int funcion = 16; // 16, or 6 for a single register (cantidad 1)
};

enum Modo_Serie {
    PARAR_EN_FALLO,  // stop at the first failure and return its result
    SEGUIR_EN_FALLO, // write every block whatever the earlier results
};

// Writes the blocks in order. Returns ENLACE_BIEN when every write succeeded; otherwise the result
// of the first write that failed. `fallido`, when given, receives the index (from 0) of
// that write, or -1.
int Escribir_Serie(const Bloque_Escritura *bloques, int cantidad, Modo_Serie modo, int *fallido = nullptr);
