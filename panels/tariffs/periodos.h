// Tariff periods: the start (month, day) and the two day profiles of each of the twelve
// periods of the year. In mode 1 only the profiles of the two seasons are edited.
#pragma once

#include <vector>

#include "panels/tariffs/franjas.h"

int Leer_Periodos(int panel);
// The profile in force on each day of the year as the periods table of `panel` says, for
// the working days (column 1) or the weekends and holidays (column 2), in the tariff mode
// in use; and the strip that shows both.
std::vector<Tramo> Tramos_Periodos_En_Panel(int panel, int columna);
void Dibujar_Franja_Periodos(int panel);

int ZENT4_Entrar_Tarifas_Periodos(int panel, int control, int event, void *callbackData, int eventData1,
                                  int eventData2);
int ZENT4_Leer_Tarifas_Periodos(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
int ZENT4_Editar_Tarifas_Periodos(int panel, int control, int event, void *callbackData, int eventData1,
                                  int eventData2);
int ZENT4_Enviar_Tarifas_Periodos(int panel, int control, int event, void *callbackData, int eventData1,
                                  int eventData2);
int ZENT4_Salir_Tarifas_Periodos(int panel, int control, int event, void *callbackData, int eventData1,
                                 int eventData2);
