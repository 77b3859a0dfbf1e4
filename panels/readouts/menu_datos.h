// The data-consultation menu: the gateway to every readout panel.
#pragma once

int ZENT4_MenuConsultaDatos(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);
int ZENT4_Salir_MenuDatos(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
