// The meter file in the configuration menu: Save to file, Compare with file, Restore
// from file and Clone to addresses, on one panel with the comparison or the results in
// its table, a progress bar and Stop (the work itself is link/copia_medidor.h).
#pragma once

#include <string>

extern int panel_fichero;

int ZENT4_Guardar_Fichero(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Comparar_Fichero(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int ZENT4_Restaurar_Fichero(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);
int ZENT4_Clonar_Fichero(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int ZENT4_Fichero_Comparar_Otro(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
int ZENT4_Fichero_Solo_Diferencias(int panel, int control, int event, void *callbackData, int eventData1,
                                   int eventData2);
int ZENT4_Fichero_Restaurar(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);
int ZENT4_Fichero_Clonar(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int ZENT4_Salir_Fichero(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);

// The meter's menu buttons of the configuration menu take their captions.
void Rotular_Menu_Fichero(int panel);
// The name a saved file is offered under: "<model>-<address>-<YYYY-MM-DD>.zent4.json".
std::string Nombre_Fichero_Medidor(const char *modelo, int direccion, int anio, int mes, int dia);
