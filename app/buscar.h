// "Find meter…": the bus scan (link/busqueda.h) behind a button of the main panel, beside
// the port. It sweeps the chosen serial port (or the IP and TCP port) over the address
// range the user gives, shows its progress, can be stopped at any time, and lists what
// answered. Use (or a double-click on a row) fills the main panel's connection controls;
// nothing connects by itself.
#pragma once

#include "link/busqueda.h"

#include <vector>

// The scan's panel while it is open (0 otherwise).
extern int panel_buscar;
// The rows of its table, in order: what answered as a meter or with an exception.
extern std::vector<Hallazgo> Hallazgos_Busqueda;

int ZENT4_Buscar_Equipo(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int ZENT4_Buscar_Empezar(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int ZENT4_Buscar_Usar(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Buscar_Tabla(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZENT4_Salir_Buscar(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

// Opens the scan's panel over the main panel (or brings it to the front).
void Abrir_Busqueda(int principal);
// Runs the scan with the main panel's port (serial or TCP) over the panel's address range.
void Buscar_Equipo(int panel);
// Puts the table's row (from 1) into the main panel's connection controls.
void Usar_Hallazgo(int fila);
// The serial options of the scan; tests shorten the meter's reply delay and the margin.
extern Busqueda_Serie Opciones_Busqueda_Serie;
extern Busqueda_TCP Opciones_Busqueda_TCP;
