// The tariffs panel: the meter's general tariff settings (mode, A to D, the switch) and
// the way to the day profiles, holidays, tariff periods and the cost and emission
// parameters.
#pragma once

// The tariff mode chosen on the tariffs panel (0, 1 or 2; another value when the meter
// holds one the selector has no item for). The tariff periods panel follows it.
extern int Modo_Tarifas;

int Leer_Config_Tarifas(int panel);

int ZENT4_Tarifas(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Timer_Tariff(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Enviar_Config_Tarifas(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
int ZENT4_Releer_Config_Tarifas(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
int ZENT4_Elegir_Modo_Tarifas(int panel, int control, int event, void *callbackData, int eventData1,
                              int eventData2);
int ZENT4_Salir_Config_Tarifas(int panel, int control, int event, void *callbackData, int eventData1,
                               int eventData2);
