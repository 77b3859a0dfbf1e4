// The transaction engine: the only place where bytes go to and come from the meter.
#pragma once

#include "link/protocolo.h"
#include "link/resultado.h"

// Link numbers over TCP (`puerto` 99 and above): 99 takes its framing from the TCP port,
// Modbus/TCP on 502 and RTU frames with CRC on any other (a serial-to-Ethernet gateway);
// 100 speaks Modbus/TCP and 101 RTU frames, whatever the TCP port.
constexpr int QUOR_PUERTO_TCP = 99;
constexpr int QUOR_PUERTO_MODBUS_TCP = 100;
constexpr int QUOR_PUERTO_RTU_TCP = 101;
constexpr int QUOR_TCP_PUERTO_MODBUS = 502;
// True when a transaction on this link uses Modbus/TCP framing.
bool Quor_Enmarcado_MBAP(int puerto, int tcp_puerto);

// Opens the link: a serial port for 1..98, a TCP connection for 99 and above.
// Negative on failure.
int Quor_Abrir_Puerto(int puerto, int velocidad, int bits, int paridad, int stops, int tcp_puerto,
                      const char *ip);
int Quor_Cerrar_Puerto(int puerto);
// Asked before a TCP request when the far end has closed the conversation (a meter that
// closes idle connections): the keeper of the link reopens it then, so the request goes
// out on a live connection (true when it did). nullptr: nobody is asked.
using Quor_Reapertura_TCP = bool (*)();
void Quor_Fijar_Reapertura(Quor_Reapertura_TCP reabrir);

// One request/reply exchange. Returns ENLACE_BIEN on success; ENLACE_SIN_RESPUESTA short
// write or no reply (serial), ENLACE_DANADA damaged reply (wrong CRC, cut short, or not an
// answer to the request: another slave, another function, another length),
// ENLACE_EXCEPCION exception reply (or empty IP on TCP), ENLACE_SILENCIO_TCP TCP silence,
// ENLACE_CERRADA TCP connection closed, other negatives: the TCP library's receive error.
// `pregunta` needs 2 spare bytes behind the request (the CRC goes there). Into
// `respuesta` the engine writes at most the reply that answers the request: 2n + 5 bytes
// for a read of n registers, 8 for writes, `pista` for function 14 (at most 256 when the
// hint is below 5, as for the set-clock command), `pista` + 7 for function 20; for
// functions the program does not use, the reply's own byte count + 5.
int Quor_Transmitir_Modbus(int puerto, unsigned char *pregunta, int longitud, unsigned char *respuesta,
                           int pista, int informar_error, const char *telefono, int tcp_puerto,
                           const char *ip);

// One probing exchange (the bus scan): as Quor_Transmitir_Modbus, but it waits `espera`
// seconds for the reply instead of the engine's time-out (serial: for the write and for
// each of the two reads; TCP: for the whole reply), and when nothing at all came back it
// ends at once, without the fixed pause, which follows only a reply. The engine's own
// times are not changed.
int Quor_Transmitir_Sondeo(int puerto, unsigned char *pregunta, int longitud, unsigned char *respuesta,
                           int pista, int tcp_puerto, const char *ip, double espera);

// How many bytes the last exchange left in its reply buffer (0 when none): the whole
// reply on success (CRC included where the framing has one), what arrived of it after
// a serial failure.
extern int Longitud_Respuesta;

// The exception code (1 illegal function, 2 illegal data address, ...) of the last
// exchange's exception reply; -1 when its reply was none.
int Quor_Excepcion_Ultima();

// Human-readable reason for a negative result of Quor_Abrir_Puerto on a serial port
// (port busy, no such port, access denied, ...).
const char *Quor_Texto_Error_Serie(int codigo);

// --- Times of the engine ---
// The real values are the defaults; tests shorten them.
struct Quor_Tiempos {
    double espera_serie = 2.0;    // serial time-out of the write and of each of the two reads (s)
    int ciclos_tcp = 1000;        // TCP reply wait: this many cycles...
    double ciclo_tcp = 0.01;      // ...of this length (s)
    double pausa = 0.15;          // the fixed pause after each exchange (s)
    double pausa_escritura = 0.5; // after each good write of a block's series but the last (s)
};
extern Quor_Tiempos Tiempos_Enlace;

// --- Link state of the TCP conversation ---
extern unsigned int TCP_handle;
extern unsigned short Contador_TCP; // Modbus/TCP transaction identifier of the next request
// Written by Quor_TCP_Cliente, read by the engine: 0 nothing yet, 1 data received,
// 2 the server closed the connection, negative: the failed receive's error code.
extern int TCP_Rx_Status;
extern int TCP_Bytes_Rx; // bytes gathered in Buffer_TCP_Rx for the running exchange
constexpr int QUOR_TAM_BUFFER_TCP = 2 * QUOR_TAM_TRAMA;
extern unsigned char Buffer_TCP_Rx[QUOR_TAM_BUFFER_TCP];

// The TCP event callback: gathers incoming bytes into Buffer_TCP_Rx (a reply may come
// in several segments) and notes disconnection.
int Quor_TCP_Cliente(unsigned handle, int evento, int error, void *datos);
