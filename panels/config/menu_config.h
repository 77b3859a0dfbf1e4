// The configuration menu: the way to the equipment and display panels.
#pragma once

int ZENT4_Config(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Salir_Config(int panel, int control, int event, void *datos, int d1, int d2);
