// The logger panel: the choice of records, the download into its table, the export and
// the clearing of the log. The log itself (names, slots, selection, download) is in link/.
#pragma once

// The names of the recorded variables, the slots and the download live in link/.
#include "link/descarga_eventos.h"
#include "link/eventos.h"

// 1 after the event-field panel sent a new configuration: the logger's timer then
// downloads again, so the captions follow.
extern int Refrescar_Eventos;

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
void Descargar_Registros(int panel);
// True while a download runs (its buttons are dimmed meanwhile).
bool Descarga_En_Curso();
// The rows of the logger's table (what the last download brought).
int Filas_Descargadas();
// The path of the last good export ("" when none).
const char *Ultima_Exportacion();
