// Cost and emission consultations: 14 values each, read once a second.
#pragma once

// Opening starts the one-second timer. Each tick reads and shows the 14 cost and energy values.
// Exit closes the panel with its timer and returns to the data menu.
int ZENT4_Consulta_Costes(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Timer_Consulta_Costes(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
int ZENT4_Salir_Consulta_Costes(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
// The emission callbacks behave the same over their own block and indicators.
int ZENT4_Consulta_Emisiones(int panel, int control, int event, void *callbackData, int eventData1,
                             int eventData2);
int ZENT4_Timer_Consulta_Emisiones(int panel, int control, int event, void *callbackData, int eventData1,
                                   int eventData2);
int ZENT4_Salir_Consulta_Emisiones(int panel, int control, int event, void *callbackData, int eventData1,
                                   int eventData2);
