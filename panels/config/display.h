// The display configuration panel: four bytes in 2052-2053 and 64 display items.
#pragma once

int ZENT4_Configuracion_Display(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Actualiza_Display(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Envia_Display(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Salir_Display(int panel, int control, int event, void *datos, int d1, int d2);

void Leer_Config_Display(int panel);
// The check box of item n (0..63).
int Casilla_Display(int n);
