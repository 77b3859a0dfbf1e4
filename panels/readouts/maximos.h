// Maximums and minimums: a table of 27 quantities by four columns, read once a second
// in two requests, and their reset.
#pragma once

int ZENT4_Maximos_Minimos(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Timer_MaxMin(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Reset_MaxMin(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Salida_MaxMin(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
