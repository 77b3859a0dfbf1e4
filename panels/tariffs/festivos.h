// Holidays: the yearly list (22 dates) and the dated list (10 dates with a year).
#pragma once

int Leer_Festivos(int panel);

int ZENT4_Entrar_Festivos(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Actualizar_Festivos(int panel, int control, int event, void *callbackData, int eventData1,
                              int eventData2);
int ZENT4_Enviar_Festivos(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Salir_Festivos(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
