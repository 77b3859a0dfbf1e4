// Demand: 18 values read once a second, and their reset.
#pragma once

// Open handler for the demand panel, listed first in Callbacks_Demanda, ahead of its tick, reset
// and exit handlers.
int ZENT4_Demanda(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Timer_Demanda(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
// Registered as destructive in both registro.cpp and filas.cpp, like every reset here.
int ZENT4_Reset_Demanda(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int ZENT4_Salida_Demanda(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
