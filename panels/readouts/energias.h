// Energies and tariff energies: 32 counters read once a second, and their reset.
#pragma once

int ZENT4_Leer_Energias_Tarifas(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
int ZENT4_Timer_Energia_Tarifa(int panel, int control, int event, void *callbackData, int eventData1,
                               int eventData2);
int ZENT4_Reset_Energias_Tarifas(int panel, int control, int event, void *callbackData, int eventData1,
                                 int eventData2);
int ZENT4_Reset_Energias(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int ZENT4_Salir_Energias(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);

// The meter commands that clear counters (function 14).
enum Orden_Borrado {
    BORRAR_ENERGIAS = 1,
    BORRAR_DEMANDA = 2,
    BORRAR_MAXIMOS_MINIMOS = 3,
};
// Clears counters in the meter from a polling panel. It asks first, naming what is lost;
// on No nothing is sent, the panel polls on and says so, and 0 is returned. On Yes its
// timer stops for the command and runs again after it, whatever its fate; a failure is
// said in the status strip (the meter refused it, or did not answer). Returns the
// command's result.
int Borrar_Contadores(int panel, int temporizador, int orden);
