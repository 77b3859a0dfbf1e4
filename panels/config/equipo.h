// The equipment configuration panel: the settings block, the event interval and the
// access code (the date-and-time block on the same panel is in fecha_hora.h).
#pragma once

int ZENT4_Config_Equipo(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Leer_Equipo(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Envio_Config(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Guardar_Intervalo_Evento(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Config_Guardar_Clave(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Salir_Config_Equipo(int panel, int control, int event, void *datos, int d1, int d2);

// Reads the settings, the identification, the interval and the access code into the
// panel; each write button becomes usable once its own read succeeded.
void Leer_Config_Equipo(int panel);
