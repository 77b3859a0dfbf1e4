// The handles of the program's panels while they are loaded (0 when they are not), and
// the calling-panel variable. Each opening callback keeps its panel's handle here; the
// labelling acts on a panel only when it is the one held for its number.
#pragma once

extern int panel_principal; // the main panel, for the whole run
extern int panel_llamante;  // the panel the last opening callback was called from

extern int panel_menu_datos;       // 1  data-consultation menu
extern int panel_medidas;          // 2  instantaneous measurements
extern int panel_energias;         // 3  energies and tariff energies
extern int panel_demanda;          // 4  demand
extern int panel_maximos;          // 5  maximums and minimums
extern int panel_armonicos;        // 6  harmonics
extern int panel_costes;           // 7  cost consultation
extern int panel_energia_tiempo;   // 8  energy and time
extern int panel_emisiones;        // 9  emission consultation
extern int panel_menu_config;      // 10 configuration menu
extern int panel_equipo;           // 11 equipment or 12 display configuration: the one loaded last
extern int panel_red;              //    network settings (not labelled)
extern int panel_salidas;          // 13 outputs
extern int panel_registrador;      // 14 logger
extern int panel_campos_eventos;   // 15 event fields
extern int panel_tarifas;          // 16 tariffs
extern int panel_perfiles;         // 17 day profiles
extern int panel_festivos;         // 18 holidays
extern int panel_periodos;         // 19 tariff periods
extern int panel_config_costes;    // 20 cost parameters
extern int panel_config_emisiones; // 21 emission parameters
extern int panel_acerca_de;        // 22 About
