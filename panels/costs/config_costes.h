// Cost and emission parameters: twelve numbers each, held by the meter as hundredths.
#pragma once

// Parameter k of a block is shown in field k (k = 1..12).
constexpr int NUM_PARAMETROS = 12;

// Both return the link result of the read. On ENLACE_BIEN the block is shown in the given panel
// and kept as the base for the next send.
int Leer_Config_Costes(int panel);
int Leer_Config_Emisiones(int panel);

// Opening reads at once. Send writes the twelve fields, and Reread reads them again. Exit closes
// back to the tariffs panel only when Descartar_Cambios allows it.
int ZENT4_Conf_Costes(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Enviar_Config_Costes(int panel, int control, int event, void *callbackData, int eventData1,
                               int eventData2);
int ZENT4_Releer_Config_Costes(int panel, int control, int event, void *callbackData, int eventData1,
                               int eventData2);
int ZENT4_Salir_ConfCostes(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
// The emissions callbacks mirror the cost ones over their own block and fields.
int ZENT4_Conf_Emisiones(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int ZENT4_Enviar_Config_Emisiones(int panel, int control, int event, void *callbackData, int eventData1,
                                  int eventData2);
int ZENT4_Releer_Config_Emisiones(int panel, int control, int event, void *callbackData, int eventData1,
                                  int eventData2);
int ZENT4_Salir_ConfEmisiones(int panel, int control, int event, void *callbackData, int eventData1,
                              int eventData2);
