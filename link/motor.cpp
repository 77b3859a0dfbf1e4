// The transaction engine. One exchange at a time, on the user-interface thread: it
// waits through platform/wait.h, so windows keep painting while no program callback
// runs, and the link indicator shows every step.
#include "link/motor.h"

#include "link/conexion.h"
#include "link/entramado.h"
#include "link/indicador.h"
#include "link/observador.h"
#include "link/tramas.h"
#include "platform/serial_port.h"
#include "platform/tcp_client.h"
#include "platform/wait.h"

#include <chrono>
#include <cstring>

Quor_Tiempos Tiempos_Enlace;
int Longitud_Respuesta = 0;

unsigned int TCP_handle = 0;
unsigned short Contador_TCP = 0;
int TCP_Rx_Status = 0;
int TCP_Bytes_Rx = 0;
unsigned char Buffer_TCP_Rx[QUOR_TAM_BUFFER_TCP];

namespace {

constexpr int COLA_SERIE = 4096;
constexpr int PUERTO_TCP = QUOR_PUERTO_TCP;

bool tcp_conectado = false; // TCP_handle names an open conversation
Quor_Reapertura_TCP reapertura_tcp = nullptr;

// One exchange of Quor_Transmitir_Sondeo: its own time-out (negative: the engine's), and
// no pause when nothing at all came back.
double espera_sondeo = -1;
bool sondeo = false;

int codigo_excepcion = -1; // the exception code of the last exchange's reply

using Reloj = std::chrono::steady_clock;

int Milisegundos(double segundos)
{
    return segundos > 0 ? static_cast<int>(segundos * 1000.0 + 0.5) : 0;
}

int Restante(Reloj::time_point fin)
{
    auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Reloj::now());
    return static_cast<int>(resto.count());
}

void Pausa()
{
    platform::delay(Tiempos_Enlace.pausa);
}

// A probe that heard nothing: the error image, no pause (nothing on the line needs it).
int Silencio(int resultado)
{
    Quor_Observar_Veredicto();
    Quor_Cambiar_Icono(ICONO_ERROR);
    Quor_Cambiar_Icono(ICONO_REPOSO);
    return resultado;
}

// Error image for a pause, then idle again.
int Fallo(int resultado)
{
    Quor_Observar_Veredicto();
    Quor_Cambiar_Icono(ICONO_ERROR);
    Pausa();
    Quor_Cambiar_Icono(ICONO_REPOSO);
    return resultado;
}

int Exito()
{
    Quor_Observar_Veredicto();
    Pausa();
    Quor_Cambiar_Icono(ICONO_REPOSO);
    return ENLACE_BIEN;
}

// The meter answered the request with an exception: its address, the request's
// function code with the top bit set.
bool Es_Excepcion(const unsigned char *pregunta, const unsigned char *cabeza, int n)
{
    bool excepcion = n >= 2 && cabeza[0] == pregunta[0] && (cabeza[1] & 0x80) &&
                     (cabeza[1] & 0x7F) == (pregunta[1] & 0x7F);
    if (excepcion && n >= 3)
        codigo_excepcion = cabeza[2];
    return excepcion;
}

int Transmitir_Serie(int puerto, unsigned char *pregunta, int longitud, unsigned char *respuesta, int pista)
{
    Quor_Cambiar_Icono(ICONO_REPOSO);
    Quor_CalculoCRC_2(pregunta, longitud);
    const int envio = longitud + 2;
    const int espera = Milisegundos(espera_sondeo >= 0 ? espera_sondeo : Tiempos_Enlace.espera_serie);

    platform::serial_flush_output(puerto);
    platform::serial_flush_input(puerto);

    Quor_Cambiar_Icono(ICONO_ENVIANDO);
    Quor_Observar_Envio(pregunta, envio);
    if (platform::serial_write(puerto, pregunta, envio, espera) != envio) {
        Fallo(ENLACE_SIN_RESPUESTA);
        return Fallo(ENLACE_SIN_RESPUESTA);
    }
    Quor_Observar_Escrito();

    // The head: slave address, function code, third byte.
    int recibidos = platform::serial_read(puerto, respuesta, 3, espera);
    if (recibidos > 0)
        Quor_Observar_Recibido();
    if (recibidos < 3) {
        Longitud_Respuesta = recibidos > 0 ? recibidos : 0;
        platform::serial_flush_output(puerto);
        platform::serial_flush_input(puerto);
        if (sondeo && recibidos <= 0)
            return Silencio(ENLACE_SIN_RESPUESTA);
        Fallo(ENLACE_SIN_RESPUESTA);
        return Fallo(ENLACE_SIN_RESPUESTA);
    }

    // The rest, as long as the framer asks, within one more time-out. Nothing beyond
    // the length that answers the request is read into the reply buffer.
    Quor_Cambiar_Icono(ICONO_RECIBIENDO);
    const Reloj::time_point fin = Reloj::now() + std::chrono::milliseconds(espera);
    int longitud_trama = 0;
    int estado = Quor_Trama_RTU(pregunta, longitud, pista, respuesta, recibidos, &longitud_trama);
    while (estado == TRAMA_INCOMPLETA) {
        int restante = Restante(fin);
        if (restante <= 0)
            break;
        int n = platform::serial_read(puerto, respuesta + recibidos, longitud_trama - recibidos, restante);
        if (n <= 0)
            break;
        Quor_Observar_Recibido();
        recibidos += n;
        estado = Quor_Trama_RTU(pregunta, longitud, pista, respuesta, recibidos, &longitud_trama);
    }

    Longitud_Respuesta = recibidos;
    if (Es_Excepcion(pregunta, respuesta, recibidos))
        return Fallo(ENLACE_EXCEPCION);
    if (estado == TRAMA_COMPLETA)
        return Exito();
    return Fallo(ENLACE_DANADA);
}

// Frames of the running exchange in Buffer_TCP_Rx: drops whole frames of other
// transactions and says what is left.
int Examinar_TCP(bool mbap, const unsigned char *enviado, int longitud_enviado, const unsigned char *pregunta,
                 int longitud, int pista, int *longitud_trama)
{
    while (TCP_Bytes_Rx > 0) {
        int estado =
            mbap ? Quor_Trama_MBAP(enviado, longitud_enviado, pista, Buffer_TCP_Rx, TCP_Bytes_Rx,
                                   longitud_trama)
                 : Quor_Trama_RTU(pregunta, longitud, pista, Buffer_TCP_Rx, TCP_Bytes_Rx, longitud_trama);
        if (estado != TRAMA_AJENA)
            return estado;
        // A late reply to an earlier request: drop it and go on with what follows it.
        TCP_Bytes_Rx -= *longitud_trama;
        std::memmove(Buffer_TCP_Rx, Buffer_TCP_Rx + *longitud_trama, static_cast<size_t>(TCP_Bytes_Rx));
        Quor_TCP_Cliente(TCP_handle, platform::TCP_DATAREADY, 0, nullptr);
    }
    return TRAMA_INCOMPLETA;
}

int Transmitir_TCP(int puerto, unsigned char *pregunta, int longitud, unsigned char *respuesta, int pista,
                   int tcp_puerto, const char *ip)
{
    Quor_Cambiar_Icono(ICONO_REPOSO);
    if (ip == nullptr || ip[0] == '\0')
        return ENLACE_EXCEPCION;

    // A conversation the far end closed while the link was idle is opened again first
    // (the transaction numbers start again with it).
    if (reapertura_tcp && tcp_conectado && !platform::tcp_connected(TCP_handle))
        reapertura_tcp();
    const bool mbap = Quor_Enmarcado_MBAP(puerto, tcp_puerto);
    unsigned char enviado[QUOR_TAM_TRAMA + 8];
    int longitud_enviado;
    if (mbap) {
        enviado[0] = static_cast<unsigned char>(Contador_TCP >> 8);
        enviado[1] = static_cast<unsigned char>(Contador_TCP & 0xFF);
        enviado[2] = 0;
        enviado[3] = 0;
        enviado[4] = static_cast<unsigned char>(longitud >> 8);
        enviado[5] = static_cast<unsigned char>(longitud & 0xFF);
        std::memcpy(enviado + 6, pregunta, static_cast<size_t>(longitud));
        longitud_enviado = longitud + 6;
        ++Contador_TCP;
    } else {
        Quor_CalculoCRC_2(pregunta, longitud);
        std::memcpy(enviado, pregunta, static_cast<size_t>(longitud + 2));
        longitud_enviado = longitud + 2;
    }

    // Bytes that came after an earlier exchange had given up answer nothing we ask now.
    if (tcp_conectado)
        platform::tcp_discard_input(TCP_handle);
    TCP_Bytes_Rx = 0;

    Quor_Cambiar_Icono(ICONO_ENVIANDO);
    Quor_Observar_Envio(enviado, longitud_enviado);
    TCP_Rx_Status = 0;
    int escritos = tcp_conectado ? platform::tcp_write(TCP_handle, enviado, longitud_enviado, 0)
                                 : platform::TCP_NOT_CONNECTED;
    if (escritos == longitud_enviado)
        Quor_Observar_Escrito();
    if (mbap)
        Pausa();
    if (escritos != longitud_enviado)
        return Fallo(ENLACE_SIN_RESPUESTA);

    // Gather segments until the framer has a whole reply, the server closes, a receive
    // fails, or the wait ends.
    Quor_Cambiar_Icono(ICONO_RECIBIENDO);
    const Reloj::time_point fin =
        Reloj::now() +
        std::chrono::milliseconds(Milisegundos(
            espera_sondeo >= 0 ? espera_sondeo : Tiempos_Enlace.ciclos_tcp * Tiempos_Enlace.ciclo_tcp));
    // The first moments watch the socket alone, so a quick reply is not held up by a
    // repaint of the panel that asked (see platform/wait.h).
    const Reloj::time_point fin_quieto = Reloj::now() + std::chrono::milliseconds(platform::kQuietWaitMs);
    int longitud_trama = 0;
    int estado;
    for (;;) {
        estado = Examinar_TCP(mbap, enviado, longitud_enviado, pregunta, longitud, pista, &longitud_trama);
        if (estado != TRAMA_INCOMPLETA || TCP_Rx_Status == 2 || TCP_Rx_Status < 0)
            break;
        int restante = Restante(fin);
        if (restante <= 0)
            break;
        TCP_Rx_Status = 0;
        int quieto = Restante(fin_quieto < fin ? fin_quieto : fin);
        if (quieto > 0 && platform::tcp_wait_quietly(TCP_handle, quieto) && TCP_Rx_Status != 0)
            continue;
        platform::wait_until([] { return TCP_Rx_Status != 0; }, fin);
    }

    const int cabeza = mbap ? 6 : 0;
    const unsigned char *recibido = Buffer_TCP_Rx + cabeza;
    const int utiles = TCP_Bytes_Rx > cabeza ? TCP_Bytes_Rx - cabeza : 0;
    if (estado == TRAMA_COMPLETA) {
        Longitud_Respuesta = longitud_trama - cabeza;
        std::memcpy(respuesta, recibido, static_cast<size_t>(Longitud_Respuesta));
        if (Es_Excepcion(pregunta, recibido, utiles))
            return Fallo(ENLACE_EXCEPCION);
        return Exito();
    }
    if (estado == TRAMA_INCOMPLETA) {
        if (TCP_Rx_Status == 2)
            return Fallo(ENLACE_CERRADA);
        if (TCP_Rx_Status < 0)
            return Fallo(TCP_Rx_Status);
        if (TCP_Bytes_Rx == 0)
            return sondeo ? Silencio(ENLACE_SILENCIO_TCP) : Fallo(ENLACE_SILENCIO_TCP);
    }
    if (Es_Excepcion(pregunta, recibido, utiles))
        return Fallo(ENLACE_EXCEPCION);
    return Fallo(ENLACE_DANADA);
}

} // namespace

bool Quor_Enmarcado_MBAP(int puerto, int tcp_puerto)
{
    if (puerto < PUERTO_TCP)
        return false;
    if (puerto == QUOR_PUERTO_MODBUS_TCP || puerto == QUOR_PUERTO_RTU_TCP)
        return puerto == QUOR_PUERTO_MODBUS_TCP;
    return tcp_puerto == QUOR_TCP_PUERTO_MODBUS;
}

int Quor_Abrir_Puerto(int puerto, int velocidad, int bits, int paridad, int stops, int tcp_puerto,
                      const char *ip)
{
    platform::BusyScope ocupado;
    if (puerto < PUERTO_TCP)
        return platform::serial_open(puerto, velocidad, paridad, bits, stops, COLA_SERIE, COLA_SERIE);

    Contador_TCP = 1;
    if (tcp_conectado) {
        platform::tcp_disconnect(TCP_handle);
        tcp_conectado = false;
    }
    TCP_Rx_Status = 0;
    TCP_Bytes_Rx = 0;
    unsigned int handle = 0;
    int resultado = platform::tcp_connect(ip ? ip : "", static_cast<unsigned>(tcp_puerto & 0xFFFF),
                                          Quor_TCP_Cliente, nullptr, 0, &handle);
    if (resultado < 0)
        return resultado;
    TCP_handle = handle;
    tcp_conectado = true;
    return 0;
}

void Quor_Fijar_Reapertura(Quor_Reapertura_TCP reabrir)
{
    reapertura_tcp = reabrir;
}

int Quor_Cerrar_Puerto(int puerto)
{
    if (puerto < PUERTO_TCP) {
        platform::serial_close(puerto);
    } else if (tcp_conectado) {
        platform::tcp_disconnect(TCP_handle);
        tcp_conectado = false;
    }
    return 0;
}

int Quor_TCP_Cliente(unsigned handle, int evento, int error, void *datos)
{
    (void)error;
    (void)datos;
    if (evento == platform::TCP_DATAREADY) {
        // Take every byte waiting: a reply may have come in several segments, and more
        // than one receive's worth may be queued.
        unsigned char local[256];
        for (;;) {
            int espacio = QUOR_TAM_BUFFER_TCP - TCP_Bytes_Rx;
            int pedir = espacio < 255 ? espacio : 255;
            if (pedir <= 0)
                break;
            int n = platform::tcp_read(handle, local, pedir);
            if (n < 0) {
                TCP_Rx_Status = n;
                return 0;
            }
            if (n == 0)
                break;
            std::memcpy(Buffer_TCP_Rx + TCP_Bytes_Rx, local, static_cast<size_t>(n));
            TCP_Bytes_Rx += n;
            Quor_Observar_Recibido();
            TCP_Rx_Status = 1;
        }
    } else if (evento == platform::TCP_DISCONNECT) {
        TCP_Rx_Status = 2;
    }
    return 0;
}

int Quor_Transmitir_Modbus(int puerto, unsigned char *pregunta, int longitud, unsigned char *respuesta,
                           int pista, int informar_error, const char *telefono, int tcp_puerto,
                           const char *ip)
{
    (void)informar_error;
    (void)telefono;
    platform::BusyScope ocupado;
    Longitud_Respuesta = 0;
    codigo_excepcion = -1;
    if (puerto >= PUERTO_TCP && (ip == nullptr || ip[0] == '\0')) {
        Quor_Cambiar_Icono(ICONO_REPOSO);
        return ENLACE_EXCEPCION;
    }
    // A request that cannot be a Modbus frame (or would not fit its buffer with the CRC)
    // is not sent.
    if (pregunta == nullptr || respuesta == nullptr || longitud < 2 || longitud > QUOR_MAX_RTU - 2) {
        Quor_Cambiar_Icono(ICONO_REPOSO);
        return Fallo(ENLACE_SIN_RESPUESTA);
    }
    if (puerto < PUERTO_TCP) {
        int resultado = Transmitir_Serie(puerto, pregunta, longitud, respuesta, pista);
        Quor_Observar_Fin(resultado, respuesta, Longitud_Respuesta);
        return resultado;
    }
    int resultado = Transmitir_TCP(puerto, pregunta, longitud, respuesta, pista, tcp_puerto, ip);
    Quor_Observar_Fin(resultado, Buffer_TCP_Rx, TCP_Bytes_Rx);
    return resultado;
}

int Quor_Transmitir_Sondeo(int puerto, unsigned char *pregunta, int longitud, unsigned char *respuesta,
                           int pista, int tcp_puerto, const char *ip, double espera)
{
    espera_sondeo = espera;
    sondeo = true;
    int resultado =
        Quor_Transmitir_Modbus(puerto, pregunta, longitud, respuesta, pista, 0, "", tcp_puerto, ip);
    espera_sondeo = -1;
    sondeo = false;
    return resultado;
}

int Quor_Escribir_Comando_6(int puerto, int esclavo, int registro, int valor, int informar_error,
                            const char *telefono, int tcp_puerto, const char *ip)
{
    unsigned char pregunta[6 + 2];
    unsigned char respuesta[32];
    Quor_Comando_6(esclavo, registro, valor, pregunta);
    int resultado =
        Quor_Transmitir_Modbus(puerto, pregunta, 6, respuesta, 0, informar_error, telefono, tcp_puerto, ip);
    return resultado == ENLACE_BIEN ? ENLACE_BIEN : ENLACE_SIN_RESPUESTA;
}

int Quor_Excepcion_Ultima()
{
    return codigo_excepcion;
}

const char *Quor_Texto_Error_Serie(int codigo)
{
    return platform::serial_error_text(codigo);
}
