/*
 * Finds meters on a serial line or a TCP host by probing each address with an identification read,
 * and checks an open link by repeating that read. Sondear reads the identification text and, when
 * that succeeds, the identification block for the type code, filling one Hallazgo either way. The
 * serial search reopens the port for each baud rate and format, and the TCP search tries two
 * framings in turn. Both report progress through `parar`, which can end the search early, and a
 * damaged reply ends the current format or framing. Comprobar_Enlace and Otro_Enmarcado_Responde
 * work on the link already set up.
 */
#include "link/busqueda.h"

#include "link/conexion.h"
#include "link/motor.h"
#include "link/observador.h"
#include "link/protocolo.h"
#include "link/tramas.h"

#include <algorithm>
#include <cmath>

namespace {

// The identification request: the identification text, 16 registers from 0xFFE0.
constexpr int REGISTRO_TEXTO = 0xFFE0;
constexpr int REGISTROS_TEXTO = 16;
// The identification block; the type code is its data byte 8.
constexpr int REGISTRO_BLOQUE = 0xFF00;
constexpr int REGISTROS_BLOQUE = 15;
constexpr int BYTE_TIPO = 8;
constexpr int BYTES_PREGUNTA = 8; // a read request with its CRC

// Mode indices follow Nombre_Formato's list: 1 (8O1) and 2 (8E1) pass their parity code, the
// others none.
int Paridad_De(int modo)
{
    return modo == 1 ? 1 : modo == 2 ? 2 : 0;
}

int Stops_De(int modo)
{
    return modo == 3 ? 2 : 1;
}

std::string Texto_Identificacion(const unsigned char *respuesta)
{
    std::string texto;
    for (int k = 0; k < 2 * REGISTROS_TEXTO; ++k) {
        // Data start after the three header bytes of a read reply (address, function, byte count);
        // the text stops at its first zero byte or after 32 characters.
        unsigned char c = respuesta[3 + k];
        if (c == 0)
            break;
        texto += static_cast<char>(c);
    }
    while (!texto.empty() && texto.back() == ' ')
        texto.pop_back();
    return texto;
}

// One identification probe; 1, -3, or a failure. `hallazgo` gets its name and time.
int Sondear(int puerto, int direccion, int tcp_puerto, const char *ip, double espera, Hallazgo &hallazgo)
{
    unsigned char pregunta[QUOR_TAM_TRAMA];
    unsigned char respuesta[QUOR_TAM_TRAMA];
    Quor_Comando_Lectura(direccion, 3, REGISTRO_TEXTO, REGISTROS_TEXTO, pregunta);
    int resultado =
        Quor_Transmitir_Sondeo(puerto, pregunta, 6, respuesta, 2 * REGISTROS_TEXTO, tcp_puerto, ip, espera);
    // Address and time are filled before the result is checked, so a failed probe still carries
    // them.
    hallazgo.direccion = direccion;
    hallazgo.segundos = Quor_Segundos_Ultima();
    if (resultado != ENLACE_BIEN)
        return resultado;
    hallazgo.nombre = Texto_Identificacion(respuesta);
    // A failed second read keeps the probe a success, with the type code left unset.
    Quor_Comando_Lectura(direccion, 3, REGISTRO_BLOQUE, REGISTROS_BLOQUE, pregunta);
    if (Quor_Transmitir_Sondeo(puerto, pregunta, 6, respuesta, 2 * REGISTROS_BLOQUE, tcp_puerto, ip,
                               espera) == ENLACE_BIEN)
        hallazgo.tipo = static_cast<char>(respuesta[3 + BYTE_TIPO]);
    return 1;
}

} // namespace

const char *Nombre_Formato(int modo)
{
    static const char *const nombres[] = {"8N1", "8O1", "8E1", "8N2"};
    return modo >= 0 && modo < 4 ? nombres[modo] : nullptr;
}

int Bits_Por_Byte(int modo)
{
    // Start bit, eight data bits, a parity bit if any, then the stop bits: 8E1 gives 11, 8N1 gives
    // 10.
    return 1 + 8 + (Paridad_De(modo) != 0 ? 1 : 0) + Stops_De(modo);
}

double Espera_Sondeo(int velocidad, int modo, const Busqueda_Serie &opciones)
{
    // The request going out and the longest reply coming back.
    const int bytes = BYTES_PREGUNTA + 5 + 2 * std::max(REGISTROS_TEXTO, REGISTROS_BLOQUE);
    // The longest exchange is 8 + 5 + 2 × 16 = 45 bytes; at 9600 baud in 8N1 that is 45 × 10 /
    // 9600 ≈ 0.047 s before the meter's delay and margin are added. A zero rate adds no line time.
    const double linea = velocidad > 0 ? static_cast<double>(bytes * Bits_Por_Byte(modo)) / velocidad : 0;
    return linea + opciones.retardo_medidor + opciones.margen;
}

int Buscar_Serie(int puerto, const Busqueda_Serie &opciones, std::vector<Hallazgo> &hallados,
                 const Aviso_Busqueda &parar)
{
    // An inverted address range counts as no addresses.
    const int direcciones = std::max(0, opciones.ultima - opciones.primera + 1);
    int total = static_cast<int>(opciones.velocidades.size() * opciones.modos.size()) * direcciones;
    int hechas = 0;
    for (int velocidad : opciones.velocidades) {
        for (int modo : opciones.modos) {
            Quor_Cerrar_Puerto(puerto);
            int abierto = Quor_Abrir_Puerto(puerto, velocidad, 8, Paridad_De(modo), Stops_De(modo), 0, "");
            // A failure to open returns its code at once, keeping whatever was already found in
            // `hallados`.
            if (abierto < 0)
                return abierto;
            const double espera = Espera_Sondeo(velocidad, modo, opciones);
            for (int direccion = opciones.primera; direccion <= opciones.ultima; ++direccion) {
                Hallazgo hallazgo;
                hallazgo.velocidad = velocidad;
                hallazgo.modo = modo;
                int resultado = Sondear(puerto, direccion, 0, "", espera, hallazgo);
                ++hechas;
                bool danado = false;
                if (resultado == ENLACE_BIEN) {
                    hallados.push_back(hallazgo);
                } else if (resultado == ENLACE_EXCEPCION) {
                    hallazgo.clase = HALLAZGO_EXCEPCION;
                    hallados.push_back(hallazgo);
                } else if (Longitud_Respuesta > 0) {
                    // Bytes that make no reply: a slave at this baud rate in another
                    // format, or one at another rate. The rest of this format is skipped.
                    hallazgo.clase = HALLAZGO_DANADO;
                    hallados.push_back(hallazgo);
                    danado = true;
                    // The skipped addresses come off the total so progress still reaches it:
                    // damage at address 10 of 1..247 removes 237, and `parar` hears the new total
                    // before the loop breaks.
                    total -= opciones.ultima - direccion;
                }
                if (parar && parar(hechas, total)) {
                    Quor_Cerrar_Puerto(puerto);
                    // A stop returns 0 and keeps what was found in `hallados`.
                    return 0;
                }
                if (danado)
                    break;
            }
        }
    }
    Quor_Cerrar_Puerto(puerto);
    return 1;
}

int Buscar_TCP(const char *ip, int tcp_puerto, const Busqueda_TCP &opciones, std::vector<Hallazgo> &hallados,
               const Aviso_Busqueda &parar)
{
    const int enmarcados[] = {QUOR_PUERTO_MODBUS_TCP, QUOR_PUERTO_RTU_TCP};
    const int direcciones = std::max(0, opciones.ultima - opciones.primera + 1);
    int total = 2 * direcciones;
    int hechas = 0;
    int conectados = 0;
    int error = -1;
    for (int enmarcado : enmarcados) {
        int abierto = Quor_Abrir_Puerto(enmarcado, 0, 8, 0, 1, tcp_puerto, ip);
        if (abierto < 0) {
            error = abierto;
            // A framing that cannot connect drops its addresses from the total, and the other
            // framing is still tried.
            total -= direcciones;
            continue;
        }
        ++conectados;
        for (int direccion = opciones.primera; direccion <= opciones.ultima; ++direccion) {
            Hallazgo hallazgo;
            hallazgo.enmarcado = enmarcado;
            int resultado = Sondear(enmarcado, direccion, tcp_puerto, ip, opciones.espera, hallazgo);
            ++hechas;
            bool dejar = false;
            if (resultado == ENLACE_BIEN) {
                hallados.push_back(hallazgo);
            } else if (resultado == ENLACE_EXCEPCION) {
                hallazgo.clase = HALLAZGO_EXCEPCION;
                hallados.push_back(hallazgo);
            } else if (resultado == ENLACE_DANADA) {
                hallazgo.clase = HALLAZGO_DANADO;
                hallados.push_back(hallazgo);
                dejar = true;
            } else if (resultado != ENLACE_SILENCIO_TCP) {
                dejar = true; // the connection closed or failed: not this framing
            }
            if (dejar)
                total -= opciones.ultima - direccion;
            if (parar && parar(hechas, total)) {
                Quor_Cerrar_Puerto(enmarcado);
                return 0;
            }
            if (dejar)
                break;
        }
        Quor_Cerrar_Puerto(enmarcado);
    }
    // 1 when at least one framing connected; when neither did, the code from the last failed open.
    return conectados > 0 ? 1 : error;
}

namespace {

double Percentil(const std::vector<double> &ordenados, double fraccion)
{
    // Nearest rank: the smallest value with at least this share of the values at or below it.
    size_t rango = static_cast<size_t>(std::ceil(fraccion * static_cast<double>(ordenados.size())));
    // Five values at 0.5 give rank ceil(2.5) = 3, the middle one; twenty values at 0.95 give rank
    // 19. Callers pass a non-empty list.
    if (rango < 1)
        rango = 1;
    return ordenados[std::min(rango, ordenados.size()) - 1];
}

} // namespace

int Comprobar_Enlace(int cantidad, Resultado_Comprobacion &resultado, const Aviso_Busqueda &parar)
{
    // The result is cleared first, so counts and times describe this run only.
    resultado = Resultado_Comprobacion{};
    std::vector<double> tiempos;
    unsigned char pregunta[QUOR_TAM_TRAMA];
    unsigned char respuesta[QUOR_TAM_TRAMA];
    int final = 1;
    for (int k = 0; k < cantidad; ++k) {
        Quor_Comando_Lectura(Identidad, 3, REGISTRO_TEXTO, REGISTROS_TEXTO, pregunta);
        int r = Quor_Transmitir_Modbus(Puerto, pregunta, 6, respuesta, 2 * REGISTROS_TEXTO, 0, Telefono,
                                       TCP_Puerto, IP);
        ++resultado.pedidas;
        if (r == ENLACE_BIEN || r == ENLACE_EXCEPCION) {
            (r == ENLACE_BIEN ? resultado.respuestas : resultado.excepciones)++;
            tiempos.push_back(Quor_Segundos_Ultima());
        } else if ((r == ENLACE_SIN_RESPUESTA || r == ENLACE_SILENCIO_TCP) && Longitud_Respuesta == 0) {
            ++resultado.perdidas;
        } else {
            ++resultado.danadas;
        }
        // After a stop, 0 is returned, but the times gathered so far are still summarised.
        if (parar && parar(k + 1, cantidad)) {
            final = 0;
            break;
        }
    }
    if (!tiempos.empty()) {
        std::sort(tiempos.begin(), tiempos.end());
        resultado.minimo = tiempos.front();
        resultado.mediana = Percentil(tiempos, 0.5);
        resultado.p95 = Percentil(tiempos, 0.95);
        resultado.maximo = tiempos.back();
    }
    return final;
}

int Otro_Enmarcado_Responde(int puerto, const char *ip, int tcp_puerto, int direccion, double espera)
{
    // Only TCP ports with an address qualify, and not when the link uses the standard Modbus TCP
    // port.
    if (puerto < QUOR_PUERTO_TCP || tcp_puerto == QUOR_TCP_PUERTO_MODBUS || ip == nullptr || ip[0] == '\0')
        return 0;
    // When Quor_Enmarcado_MBAP holds for the current port and TCP port, the RTU framing is tried,
    // else the Modbus TCP one.
    const int otro = Quor_Enmarcado_MBAP(puerto, tcp_puerto) ? QUOR_PUERTO_RTU_TCP : QUOR_PUERTO_MODBUS_TCP;
    // The link's own connection is closed here and left closed on return.
    Quor_Cerrar_Puerto(puerto);
    if (Quor_Abrir_Puerto(otro, 0, 8, 0, 1, tcp_puerto, ip) < 0)
        return 0;
    // A question about the line, not the link: the keeper of the link does not hear it.
    Quor_Vigia_Enlace vigia = Quor_Vigia_Actual();
    Quor_Fijar_Vigia(nullptr);
    Hallazgo h;
    int r = Sondear(otro, direccion, tcp_puerto, ip, espera, h);
    Quor_Cerrar_Puerto(otro);
    Quor_Fijar_Vigia(vigia);
    // The other framing's port code when it answered with a reply or an exception, else 0.
    return r == ENLACE_BIEN || r == ENLACE_EXCEPCION ? otro : 0;
}
