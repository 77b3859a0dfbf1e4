// Values agreed between the program and the meter. The simulated meter includes this
// header too, so both sides always speak the same bytes.
#pragma once

// A function-14 command frame reads: slave, 0x0E, guard 1, guard 2, access code (2),
// command byte, closing byte. The meter refuses a command whose guard or closing bytes
// differ from these, or whose access code is not its current one.
constexpr unsigned char QUOR_GUARDA_1 = 0x5A;
constexpr unsigned char QUOR_GUARDA_2 = 0xC3;
constexpr unsigned char QUOR_CIERRE = 0xA5;

// Command bytes of function 14.
constexpr unsigned char QUOR_CMD_BORRAR_ENERGIAS = 1;
constexpr unsigned char QUOR_CMD_BORRAR_DEMANDA = 2;
constexpr unsigned char QUOR_CMD_BORRAR_MAXMIN = 3;
constexpr unsigned char QUOR_CMD_BORRAR_EVENTOS = 7;

// First byte after the function code of the set-clock frame (function 14).
constexpr unsigned char QUOR_OP_PONER_RELOJ = 0xA3;

// File number of the event records (function 20).
constexpr unsigned short QUOR_FICHERO_EVENTOS = 4;

// The two shared buffers hold this many bytes each.
constexpr int QUOR_TAM_TRAMA = 300;
