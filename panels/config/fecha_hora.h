// The meter's clock (the date-and-time block of the equipment panel) and the display
// panel's backlight switch.
#pragma once

int ZENT4_Cargar_FechaHora(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Guardar_FechaHora(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Timer_Reloj_Equipo(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Cambio_RetroIluminacion(int panel, int control, int event, void *datos, int d1, int d2);

// The block as the equipment panel opens: fields dimmed (the PC clock is what goes while
// the manual switch is off) and not yet loaded from the meter.
void Preparar_FechaHora(int panel);

// Reads the meter's clock and shows it beside the PC's with the difference; from then on
// the panel's clock timer keeps both ticking (no further reads). A failed read shows
// "---". With `llenar_fecha`, the six fields take the meter's clock (while the manual
// switch is off): they start from it as the panel opens.
void Leer_Reloj_Panel(int panel, bool llenar_fecha);
// Seconds the meter's clock was ahead of the PC's at its last good read.
long long Diferencia_Reloj_Equipo();
