// The transaction engine: the only place where bytes go to and come from the meter.
#pragma once

// Opens the link: a serial port for 1..98, a TCP connection for 99 and above.
// Negative on failure.
int Quor_Abrir_Puerto(int puerto, int velocidad, int bits, int paridad, int stops, int tcp_puerto,
                      const char *ip);
int Quor_Cerrar_Puerto(int puerto);

// One request/reply exchange. Returns 1 on success; -1 short write or no reply (serial),
// -2 damaged reply, -3 exception reply (or empty IP on TCP), -4 TCP silence,
// -5 TCP connection closed, other negatives: the TCP library's receive error.
int Quor_Transmitir_Modbus(int puerto, unsigned char *pregunta, int longitud, unsigned char *respuesta,
                           int pista, int informar_error, const char *telefono, int tcp_puerto,
                           const char *ip);

// Human-readable reason for a negative result of Quor_Abrir_Puerto on a serial port
// (port busy, no such port, access denied, ...).
const char *Quor_Texto_Error_Serie(int codigo);
