/*
 * Implements the poll cycle from sondeo.h: the timer goes off before the read and comes back only
 * when the caller resumes it after a good one.
 */
#include "panels/readouts/sondeo.h"

#include "link/identificacion.h"
#include "platform/ui.h"

int Sondeo_Ciclo(int panel, int temporizador, int registro, int cantidad)
{
    ui::set_timer_enabled(panel, temporizador, false);
    return Leer_Registros_Equipo(registro, cantidad);
}

void Sondeo_Reanudar(int panel, int temporizador)
{
    ui::reset_timer(panel, temporizador);
    ui::set_timer_enabled(panel, temporizador, true);
}
