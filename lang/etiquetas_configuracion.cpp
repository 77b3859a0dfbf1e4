// Labelling of the configuration panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

// Each element array is set in order, after the panel's title, and every array in these files sets
// entry 392 on its own quit control, so one text serves them all.
const Elemento_Etiquetado Menu_Config[] = {
    Rotulo(MENU_CONFIG_EQUIPO, 75),
    Rotulo(MENU_CONFIG_DISPLAY, 76),
    Rotulo(MENU_CONFIG_SALIR, 392),
};

// Texto sets a text control's displayed text and Rotulo a caption. List items must rise in index
// within each list: on an empty EQUIPO_AJUSTE_N, index 0 meets a count of 0 and is added with
// value 0, then index 1 meets 1 and is added with value 1; a higher index first would take place
// 0, and a later index 0 would overwrite it.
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

// Laid out three to a line, but set one after another, left to right and top to bottom.
const Elemento_Etiquetado Display[] = {
    Rotulo(DISPLAY_BYTE_A, 95),  Rotulo(DISPLAY_RETRO, 96),   Rotulo(DISPLAY_TIEMPO_RETRO, 97),
    Rotulo(DISPLAY_BYTE_D, 98),  Rotulo(DISPLAY_BYTE_B, 431), Rotulo(DISPLAY_ACTUALIZAR, 394),
    Rotulo(DISPLAY_ENVIAR, 393), Rotulo(DISPLAY_SALIR, 392),
};

// The two outputs share entries 101 to 109 control by control, so both columns read alike; each
// function list gets items 0 to 3 in rising order.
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

// 10 to 13 are NUMERO_MENU_CONFIG, NUMERO_EQUIPO, NUMERO_PANTALLA and NUMERO_SALIDAS. Each row
// holds the handle variable's address, so the handle is compared as it stands when the panel
// opens.
const Etiquetado_Panel Filas[] = {
    {10, &panel_menu_config, 74, Menu_Config},
    {11, &panel_equipo, 77, Equipo},
    {12, &panel_equipo, 94, Display},
    {13, &panel_salidas, 99, Salidas},
};

} // namespace

// The array lives for the whole program, so rows copied from this span keep valid element spans.
const std::span<const Etiquetado_Panel> Etiquetado_Configuracion = Filas;
