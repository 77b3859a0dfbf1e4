/*
 * Identification and event reads on the shared link. The identification calls fill the globals
 * below, and later calls depend on them: Registros_Por_Evento and Leer_Registro_Evento use
 * Tipo_Equipo, so Leer_Tipo_Equipo must run first. Reads go through the shared Trama_Respuesta
 * (Leer_Registros) or through local buffers (Leer_Bloque_Privado). Every exchange ends in
 * Quor_Transmitir_Modbus.
 */
#include "link/identificacion.h"
#include "link/registros.h"

#include <cstring>

#include "link/conexion.h"
#include "link/motor.h"
#include "link/tramas.h"

char Nombre_Equipo[16];
char Tipo_Equipo;
int Equipo_Con_Sufijo;

namespace {

// Private buffers of the identification reads: they must not disturb the shared ones.
int Leer_Bloque_Privado(int registro, int cantidad, unsigned char *respuesta)
{
    unsigned char pregunta[16];
    // Modbus function 3 request for `cantidad` registers from `registro`, 6 bytes before the CRC;
    // the reply should carry 2 * cantidad data bytes.
    Quor_Comando_Lectura(Identidad, 3, registro, cantidad, pregunta);
    return Quor_Transmitir_Modbus(Puerto, pregunta, 6, respuesta, 2 * cantidad, 0, Telefono, TCP_Puerto, IP);
}

bool Letra_Del_Producto(unsigned char c)
{
    return c == 'Z' || c == 'E' || c == 'N' || c == 'T' || c == '4';
}

} // namespace

int Leer_Nombre_Equipo()
{
    // Cleared first so a failed read, or a reply that fails the letter check, leaves an empty
    // name.
    Nombre_Equipo[0] = '\0';
    unsigned char respuesta[QUOR_TAM_TRAMA] = {};
    if (Leer_Bloque_Privado(0xFFE0, 15, respuesta) != ENLACE_BIEN)
        return 0;
    const unsigned char *datos = respuesta + 3;
    int coincidencias = 0;
    for (int j = 0; j < 15; ++j)
        if (Letra_Del_Producto(datos[j]))
            ++coincidencias;
    // The text counts as a name only when at least 5 of its 15 bytes are product letters;
    // otherwise 1 is still returned with the name empty.
    if (coincidencias >= 5)
        Leer_Texto(datos, 15, Nombre_Equipo);
    return 1;
}

int Identificar_Medidor()
{
    int larga = Leer_Registros(0xFFE0, 16);
    if (larga != ENLACE_BIEN) {
        int antigua = Leer_Registros(2054, 2);
        if (antigua != ENLACE_BIEN)
            return antigua == ENLACE_EXCEPCION && larga == ENLACE_EXCEPCION ? ENLACE_EXCEPCION : antigua;
    }
    // Data bytes 5 and 6 exist only in the long identification reply.
    Equipo_Con_Sufijo =
        larga == ENLACE_BIEN && (Trama_Respuesta[3 + 5] == '-' || Trama_Respuesta[3 + 6] == '-');
    return ENLACE_BIEN;
}

int Leer_Tipo_Equipo()
{
    unsigned char respuesta[QUOR_TAM_TRAMA] = {};
    if (Leer_Bloque_Privado(0xFF00, 15, respuesta) != ENLACE_BIEN)
        return 0;
    // The data follow a 3-byte head, so this is data byte 8 of the block.
    Tipo_Equipo = static_cast<char>(respuesta[3 + 8]);
    return 1;
}

int Registros_Por_Evento()
{
    // Uses whatever Tipo_Equipo the last Leer_Tipo_Equipo left; any other code gives -1.
    switch (Tipo_Equipo) {
    case '1':
    case '2':
        return 13;
    case '3':
    case '4':
        return 38;
    default:
        return -1;
    }
}

int Leer_Clave_Acceso()
{
    if (Leer_Registros(2059, 1) != ENLACE_BIEN)
        return -1;
    return Leer_Registro_16(Trama_Respuesta + 3, 0);
}

int Enviar_Comando_Acceso(int comando)
{
    // A failed read leaves -1, whose low 16 bits (0xFFFF) the meter refuses as a code.
    int clave = Leer_Clave_Acceso();
    Quor_Comando_0x0E(Identidad, clave & 0xFFFF, comando, Trama_Pregunta);
    return Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, 8, Trama_Respuesta, 10, 0, Telefono, TCP_Puerto,
                                  IP);
}

int Leer_Intervalo_Eventos(int puerto, int esclavo, unsigned char *destino, const char *telefono,
                           int tcp_puerto, const char *ip)
{
    // The result is not checked, so a failed read leaves Tipo_Equipo as before. For a code outside
    // '1'..'4', nothing is asked and `destino` stays untouched, yet ENLACE_BIEN is returned.
    Leer_Tipo_Equipo();
    if (Tipo_Equipo < '1' || Tipo_Equipo > '4')
        return ENLACE_BIEN;
    unsigned char pregunta[16];
    unsigned char respuesta[QUOR_TAM_TRAMA] = {};
    Quor_Comando_Lectura(esclavo, 3, 2052, 1, pregunta);
    if (Quor_Transmitir_Modbus(puerto, pregunta, 6, respuesta, 2, 0, telefono, tcp_puerto, ip) != ENLACE_BIEN)
        return ENLACE_SIN_RESPUESTA;
    destino[0] = respuesta[3];
    destino[1] = respuesta[4];
    return ENLACE_BIEN;
}

int Leer_Registro_Evento(int puerto, int esclavo, unsigned char *destino, int posicion, int area_mes,
                         int registros, const char *telefono, int tcp_puerto, const char *ip)
{
    // Worked example: 123 registers need 2*123+7 = 253, which is at most 254 and passes; 124
    // registers need 255 and are refused.
    constexpr int TAM_RESPUESTA = 256;
    // The record data start at reply offset 5 and the frame ends with 2 CRC bytes: a count
    // that does not fit the reply buffer is refused before anything is sent.
    if (registros < 0 || 2 * registros + 7 > TAM_RESPUESTA - 2)
        return ENLACE_CANTIDAD_RECHAZADA;
    unsigned char pregunta[16] = {};
    Quor_Comando_Evento(esclavo, Tipo_Equipo, posicion, area_mes, registros, pregunta);
    unsigned char respuesta[TAM_RESPUESTA] = {};
    int resultado =
        Quor_Transmitir_Modbus(puerto, pregunta, 10, respuesta, 2 * registros, 0, telefono, tcp_puerto, ip);
    if (resultado != ENLACE_BIEN)
        return resultado;
    // The count check keeps this copy, from offset 5, inside the 256-byte buffer.
    std::memcpy(destino, respuesta + 5, static_cast<size_t>(2 * registros));
    return ENLACE_BIEN;
}

void Comando_Fecha_Hora(const unsigned char datos[7])
{
    // Fills request bytes 0..11: address, function 0x0E, operation, a zero, the seven data bytes
    // and a closing zero.
    Trama_Pregunta[0] = Identidad;
    Trama_Pregunta[1] = 0x0E;
    Trama_Pregunta[2] = QUOR_OP_PONER_RELOJ;
    Trama_Pregunta[3] = 0;
    for (int k = 0; k < 7; ++k)
        Trama_Pregunta[4 + k] = datos[k];
    Trama_Pregunta[11] = 0;
}

int Enviar_Fecha_Hora(const unsigned char datos[7])
{
    constexpr int LONGITUD_FECHA_HORA = 12;
    Comando_Fecha_Hora(datos);
    int r = Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, LONGITUD_FECHA_HORA, Trama_Respuesta, 0, 0,
                                   Telefono, TCP_Puerto, IP);
    // Any engine failure, an exception included, collapses to ENLACE_SIN_RESPUESTA.
    return r == ENLACE_BIEN ? ENLACE_BIEN : ENLACE_SIN_RESPUESTA;
}

int Copiar_Desde(const char *texto, char *destino, int posicion)
{
    int longitud = static_cast<int>(std::strlen(texto));
    // A position at the end returns 0 with `destino` untouched. A position out of range gives an
    // empty string. Otherwise the tail and its terminator are moved, and memmove lets `destino`
    // overlap `texto`. For "abcd" and 1, `destino` becomes "bcd".
    if (longitud == posicion)
        return 0;
    if (posicion < 0 || posicion > longitud)
        destino[0] = '\0';
    else
        std::memmove(destino, texto + posicion, static_cast<size_t>(longitud - posicion + 1));
    return 1;
}
