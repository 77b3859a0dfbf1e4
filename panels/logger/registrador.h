// The event log: the logger panel (selection, download, export, reset) and the names of
// the meter's selectable variables.
#pragma once

// 1 after the event-field panel sent a new configuration: the logger's timer then
// downloads again, so the captions follow.
extern int Refrescar_Eventos;

// The meter's 61 selectable variables, by code: "code: name (unit)".
constexpr int NUM_VARIABLES = 61;
extern const char *const Nombres_Variables[NUM_VARIABLES];
extern const char *const Nombres_Energias[5];

// The caption of a field-layout column for a variable code: the name from its fourth
// character on, or "? (N)" for a code the table lacks (as the selectors show it). `destino` holds 64 bytes.
void Rotulo_Variable(int codigo, char *destino);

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
