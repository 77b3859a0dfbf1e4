// Labelling of the data-consultation menu and the readout panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

// Entries 13 to 20 follow the menu order, then the shared quit entry comes last.
const Elemento_Etiquetado Etiquetas_Menu_Datos[] = {
    Rotulo(MENU_DATOS_MEDIDAS, 13),        Rotulo(MENU_DATOS_ENERGIAS, 14),  Rotulo(MENU_DATOS_MAXIMOS, 15),
    Rotulo(MENU_DATOS_DEMANDA, 16),        Rotulo(MENU_DATOS_ARMONICOS, 17), Rotulo(MENU_DATOS_COSTES, 18),
    Rotulo(MENU_DATOS_ENERGIA_TIEMPO, 19), Rotulo(MENU_DATOS_EMISIONES, 20), Rotulo(MENU_DATOS_SALIR, 392),
};

// Captions only: each element here sets a control's caption.
const Elemento_Etiquetado Etiquetas_Medidas[] = {
    Rotulo(MEDIDAS_TENSIONES, 22), Rotulo(MEDIDAS_CORRIENTES, 23), Rotulo(MEDIDAS_MEDIAS, 24),
    Rotulo(MEDIDAS_POTENCIAS, 25), Rotulo(MEDIDAS_SALIR, 392),
};

// The five tariff text controls all show entry 27, and each of the four classes has a total and a
// previous-period text, entries 33 to 40.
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

// Reset uses entry 395, as on the energies, maximums and event-log panels.
const Elemento_Etiquetado Etiquetas_Demanda[] = {
    Texto(DEMANDA_ACTUAL, 42),    Texto(DEMANDA_MAXIMA, 43),     Texto(DEMANDA_ANTERIOR, 44),
    Texto(DEMANDA_POTENCIAS, 45), Texto(DEMANDA_CORRIENTES, 46), Rotulo(DEMANDA_RESET, 395),
    Rotulo(DEMANDA_SALIR, 392),
};

// Headers and row labels count from 1: this sets columns 1 to 4 and only rows 25 to 27 of
// MAXIMOS_TABLA, so every other row keeps the label the form gives it.
const Elemento_Etiquetado Etiquetas_Maximos[] = {
    Cabecera(MAXIMOS_TABLA, 1, 48), Cabecera(MAXIMOS_TABLA, 2, 49), Cabecera(MAXIMOS_TABLA, 3, 50),
    Cabecera(MAXIMOS_TABLA, 4, 51), Fila(MAXIMOS_TABLA, 25, 52),    Fila(MAXIMOS_TABLA, 26, 53),
    Fila(MAXIMOS_TABLA, 27, 54),    Rotulo(MAXIMOS_RESET, 395),     Rotulo(MAXIMOS_SALIR, 392),
};

// ARMONICOS_TABLA gets a caption here, not any cell text.
const Elemento_Etiquetado Etiquetas_Armonicos[] = {
    Texto(ARMONICOS_RESUMEN, 56),
    Rotulo(ARMONICOS_TABLA, 57),
    Rotulo(ARMONICOS_SALIR, 392),
};

// Each row is numbered with a Numero_Panel name, NUMERO_MENU_DATOS to NUMERO_ARMONICOS, which are
// 1 to 6.
const Etiquetado_Panel Filas[] = {
    {NUMERO_MENU_DATOS, &panel_menu_datos, 12, Etiquetas_Menu_Datos},
    {NUMERO_MEDIDAS, &panel_medidas, 21, Etiquetas_Medidas},
    {NUMERO_ENERGIAS, &panel_energias, 26, Etiquetas_Energias},
    {NUMERO_DEMANDA, &panel_demanda, 41, Etiquetas_Demanda},
    {NUMERO_MAXIMOS, &panel_maximos, 47, Etiquetas_Maximos},
    {NUMERO_ARMONICOS, &panel_armonicos, 55, Etiquetas_Armonicos},
};

} // namespace

// The span refers to the array for the whole program, so the rows handed on from it stay valid.
const std::span<const Etiquetado_Panel> Etiquetado_Lecturas = Filas;
