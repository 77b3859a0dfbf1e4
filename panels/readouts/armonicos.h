// Harmonics: 18 summary values and the table of orders 2 to 31, 16-bit registers scaled
// by powers of ten, read once a second in two requests.
#pragma once

int ZENT4_Armonicos(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Timer_Armonicos(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Salir_Armonicos(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
