// Instantaneous measurements: 30 live quantities, read once a second in one request.
#pragma once

int ZENT4_Toma_Datos(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Timer_Medidas(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int ZENT4_Salir_Medidas(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
