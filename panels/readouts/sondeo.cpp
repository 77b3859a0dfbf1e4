#include "panels/readouts/sondeo.h"

#include "link/conexion.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "platform/ui.h"

int Sondeo_Leer_Bloque(int registro, int cantidad)
{
    Quor_Comando_Lectura(Identidad, 3, registro, cantidad, Trama_Pregunta);
    return Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, 6, Trama_Respuesta, 2 * cantidad, 0, Telefono,
                                  TCP_Puerto, IP);
}

int Sondeo_Ciclo(int panel, int temporizador, int registro, int cantidad)
{
    ui::set_timer_enabled(panel, temporizador, false);
    return Sondeo_Leer_Bloque(registro, cantidad);
}

void Sondeo_Reanudar(int panel, int temporizador)
{
    ui::reset_timer(panel, temporizador);
    ui::set_timer_enabled(panel, temporizador, true);
}
