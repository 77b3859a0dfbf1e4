// The traffic monitor: a window, opened from the main panel's menu, that lists every
// transaction of the engine as it happens (time, direction, what the frame says, the
// result, the reply time from the request's last byte to the reply's last byte, and the
// bytes as framed on the wire, whole in the cell's tooltip) with counters of
// transactions, failures by kind and reply times. The list follows its newest row unless
// the user has scrolled up. It watches the engine only while it is open.
#pragma once

#include <string>

#include "link/tramas.h"

struct Resultado_Comprobacion;

// The monitor's panel while it is open (0 otherwise).
extern int panel_monitor;

// Most lines kept; the oldest go first.
constexpr int MONITOR_MAX_LINEAS = 10000;

// The menu item (opens the monitor, or brings it to the front).
void ZENT4_Monitor(int menuBar, int menuItem, void *callbackData, int panel);
// Its controls.
int ZENT4_Monitor_Pausa(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int ZENT4_Monitor_Borrar(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int ZENT4_Monitor_Copiar(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int ZENT4_Salir_Monitor(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);

// The link check: this many identification transactions on the connected link, then the
// counts and reply times (link/busqueda.h) in the monitor, in the user's language. Stop
// ends it after the transaction that is running.
constexpr int MONITOR_COMPROBACIONES = 100;
int ZENT4_Monitor_Comprobar(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);
void Comprobar_Enlace_Monitor(int panel, int cantidad);
// The check's result as the monitor shows it: two lines.
std::string Texto_Comprobacion(const Resultado_Comprobacion &resultado);

// Closes the monitor if it is open (shutdown).
void Cerrar_Monitor();

// What an engine result means ("time-out", "exception 02", ...); `trama` is the reply as
// it came, `mbap` when it carries the Modbus/TCP header.
std::string Significado_Resultado(int resultado, const unsigned char *trama, int longitud, bool mbap);
// What a frame says, in the user's language: for a request its function, first register
// and count ("Read 23 registers from 2054"), for a reply the registers it brought, "Done",
// or the exception's code and name. `mbap` when it carries the Modbus/TCP header.
std::string Significado_Trama(const unsigned char *trama, int longitud, bool mbap, bool pregunta);
// Bytes as hex pairs ("01 03 04 00 0A"): Bytes_Hex of link/tramas.h.
// The lines the monitor holds, as Copy puts them on the clipboard (tab-separated).
std::string Texto_Monitor();
