// Day profiles: the eight switching points (time and tariff) of each of the six profiles.
#pragma once

#include <vector>

#include "panels/tariffs/franjas.h"

// Reads profile n (1..6) into the table. Returns the result of the first failed read, or
// 1. The table is sendable only after both reads of one profile succeeded.
int ActualizaPerfiles(int panel, int n);
// The profile the table holds (read completely), or 0 when it holds none.
int Perfil_En_Tabla();

// The day the profiles table of `panel` describes, minute by minute, and its strip.
std::vector<Tramo> Tramos_Perfil_En_Panel(int panel);
void Dibujar_Franja_Perfil(int panel);

int ZENT4_Entrar_Perfiles(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Leer_Tabla_Tarifa(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);
int ZENT4_Editar_Perfiles(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Enviar_Perfiles(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int ZENT4_Salir_Perfiles(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
