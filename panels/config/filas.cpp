// The configuration panels: one row each, with its labelling
// (panels/common/descriptor.h).
#include "panels/common/descriptor.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "panels/config/display.h"
#include "panels/config/enlace.h"
#include "panels/config/equipo.h"
#include "panels/config/fecha_hora.h"
#include "panels/config/fichero.h"
#include "panels/config/menu_config.h"
#include "panels/config/red.h"
#include "panels/config/salidas.h"

namespace {

// Each entry pairs a menu control with a labelling entry number; the Exit button takes entry 392,
// as the Exit buttons of the equipment, display and outputs rows do.
const Elemento_Etiquetado Menu_Config[] = {
    Rotulo(MENU_CONFIG_EQUIPO, 75),
    Rotulo(MENU_CONFIG_DISPLAY, 76),
    Rotulo(MENU_CONFIG_SALIR, 392),
};

// Texto and Rotulo pair a control with an entry, while Elemento also takes an item index within
// the control, so one control can carry several labelled items.
const Elemento_Etiquetado Equipo[] = {
    Texto(EQUIPO_TEXTO_A, 78),
    Texto(EQUIPO_TEXTO_B, 79),
    Texto(EQUIPO_TEXTO_C, 80),
    Texto(EQUIPO_TEXTO_D, 81),
    Texto(EQUIPO_TEXTO_E, 82),
    Texto(EQUIPO_TEXTO_FH, 83),
    Texto(EQUIPO_TEXTO_GI, 84),
    Rotulo(EQUIPO_ENVIAR, 85),
    Texto(EQUIPO_TEXTO_INTERVALO, 86),
    Rotulo(EQUIPO_GUARDAR_INTERVALO, 87),
    Texto(EQUIPO_TEXTO_CLAVE, 88),
    Rotulo(EQUIPO_GUARDAR_CLAVE, 89),
    Texto(EQUIPO_TEXTO_JK, 90),
    Texto(EQUIPO_TEXTO_LM, 91),
    Texto(EQUIPO_TEXTO_N, 92),
    Rotulo(EQUIPO_SALIDAS, 93),
    Rotulo(EQUIPO_LEER, 216),
    // Names instead of codes: the wiring and the energy of the pulse output.
    Elemento(EQUIPO_AJUSTE_E, 0, 370),
    Elemento(EQUIPO_AJUSTE_E, 1, 371),
    Elemento(EQUIPO_AJUSTE_E, 2, 372),
    Elemento(EQUIPO_AJUSTE_N, 0, 373),
    Elemento(EQUIPO_AJUSTE_N, 1, 374),
    Elemento(EQUIPO_AJUSTE_N, 2, 375),
    Elemento(EQUIPO_AJUSTE_N, 3, 376),
    // The clock.
    Rotulo(EQUIPO_FECHA, 385),
    Rotulo(EQUIPO_RELOJ_EQUIPO, 382),
    Rotulo(EQUIPO_RELOJ_PC, 383),
    Rotulo(EQUIPO_DIFERENCIA_RELOJ, 384),
    Rotulo(EQUIPO_MANUAL, 386),
    Rotulo(EQUIPO_ENVIAR_FECHA, 387),
    Rotulo(EQUIPO_ANIO, 112),
    Rotulo(EQUIPO_MES, 113),
    Rotulo(EQUIPO_DIA, 114),
    Rotulo(EQUIPO_HORA, 115),
    Rotulo(EQUIPO_MINUTO, 116),
    Rotulo(EQUIPO_SEGUNDO, 117),
    Rotulo(EQUIPO_RED, 388),
    Rotulo(EQUIPO_SALIR, 392),
};

// The display Send button takes entry 393, the same one the outputs Send button takes.
const Elemento_Etiquetado Display[] = {
    Rotulo(DISPLAY_BYTE_A, 95),  Rotulo(DISPLAY_RETRO, 96),   Rotulo(DISPLAY_TIEMPO_RETRO, 97),
    Rotulo(DISPLAY_BYTE_D, 98),  Rotulo(DISPLAY_BYTE_B, 431), Rotulo(DISPLAY_ACTUALIZAR, 394),
    Rotulo(DISPLAY_ENVIAR, 393), Rotulo(DISPLAY_SALIR, 392),
};

// Both outputs share the entries of their delay, variable, high, low and hysteresis fields and of
// the four function items, so the two columns read alike; only the two output headings differ (100
// and 110).
const Elemento_Etiquetado Salidas[] = {
    Rotulo(SALIDAS_SALIDA_1, 100),       Rotulo(SALIDAS_SALIDA_2, 110),
    Rotulo(SALIDAS_RETARDO_1, 101),      Rotulo(SALIDAS_RETARDO_2, 101),
    Rotulo(SALIDAS_VARIABLE_1, 102),     Rotulo(SALIDAS_VARIABLE_2, 102),
    Rotulo(SALIDAS_ALTO_1, 103),         Rotulo(SALIDAS_ALTO_2, 103),
    Rotulo(SALIDAS_BAJO_1, 104),         Rotulo(SALIDAS_BAJO_2, 104),
    Rotulo(SALIDAS_HISTERESIS_1, 105),   Rotulo(SALIDAS_HISTERESIS_2, 105),
    Elemento(SALIDAS_FUNCION_1, 0, 106), Elemento(SALIDAS_FUNCION_1, 1, 107),
    Elemento(SALIDAS_FUNCION_1, 2, 108), Elemento(SALIDAS_FUNCION_1, 3, 109),
    Elemento(SALIDAS_FUNCION_2, 0, 106), Elemento(SALIDAS_FUNCION_2, 1, 107),
    Elemento(SALIDAS_FUNCION_2, 2, 108), Elemento(SALIDAS_FUNCION_2, 3, 109),
    Rotulo(SALIDAS_LEER, 216),           Rotulo(SALIDAS_ENVIAR, 393),
    Rotulo(SALIDAS_SALIR, 392),
};

// Lists ZENT4_Config, which opens this menu, alongside the menu's own Exit handler.
const Callback_Panel Callbacks_Menu_Config[] = {LLAMADA(ZENT4_Config), LLAMADA(ZENT4_Salir_Config)};
// No desde: this row opens from the main panel's MAIN_CONFIGURACION button, and its nombre
// "config-menu" is the string the equipment and display rows give as their desde.
const Fila_Panel Fila_Menu_Config({.numero = NUMERO_MENU_CONFIG,
                                   .nombre = "config-menu",
                                   .formulario = MENU_CONFIG,
                                   .panel = &panel_menu_config,
                                   .titulo = 74,
                                   .etiquetas = Menu_Config,
                                   .boton = MAIN_CONFIGURACION,
                                   .salir = MENU_CONFIG_SALIR,
                                   .callbacks = Callbacks_Menu_Config});

// The clock callbacks sit here because the clock controls are labelled on the equipment panel;
// ZENT4_Guardar_Intervalo_Evento is the only callback in this file marked LLAMADA_DESTRUCTIVA.
const Callback_Panel Callbacks_Equipo[] = {
    LLAMADA(ZENT4_Config_Equipo),        LLAMADA(ZENT4_Leer_Equipo),
    LLAMADA(ZENT4_Envio_Config),         LLAMADA_DESTRUCTIVA(ZENT4_Guardar_Intervalo_Evento),
    LLAMADA(ZENT4_Config_Guardar_Clave), LLAMADA(ZENT4_Salir_Config_Equipo),
    LLAMADA(ZENT4_Cargar_FechaHora),     LLAMADA(ZENT4_Guardar_FechaHora),
    LLAMADA(ZENT4_Timer_Reloj_Equipo)};
// Pairs the equipment panel's Outputs button with the TEXTO_SIN_SALIDAS message.
const Restriccion_Modelo Restricciones_Equipo[] = {{&panel_equipo, EQUIPO_SALIDAS, TEXTO_SIN_SALIDAS}};
// desde names the menu row by its nombre, so the two strings have to match exactly.
const Fila_Panel Fila_Equipo({.numero = NUMERO_EQUIPO,
                              .nombre = "equipment",
                              .formulario = EQUIPO,
                              .panel = &panel_equipo,
                              .titulo = 77,
                              .etiquetas = Equipo,
                              .desde = "config-menu",
                              .boton = MENU_CONFIG_EQUIPO,
                              .salir = EQUIPO_SALIR,
                              .callbacks = Callbacks_Equipo,
                              .restricciones = Restricciones_Equipo});

const Callback_Panel Callbacks_Display[] = {
    LLAMADA(ZENT4_Configuracion_Display), LLAMADA(ZENT4_Actualiza_Display), LLAMADA(ZENT4_Envia_Display),
    LLAMADA(ZENT4_Salir_Display), LLAMADA(ZENT4_Cambio_RetroIluminacion)};
// Reached from the configuration menu's Display button, as the equipment row is from its Equipment
// button.
const Fila_Panel Fila_Display({.numero = NUMERO_PANTALLA,
                               .nombre = "display",
                               .formulario = DISPLAY,
                               .panel = &panel_equipo,
                               .titulo = 94,
                               .etiquetas = Display,
                               .desde = "config-menu",
                               .boton = MENU_CONFIG_DISPLAY,
                               .salir = DISPLAY_SALIR,
                               .callbacks = Callbacks_Display});

// A timer and one switch handler for each of the two alarms sit beside the read, send and exit
// handlers.
const Callback_Panel Callbacks_Salidas[] = {
    LLAMADA(ZENT4_Config_salidas),     LLAMADA(ZENT4_Timer_Salidas),   LLAMADA(ZENT4_Leer_Salidas),
    LLAMADA(ZENT4_Switch_Alarma_1),    LLAMADA(ZENT4_Switch_Alarma_2), LLAMADA(ZENT4_Enviar_SalidasAnalog),
    LLAMADA(ZENT4_Salir_SalidasAnalog)};
// Without desde and with boton MAIN_SALIDAS, this row opens from the main panel instead of the
// configuration menu.
const Fila_Panel Fila_Salidas({.numero = NUMERO_SALIDAS,
                               .nombre = "outputs",
                               .formulario = SALIDAS,
                               .panel = &panel_salidas,
                               .titulo = 99,
                               .etiquetas = Salidas,
                               .boton = MAIN_SALIDAS,
                               .salir = SALIDAS_SALIR,
                               .callbacks = Callbacks_Salidas});

// ZENT4_MAC_DEC and ZENT4_MAC_HEX are the value-change handlers that keep the decimal and
// hexadecimal MAC texts in step.
const Callback_Panel Callbacks_Red[] = {LLAMADA(ZENT4_Config_TCP), LLAMADA(ZENT4_Leer_TCP),
                                        LLAMADA(ZENT4_Envio_TCP),  LLAMADA(ZENT4_MAC_DEC),
                                        LLAMADA(ZENT4_MAC_HEX),    LLAMADA(ZENT4_Salir_TCP)};
// numero 0 and no titulo or etiquetas: the network panel sets its own title and labels when it
// opens; it is reached from the equipment panel's EQUIPO_RED button.
const Fila_Panel Fila_Red({.numero = 0,
                           .nombre = "network",
                           .formulario = RED,
                           .panel = &panel_red,
                           .desde = "equipment",
                           .boton = EQUIPO_RED,
                           .salir = RED_SALIR,
                           .callbacks = Callbacks_Red});

// All nine handlers declared in panels/config/fichero.h: the Save, Compare, Restore and Clone menu
// buttons and the five controls on the file panel itself.
const Callback_Panel Callbacks_Fichero[] = {
    LLAMADA(ZENT4_Guardar_Fichero),       LLAMADA(ZENT4_Comparar_Fichero),
    LLAMADA(ZENT4_Restaurar_Fichero),     LLAMADA(ZENT4_Clonar_Fichero),
    LLAMADA(ZENT4_Fichero_Comparar_Otro), LLAMADA(ZENT4_Fichero_Solo_Diferencias),
    LLAMADA(ZENT4_Fichero_Restaurar),     LLAMADA(ZENT4_Fichero_Clonar),
    LLAMADA(ZENT4_Salir_Fichero)};
// Only the panel, its Exit and its callbacks are given: no numero, titulo, etiquetas, desde or
// boton, and Rotular_Menu_Fichero captions the menu buttons separately.
const Fila_Panel Fila_Fichero({.numero = 0,
                               .nombre = "meter-file",
                               .formulario = FICHERO,
                               .panel = &panel_fichero,
                               .salir = FICHERO_SALIR,
                               .callbacks = Callbacks_Fichero});

} // namespace
