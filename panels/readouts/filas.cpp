// The data-consultation menu and the readout panels: one row each, with its labelling
// (panels/common/descriptor.h).
#include "panels/common/descriptor.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "panels/readouts/armonicos.h"
#include "panels/readouts/cableado.h"
#include "panels/readouts/demanda.h"
#include "panels/readouts/energias.h"
#include "panels/readouts/maximos.h"
#include "panels/readouts/medidas.h"
#include "panels/readouts/menu_datos.h"

namespace {

// Each panel's title number comes just before its label numbers: menu 12 then 13–20, measurements
// 21 then 22–25, on to harmonics 55 then 56–57. Every exit control in these tables uses 392.
const Elemento_Etiquetado Etiquetas_Menu_Datos[] = {
    Rotulo(MENU_DATOS_MEDIDAS, 13),        Rotulo(MENU_DATOS_ENERGIAS, 14),  Rotulo(MENU_DATOS_MAXIMOS, 15),
    Rotulo(MENU_DATOS_DEMANDA, 16),        Rotulo(MENU_DATOS_ARMONICOS, 17), Rotulo(MENU_DATOS_COSTES, 18),
    Rotulo(MENU_DATOS_ENERGIA_TIEMPO, 19), Rotulo(MENU_DATOS_EMISIONES, 20), Rotulo(MENU_DATOS_SALIR, 392),
};

// Only the four group captions and the exit control are labelled; none of the value displays
// appear in this table.
const Elemento_Etiquetado Etiquetas_Medidas[] = {
    Rotulo(MEDIDAS_TENSIONES, 22), Rotulo(MEDIDAS_CORRIENTES, 23), Rotulo(MEDIDAS_MEDIAS, 24),
    Rotulo(MEDIDAS_POTENCIAS, 25), Rotulo(MEDIDAS_SALIR, 392),
};

// All five tariff controls share text 27. The four kinds take 28–31, and their total and previous
// captions alternate over 33–40. Every reset control in these tables uses 395.
const Elemento_Etiquetado Etiquetas_Energias[] = {
    Texto(ENERGIAS_TARIFA_0, 27),        Texto(ENERGIAS_TARIFA_1, 27),
    Texto(ENERGIAS_TARIFA_2, 27),        Texto(ENERGIAS_TARIFA_3, 27),
    Texto(ENERGIAS_TARIFA_4, 27),        Texto(ENERGIAS_CLASE_1, 28),
    Texto(ENERGIAS_CLASE_2, 29),         Texto(ENERGIAS_CLASE_3, 30),
    Texto(ENERGIAS_CLASE_4, 31),         Texto(ENERGIAS_POR_TARIFA, 32),
    Texto(ENERGIAS_CAPTION_TOTAL_1, 33), Texto(ENERGIAS_CAPTION_ANTERIOR_1, 34),
    Texto(ENERGIAS_CAPTION_TOTAL_2, 35), Texto(ENERGIAS_CAPTION_ANTERIOR_2, 36),
    Texto(ENERGIAS_CAPTION_TOTAL_3, 37), Texto(ENERGIAS_CAPTION_ANTERIOR_3, 38),
    Texto(ENERGIAS_CAPTION_TOTAL_4, 39), Texto(ENERGIAS_CAPTION_ANTERIOR_4, 40),
    Rotulo(ENERGIAS_RESET, 395),         Rotulo(ENERGIAS_SALIR, 392),
};

const Elemento_Etiquetado Etiquetas_Demanda[] = {
    Texto(DEMANDA_ACTUAL, 42),    Texto(DEMANDA_MAXIMA, 43),     Texto(DEMANDA_ANTERIOR, 44),
    Texto(DEMANDA_POTENCIAS, 45), Texto(DEMANDA_CORRIENTES, 46), Rotulo(DEMANDA_RESET, 395),
    Rotulo(DEMANDA_SALIR, 392),
};

const Elemento_Etiquetado Etiquetas_Maximos[] = {
    Cabecera(MAXIMOS_TABLA, 1, 48), Cabecera(MAXIMOS_TABLA, 2, 49), Cabecera(MAXIMOS_TABLA, 3, 50),
    Cabecera(MAXIMOS_TABLA, 4, 51), Fila(MAXIMOS_TABLA, 25, 52),    Fila(MAXIMOS_TABLA, 26, 53),
    Fila(MAXIMOS_TABLA, 27, 54),    Rotulo(MAXIMOS_RESET, 395),     Rotulo(MAXIMOS_SALIR, 392),
};

// The harmonics panel has no reset, so this table has no 395 entry.
const Elemento_Etiquetado Etiquetas_Armonicos[] = {
    Texto(ARMONICOS_RESUMEN, 56),
    Rotulo(ARMONICOS_TABLA, 57),
    Rotulo(ARMONICOS_SALIR, 392),
};

// These are the menu's own handlers; each item's open handler is listed in the callbacks of the
// row that names that item as .boton.
const Callback_Panel Callbacks_Menu_Datos[] = {LLAMADA(ZENT4_MenuConsultaDatos),
                                               LLAMADA(ZENT4_Salir_MenuDatos)};
// Registrar_Lecturas sets the same restriction through Restringir_Modelo_Simple; both must name
// the same control and text.
const Restriccion_Modelo Restricciones_Menu_Datos[] = {
    {&panel_menu_datos, MENU_DATOS_EMISIONES, TEXTO_SIN_EMISIONES}};
// This row has no .desde and its button is MAIN_CONSULTA. Its .nombre "data-menu" is the .desde of
// every other row here.
const Fila_Panel Fila_Menu_Datos({.numero = NUMERO_MENU_DATOS,
                                  .nombre = "data-menu",
                                  .formulario = MENU_DATOS,
                                  .panel = &panel_menu_datos,
                                  .titulo = 12,
                                  .etiquetas = Etiquetas_Menu_Datos,
                                  .boton = MAIN_CONSULTA,
                                  .salir = MENU_DATOS_SALIR,
                                  .callbacks = Callbacks_Menu_Datos,
                                  .restricciones = Restricciones_Menu_Datos});

// Open, tick and exit handlers only; the measurements panel has no reset.
const Callback_Panel Callbacks_Medidas[] = {LLAMADA(ZENT4_Toma_Datos), LLAMADA(ZENT4_Timer_Medidas),
                                            LLAMADA(ZENT4_Salir_Medidas)};
// .numero matches the NUMERO_MEDIDAS that ZENT4_Toma_Datos passes to CargaTextosIdiomas, and
// .panel is the global that ZENT4_Toma_Datos opens.
const Fila_Panel Fila_Medidas({.numero = NUMERO_MEDIDAS,
                               .nombre = "measurements",
                               .formulario = MEDIDAS,
                               .panel = &panel_medidas,
                               .titulo = 21,
                               .etiquetas = Etiquetas_Medidas,
                               .desde = "data-menu",
                               .boton = MENU_DATOS_MEDIDAS,
                               .salir = MEDIDAS_SALIR,
                               .callbacks = Callbacks_Medidas});

// The order open, tick, reset, exit recurs in the demand and max/min lists. Energies has two
// resets, and both are destructive.
const Callback_Panel Callbacks_Energias[] = {
    LLAMADA(ZENT4_Leer_Energias_Tarifas), LLAMADA(ZENT4_Timer_Energia_Tarifa),
    LLAMADA_DESTRUCTIVA(ZENT4_Reset_Energias_Tarifas), LLAMADA_DESTRUCTIVA(ZENT4_Reset_Energias),
    LLAMADA(ZENT4_Salir_Energias)};
// .titulo 26 comes just before label texts 27–40. .numero is the NUMERO_ENERGIAS that the open
// handler loads its texts with.
const Fila_Panel Fila_Energias({.numero = NUMERO_ENERGIAS,
                                .nombre = "energies",
                                .formulario = ENERGIAS,
                                .panel = &panel_energias,
                                .titulo = 26,
                                .etiquetas = Etiquetas_Energias,
                                .desde = "data-menu",
                                .boton = MENU_DATOS_ENERGIAS,
                                .salir = ENERGIAS_SALIR,
                                .callbacks = Callbacks_Energias});

// ZENT4_Reset_Demanda is the only destructive entry of the four, as in registro.cpp.
const Callback_Panel Callbacks_Demanda[] = {LLAMADA(ZENT4_Demanda), LLAMADA(ZENT4_Timer_Demanda),
                                            LLAMADA_DESTRUCTIVA(ZENT4_Reset_Demanda),
                                            LLAMADA(ZENT4_Salida_Demanda)};
// Reached from the menu's MENU_DATOS_DEMANDA item, with title 41 and labels 42–46.
const Fila_Panel Fila_Demanda({.numero = NUMERO_DEMANDA,
                               .nombre = "demand",
                               .formulario = DEMANDA,
                               .panel = &panel_demanda,
                               .titulo = 41,
                               .etiquetas = Etiquetas_Demanda,
                               .desde = "data-menu",
                               .boton = MENU_DATOS_DEMANDA,
                               .salir = DEMANDA_SALIR,
                               .callbacks = Callbacks_Demanda});

// Only ZENT4_Reset_MaxMin is destructive; it clears through Borrar_Contadores with
// BORRAR_MAXIMOS_MINIMOS.
const Callback_Panel Callbacks_Maximos[] = {LLAMADA(ZENT4_Maximos_Minimos), LLAMADA(ZENT4_Timer_MaxMin),
                                            LLAMADA_DESTRUCTIVA(ZENT4_Reset_MaxMin),
                                            LLAMADA(ZENT4_Salida_MaxMin)};
// NUMERO_MAXIMOS is what ZENT4_Maximos_Minimos loads texts with, and panel_maximos is what its
// exit handler closes back to the data menu.
const Fila_Panel Fila_Maximos({.numero = NUMERO_MAXIMOS,
                               .nombre = "maximums-minimums",
                               .formulario = MAXIMOS,
                               .panel = &panel_maximos,
                               .titulo = 47,
                               .etiquetas = Etiquetas_Maximos,
                               .desde = "data-menu",
                               .boton = MENU_DATOS_MAXIMOS,
                               .salir = MAXIMOS_SALIR,
                               .callbacks = Callbacks_Maximos});

// Open, tick and exit only, as for measurements.
const Callback_Panel Callbacks_Armonicos[] = {LLAMADA(ZENT4_Armonicos), LLAMADA(ZENT4_Timer_Armonicos),
                                              LLAMADA(ZENT4_Salir_Armonicos)};
// Like every readout row, .desde names the data menu and .boton names its item there.
const Fila_Panel Fila_Armonicos({.numero = NUMERO_ARMONICOS,
                                 .nombre = "harmonics",
                                 .formulario = ARMONICOS,
                                 .panel = &panel_armonicos,
                                 .titulo = 55,
                                 .etiquetas = Etiquetas_Armonicos,
                                 .desde = "data-menu",
                                 .boton = MENU_DATOS_ARMONICOS,
                                 .salir = ARMONICOS_SALIR,
                                 .callbacks = Callbacks_Armonicos});

} // namespace
