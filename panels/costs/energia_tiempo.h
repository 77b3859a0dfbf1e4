// Energy and time: two time counters and ten energy totals, read once a second. Its
// reset button is the energies panel's command (ZENT4_Reset_Energias).
#pragma once

int ZENT4_Leer_Energias_Tiempo(int panel, int control, int event, void *callbackData, int eventData1,
                               int eventData2);
int ZENT4_Timer_Consulta_EnergiaTiempo(int panel, int control, int event, void *callbackData, int eventData1,
                                       int eventData2);
// Leaves the panel like its neighbours: timer off, panel discarded, the data menu shown.
int ZENT4_Salir_Energia_Tiempo(int panel, int control, int event, void *callbackData, int eventData1,
                               int eventData2);
// "h:mm" of a count of seconds ("1234:05").
void Texto_Horas_Minutos(unsigned long segundos, char *texto, int tam);
