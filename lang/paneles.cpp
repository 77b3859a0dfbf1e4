/*
 * Defines the panel handles and the calling-panel variable, each starting at 0, so that no panel
 * counts as loaded until its opening callback stores its handle here.
 */
#include "lang/paneles.h"

int panel_principal = 0;
int panel_llamante = 0;

int panel_menu_datos = 0;
int panel_medidas = 0;
int panel_energias = 0;
int panel_demanda = 0;
int panel_maximos = 0;
int panel_armonicos = 0;
int panel_costes = 0;
int panel_energia_tiempo = 0;
int panel_emisiones = 0;
int panel_menu_config = 0;
int panel_equipo = 0;
int panel_red = 0;
int panel_salidas = 0;
int panel_registrador = 0;
int panel_campos_eventos = 0;
int panel_tarifas = 0;
int panel_perfiles = 0;
int panel_festivos = 0;
int panel_periodos = 0;
int panel_config_costes = 0;
int panel_config_emisiones = 0;
int panel_acerca_de = 0;
