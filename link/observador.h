// Watching the engine's transactions, beside the indicator: whoever shows the traffic
// (the traffic monitor) installs an observer; with none installed each call is a test
// of one pointer.
#pragma once

struct Quor_Observador_Enlace {
    // The request as written on the wire (CRC or Modbus/TCP header included).
    void (*envio)(const unsigned char *trama, int longitud) = nullptr;
    // The exchange is over: the engine's result (1 success, negative failures), the
    // bytes that came back as they arrived on the wire (none for a silent meter), and
    // the time in seconds from the request's last byte to the reply's last byte (to the
    // verdict when nothing came; the fixed pauses left out where the bytes allow).
    void (*fin)(int resultado, const unsigned char *trama, int longitud, double segundos) = nullptr;
};

// Installs the observer (nullptr removes it). The structure must outlive its use.
void Quor_Fijar_Observador(const Quor_Observador_Enlace *observador);

// The keeper of the link (panels/common/vigilancia.h) hears the end of every exchange that was
// written, whether an observer is installed or not: the engine's result and how many
// bytes came back. nullptr removes it.
using Quor_Vigia_Enlace = void (*)(int resultado, int bytes_recibidos);
void Quor_Fijar_Vigia(Quor_Vigia_Enlace vigia);
Quor_Vigia_Enlace Quor_Vigia_Actual(); // the keeper installed now (nullptr: none)

// Called by the engine.
void Quor_Observar_Envio(const unsigned char *trama, int longitud);
void Quor_Observar_Escrito();   // the request's last byte has left: the reply time starts
void Quor_Observar_Recibido();  // bytes of the reply came in: the latest so far
void Quor_Observar_Veredicto(); // the reply has been judged: the reply time stops here
void Quor_Observar_Fin(int resultado, const unsigned char *trama, int longitud);

// The reply time of the last exchange in seconds, observer or not, as the observer's `fin`
// gets it: from the request's last byte to the reply's last byte (to the verdict when
// nothing came back), the engine's fixed pauses left out; negative when nothing was written.
double Quor_Segundos_Ultima();
