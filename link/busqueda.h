// Finding the meter and proving the link: the bus scan and the link check.
//
// Plain functions for the main panel, the traffic monitor and the command line alike.
// Both run on the calling thread through the transaction engine, one request in flight,
// and ask their `parar` after every transaction: returning true ends the job there,
// with what was found so far.
//
//   Busqueda_Serie opciones;               // bauds, formats and addresses to try
//   std::vector<Hallazgo> hallados;
//   int r = Buscar_Serie(3, opciones, hallados, [](int hechas, int total) { return false; });
//
//   Resultado_Comprobacion c;
//   Comprobar_Enlace(100, c, nullptr);      // on the connected link (Puerto, Identidad...)
//   (app/monitor.h: Texto_Comprobacion(c) says it in the user's language)
#pragma once

#include <functional>
#include <string>
#include <vector>

// Called after every transaction with the probes done and the probes planned (the plan
// shrinks when a setting is left early). True: stop now.
using Aviso_Busqueda = std::function<bool(int hechas, int total)>;

// Frame formats by the main panel's `Modo` code: 0 8N1, 1 8O1, 2 8E1, 3 8N2; nullptr for
// another code.
const char *Nombre_Formato(int modo);
// Bits on the line for one byte in that format (start, 8 data, parity, stops).
int Bits_Por_Byte(int modo);

struct Busqueda_Serie {
    std::vector<int> velocidades = {9600, 19200, 38400, 4800, 2400};
    std::vector<int> modos = {0, 2, 1, 3}; // 8N1, 8E1, 8O1, 8N2
    int primera = 1;                       // the addresses tried, in order
    int ultima = 247;
    double retardo_medidor = 0.05; // the meter's time from the end of a request to its reply (s)
    double margen = 0.02;          // beyond the computed wait (s)
};

struct Busqueda_TCP {
    int primera = 1; // unit ids / addresses behind a gateway
    int ultima = 247;
    double espera = 0.5; // the wait for one reply over TCP (s)
};

// What answered one probe.
enum Clase_Hallazgo {
    HALLAZGO_MEDIDOR = 1,   // a whole reply: a meter at this address and setting
    HALLAZGO_EXCEPCION = 2, // a Modbus exception: a slave is there, it refuses the identification
    HALLAZGO_DANADO = 3,    // bytes that are not a reply: something answers at this baud, not in
                            // this format (or, over TCP, not in this framing)
};

struct Hallazgo {
    int clase = HALLAZGO_MEDIDOR;
    int direccion = 0;
    int velocidad = 0;   // serial: baud rate; TCP: 0
    int modo = -1;       // serial: format code; TCP: -1
    int enmarcado = 0;   // TCP: QUOR_PUERTO_MODBUS_TCP or QUOR_PUERTO_RTU_TCP; serial: 0
    std::string nombre;  // the model text (identification text up to its first zero)
    char tipo = 0;       // the type code, 0 when it could not be read
    double segundos = 0; // reply time of the identification probe
};

// The time one identification probe waits at this baud rate and format: the request and
// its reply on the line, the meter's reply delay and the margin.
double Espera_Sondeo(int velocidad, int modo, const Busqueda_Serie &opciones);

// Sweeps serial port `puerto` (closed on return) over the baud rates, formats and
// addresses of `opciones`, with the identification request. A damaged reply ends that
// format at once (it is noted as a HALLAZGO_DANADO) and the sweep goes on with the next.
// Returns 1 when the sweep ran to its end, 0 when `parar` ended it, negative when the
// port could not be opened (the serial library's code).
int Buscar_Serie(int puerto, const Busqueda_Serie &opciones, std::vector<Hallazgo> &hallados,
                 const Aviso_Busqueda &parar);

// Tries Modbus/TCP and then RTU frames over TCP at ip:tcp_puerto, each over the
// addresses of `opciones`; a framing whose probe comes back damaged or whose connection
// closes is left at once. The connection is closed on return. Results as Buscar_Serie
// (negative: neither framing could connect).
int Buscar_TCP(const char *ip, int tcp_puerto, const Busqueda_TCP &opciones, std::vector<Hallazgo> &hallados,
               const Aviso_Busqueda &parar);

// --- The link check ---
struct Resultado_Comprobacion {
    int pedidas = 0;     // transactions made
    int respuestas = 0;  // whole replies
    int perdidas = 0;    // nothing came back
    int danadas = 0;     // wrong CRC or length, cut short, connection closed
    int excepciones = 0; // exception replies
    // Reply times of the whole replies and the exceptions (s); 0 when there were none.
    double minimo = 0, mediana = 0, p95 = 0, maximo = 0;
};

// Runs `cantidad` identification transactions on the connected link (the connection
// settings of the main panel: Puerto, Identidad, TCP_Puerto, IP) with the engine's own
// times and fills `resultado`. Returns 1 when all ran, 0 when `parar` ended it early.
int Comprobar_Enlace(int cantidad, Resultado_Comprobacion &resultado, const Aviso_Busqueda &parar);

// --- The other framing ---
// A meter over TCP on a port other than 502 that does not answer: asks once, with the
// identification request, whether it answers in the other framing (Modbus/TCP for RTU
// frames, RTU frames for Modbus/TCP). `puerto` is the link's number (99, 100 or 101).
// Returns the link number that answered (QUOR_PUERTO_MODBUS_TCP or QUOR_PUERTO_RTU_TCP),
// 0 when it did not, or when the link is serial or on port 502. The link's connection
// is closed on return: the caller opens it again when it goes on.
int Otro_Enmarcado_Responde(int puerto, const char *ip, int tcp_puerto, int direccion, double espera = 1.0);
