// "Commissioning report…" in the main panel's menu: a small dialog asks for the site,
// the installer and notes (remembered for the next report), then the report's reading
// (informe/datos_informe.h) runs with a progress bar and Stop, and the PDF and the meter
// file beside it are written where the user chooses.
#pragma once

#include "informe/datos_informe.h"

// The dialog while it is open (0 otherwise).
extern int panel_informe;
// The reading's options; tests shorten the averaging.
extern Opciones_Informe Opciones_Informe_Panel;

// Where the dialog's texts are remembered: key "SOFTWARE\\ZENT4 v1.0\\Report", values
// "Site", "Installer" and "Notes".
std::string Clave_Informe();

// The menu item (opens the dialog, or brings it to the front).
void ZENT4_Informe(int menuBar, int menuItem, void *callbackData, int panel);
int ZENT4_Escribir_Informe(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int ZENT4_Salir_Informe(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);

// Opens the dialog with the texts remembered.
void Abrir_Informe();
// Reads the meter and writes the report where the user chooses (the dialog's Write).
void Escribir_Informe_Panel(int panel);
