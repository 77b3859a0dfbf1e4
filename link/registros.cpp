/*
 * Builds each register request in Trama_Pregunta with the frame builders and hands it to
 * Quor_Transmitir_Modbus with the connection settings. Counts are checked before anything is
 * built, so a refused count sends nothing. Escribir_Serie runs a series of single or multiple
 * writes in order. It pauses only after a write that succeeded and keeps the result of the first
 * failure.
 */
#include "link/registros.h"

#include "link/conexion.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "platform/wait.h"

namespace {

// Functions 3 and 4 share this path. The request is 6 bytes before the CRC, and the hint tells the
// engine to expect 2 data bytes per register: for 10 registers the hint is 20, and the reply is 25
// bytes.
int Leer(int funcion, int registro, int cantidad)
{
    if (cantidad < 1 || cantidad > MAX_REGISTROS_LECTURA)
        return ENLACE_CANTIDAD_RECHAZADA;
    Quor_Comando_Lectura(Identidad, funcion, registro, cantidad, Trama_Pregunta);
    return Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, 6, Trama_Respuesta, 2 * cantidad, 0, Telefono,
                                  TCP_Puerto, IP);
}

} // namespace

int Leer_Registros(int registro, int cantidad)
{
    return Leer(3, registro, cantidad);
}

int Leer_Registros_Entrada(int registro, int cantidad)
{
    return Leer(4, registro, cantidad);
}

int Escribir_Registros(int registro, int cantidad, const unsigned char *datos)
{
    if (cantidad < 1 || cantidad > MAX_REGISTROS_ESCRITURA)
        return ENLACE_CANTIDAD_RECHAZADA;
    // The builder takes the number of data bytes in and gives the frame length back.
    int longitud = 2 * cantidad;
    Quor_Comando_16(Identidad, registro, cantidad, datos, Trama_Pregunta, &longitud);
    return Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, longitud, Trama_Respuesta, 0, 0, Telefono,
                                  TCP_Puerto, IP);
}

int Escribir_Registro(int registro, int valor)
{
    Quor_Comando_6(Identidad, registro, valor, Trama_Pregunta);
    return Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, 6, Trama_Respuesta, 0, 0, Telefono, TCP_Puerto, IP);
}

int Escribir_Serie(const Bloque_Escritura *bloques, int cantidad, Modo_Serie modo, int *fallido)
{
    int primero = ENLACE_BIEN;
    // Set before the loop, so a caller sees -1 when every write succeeds.
    if (fallido)
        *fallido = -1;
    for (int i = 0; i < cantidad; ++i) {
        const Bloque_Escritura &b = bloques[i];
        // Function 6 takes its value from the block's first two data bytes, high byte first: 0x12
        // and 0x34 give 0x1234.
        int resultado = b.funcion == 6 ? Escribir_Registro(b.registro, (b.datos[0] << 8) | b.datos[1])
                                       : Escribir_Registros(b.registro, b.cantidad, b.datos);
        if (resultado != ENLACE_BIEN) {
            if (primero == ENLACE_BIEN) {
                primero = resultado;
                if (fallido)
                    *fallido = i;
            }
            // In SEGUIR_EN_FALLO the loop goes on, but a failed block skips its pause.
            if (modo == PARAR_EN_FALLO)
                return resultado;
            continue;
        }
        if (b.pausa > 0)
            platform::delay(b.pausa);
    }
    return primero;
}
