// Tariff periods: the start (month, day) and the two day profiles of each of the twelve
// periods of the year. In mode 1 only the profiles of the two seasons are edited.
#pragma once

int Leer_Periodos(int panel);

int ZENT4_Entrar_Tarifas_Periodos(int panel, int control, int event, void *callbackData, int eventData1,
                                  int eventData2);
int ZENT4_Leer_Tarifas_Periodos(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
int ZENT4_Enviar_Tarifas_Periodos(int panel, int control, int event, void *callbackData, int eventData1,
                                  int eventData2);
int ZENT4_Salir_Tarifas_Periodos(int panel, int control, int event, void *callbackData, int eventData1,
                                 int eventData2);
