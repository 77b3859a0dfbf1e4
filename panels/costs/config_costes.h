// Cost and emission parameters: twelve numbers each, held by the meter as hundredths.
#pragma once

#include "link/bloques.h"

// Cost parameter k in register 2319 + k, emission parameter k in 2331 + k (k = 1..12).
constexpr int REGISTRO_PARAMETROS_COSTES = 2320;
constexpr int REGISTRO_PARAMETROS_EMISIONES = 2332;
constexpr int NUM_PARAMETROS = 12;

int Leer_Config_Costes(int panel);
int Leer_Config_Emisiones(int panel);

int ZENT4_Conf_Costes(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Enviar_Config_Costes(int panel, int control, int event, void *callbackData, int eventData1,
                               int eventData2);
int ZENT4_Releer_Config_Costes(int panel, int control, int event, void *callbackData, int eventData1,
                               int eventData2);
int ZENT4_Salir_ConfCostes(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int ZENT4_Conf_Emisiones(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int ZENT4_Enviar_Config_Emisiones(int panel, int control, int event, void *callbackData, int eventData1,
                                  int eventData2);
int ZENT4_Releer_Config_Emisiones(int panel, int control, int event, void *callbackData, int eventData1,
                                  int eventData2);
int ZENT4_Salir_ConfEmisiones(int panel, int control, int event, void *callbackData, int eventData1,
                              int eventData2);
