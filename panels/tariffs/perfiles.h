// Day profiles: the eight switching points (time and tariff) of each of the six profiles.
#pragma once

// Reads profile n (1..6) into the table. Returns the result of the first failed read, or
// 1. The table is sendable only after both reads of one profile succeeded.
int ActualizaPerfiles(int panel, int n);
// The profile the table holds (read completely), or 0 when it holds none.
int Perfil_En_Tabla();

int ZENT4_Entrar_Perfiles(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Leer_Tabla_Tarifa(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);
int ZENT4_Enviar_Perfiles(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Salir_Perfiles(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
