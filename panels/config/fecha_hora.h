// The meter's clock (the date-and-time block of the equipment panel) and the display
// panel's backlight switch.
#pragma once

int ZENT4_Cargar_FechaHora(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Guardar_FechaHora(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Cambio_RetroIluminacion(int panel, int control, int event, void *datos, int d1, int d2);

// The block as the equipment panel opens: fields dimmed (the PC clock is what goes while
// the manual switch is off) and not yet loaded from the meter.
void Preparar_FechaHora(int panel);
