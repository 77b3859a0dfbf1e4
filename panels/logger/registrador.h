// The event log: the logger panel (selection, download, export, reset). The names of the
// meter's selectable variables are shared with the outputs panel (panels/common/variables.h).
#pragma once

#include "panels/common/variables.h"

// 1 after the event-field panel sent a new configuration: the logger's timer then
// downloads again, so the captions follow.
extern int Refrescar_Eventos;

// Slots count whole intervals of `intervalo` minutes from day 1, 00:00 of a month: the
// first record at or after day/hour/minute, and the last one at or before it.
long long Slot_Inicio(int dia, int hora, int minuto, int intervalo);
long long Slot_Fin(int dia, int hora, int minuto, int intervalo);

int ZENT4_Registrador(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// The last-records switch: the newest N records (the count mode), chosen by default.
int ZENT4_Cambio_Ultimos(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int ZENT4_Cambio_Registros(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int ZENT4_Cambio_fecha(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Descarga_Eventos(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int ZENT4_Reset_Eventos(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int ZENT4_Exportar_Eventos(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int ZENT4_Abrir_Carpeta_Eventos(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
int ZENT4_Abrir_Fichero_Eventos(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
int ZENT4_CamposCC_AutoRefrescar(int panel, int control, int event, void *callbackData, int eventData1,
                                 int eventData2);
int ZENT4_Salir_Eventos(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);

void Inicializar_Registrador(int panel);
unsigned int Leer_Numero_Registros();
void Descargar_Registros(int panel);
// True while a download runs (its buttons are dimmed meanwhile).
bool Descarga_En_Curso();
// The path of the last good export ("" when none).
const char *Ultima_Exportacion();
