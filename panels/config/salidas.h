// The outputs panel: the settings of the meter's two outputs and their manual switches.
#pragma once

// 0: the next tick of the outputs panel reads the meter.
extern int Salidas_Leidas;

int ZENT4_Config_salidas(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Timer_Salidas(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Leer_Salidas(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Switch_Alarma_1(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Switch_Alarma_2(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Enviar_SalidasAnalog(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Salir_SalidasAnalog(int panel, int control, int event, void *datos, int d1, int d2);
