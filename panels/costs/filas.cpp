// The cost and emission panels: one row each, with its labelling
// (panels/common/descriptor.h).
#include "panels/common/descriptor.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "panels/costs/config_costes.h"
#include "panels/costs/consulta_costes.h"
#include "panels/costs/energia_tiempo.h"

namespace {

// Each entry pairs a control of the costs form with the message entry that labels it. Entry 392
// captions the exit here and on every other panel row in these files, so a change to that text
// reaches all of them.
const Elemento_Etiquetado Etiquetas_Consulta_Costes[] = {
    Texto(COSTES_CABECERA_1, 59), Texto(COSTES_CABECERA_2, 60), Texto(COSTES_TARIFA, 61),
    Texto(COSTES_TOTAL_1, 62),    Texto(COSTES_TOTAL_2, 62),    Rotulo(COSTES_SALIR, 392),
};

// The energy-time panel has eight labels, the most of the cost rows: three energy headings, the
// times heading, the two counter names (407 and 408), and the Reset and exit captions.
const Elemento_Etiquetado Etiquetas_Energia_Tiempo[] = {
    Texto(ENERGIA_TIEMPO_ACTIVA, 64),
    Texto(ENERGIA_TIEMPO_REACTIVA, 65),
    Texto(ENERGIA_TIEMPO_APARENTE, 66),
    Texto(ENERGIA_TIEMPO_TIEMPOS, 67),
    Rotulo(ENERGIA_TIEMPO_RESET, 68),
    Texto(ENERGIA_TIEMPO_NOMBRE_CONTADOR_1, 407),
    Texto(ENERGIA_TIEMPO_NOMBRE_CONTADOR_2, 408),
    Rotulo(ENERGIA_TIEMPO_SALIR, 392),
};

// Laid out like the costs labels, with a Rotulo on EMISIONES_M7 where the costs list has its
// second total.
const Elemento_Etiquetado Etiquetas_Consulta_Emisiones[] = {
    Texto(EMISIONES_CABECERA_1, 70), Texto(EMISIONES_CABECERA_2, 71), Texto(EMISIONES_TARIFA, 72),
    Texto(EMISIONES_TOTAL_1, 73),    Rotulo(EMISIONES_M7, 73),        Rotulo(EMISIONES_SALIR, 392),
};

// Entries 393 and 216 caption Send and Read. The emission parameters use the same two, and 393
// also captions the event-field panel's Send.
const Elemento_Etiquetado Etiquetas_Config_Costes[] = {
    Texto(CONFIG_COSTES_TEXTO_1, 188), Texto(CONFIG_COSTES_TEXTO_2, 189), Texto(CONFIG_COSTES_TEXTO_3, 190),
    Rotulo(CONFIG_COSTES_ENVIAR, 393), Rotulo(CONFIG_COSTES_LEER, 216),   Rotulo(CONFIG_COSTES_SALIR, 392),
};

// Three texts, 192 to 194, then the same Send, Read and exit captions as the cost parameters.
const Elemento_Etiquetado Etiquetas_Config_Emisiones[] = {
    Texto(CONFIG_EMISIONES_TEXTO_1, 192), Texto(CONFIG_EMISIONES_TEXTO_2, 193),
    Texto(CONFIG_EMISIONES_TEXTO_3, 194), Rotulo(CONFIG_EMISIONES_ENVIAR, 393),
    Rotulo(CONFIG_EMISIONES_LEER, 216),   Rotulo(CONFIG_EMISIONES_SALIR, 392),
};

// Opener, timer and exit: the three callbacks of each data-menu query row, in that order.
const Callback_Panel Callbacks_Costes[] = {LLAMADA(ZENT4_Consulta_Costes),
                                           LLAMADA(ZENT4_Timer_Consulta_Costes),
                                           LLAMADA(ZENT4_Salir_Consulta_Costes)};
// .panel points at the variable that holds the open panel's handle. .desde names the row whose
// panel holds .boton, the button that opens this one, and .salir is the exit control. Each
// callback listed here is also registered by Registrar_Costes in registro.cpp.
const Fila_Panel Fila_Costes({.numero = NUMERO_COSTES,
                              .nombre = "costs",
                              .formulario = COSTES,
                              .panel = &panel_costes,
                              .titulo = 58,
                              .etiquetas = Etiquetas_Consulta_Costes,
                              .desde = "data-menu",
                              .boton = MENU_DATOS_COSTES,
                              .salir = COSTES_SALIR,
                              .callbacks = Callbacks_Costes});

// The same opener, timer and exit shape, and energia_tiempo.h declares all three.
const Callback_Panel Callbacks_Energia_Tiempo[] = {LLAMADA(ZENT4_Leer_Energias_Tiempo),
                                                   LLAMADA(ZENT4_Timer_Consulta_EnergiaTiempo),
                                                   LLAMADA(ZENT4_Salir_Energia_Tiempo)};
// Opened from the data menu through MENU_DATOS_ENERGIA_TIEMPO, like the other two query rows.
const Fila_Panel Fila_Energia_Tiempo({.numero = NUMERO_ENERGIA_TIEMPO,
                                      .nombre = "energy-time",
                                      .formulario = ENERGIA_TIEMPO,
                                      .panel = &panel_energia_tiempo,
                                      .titulo = 63,
                                      .etiquetas = Etiquetas_Energia_Tiempo,
                                      .desde = "data-menu",
                                      .boton = MENU_DATOS_ENERGIA_TIEMPO,
                                      .salir = ENERGIA_TIEMPO_SALIR,
                                      .callbacks = Callbacks_Energia_Tiempo});

// Emission queries follow the same three-callback shape as costs.
const Callback_Panel Callbacks_Emisiones[] = {LLAMADA(ZENT4_Consulta_Emisiones),
                                              LLAMADA(ZENT4_Timer_Consulta_Emisiones),
                                              LLAMADA(ZENT4_Salir_Consulta_Emisiones)};
// Title 69 sits just before its labels 70 to 73, as 58 does before the costs labels and 63 before
// the energy-time ones.
const Fila_Panel Fila_Emisiones({.numero = NUMERO_EMISIONES,
                                 .nombre = "emissions",
                                 .formulario = EMISIONES,
                                 .panel = &panel_emisiones,
                                 .titulo = 69,
                                 .etiquetas = Etiquetas_Consulta_Emisiones,
                                 .desde = "data-menu",
                                 .boton = MENU_DATOS_EMISIONES,
                                 .salir = EMISIONES_SALIR,
                                 .callbacks = Callbacks_Emisiones});

// Four callbacks where the query rows have three: opener, Send, re-read and exit, with no timer
// among them.
const Callback_Panel Callbacks_Config_Costes[] = {
    LLAMADA(ZENT4_Conf_Costes), LLAMADA(ZENT4_Enviar_Config_Costes), LLAMADA(ZENT4_Releer_Config_Costes),
    LLAMADA(ZENT4_Salir_ConfCostes)};
// These two parameter rows open from the tariffs row's TARIFAS_ buttons rather than from the data
// menu. Title 187 precedes its texts 188 to 190.
const Fila_Panel Fila_Config_Costes({.numero = NUMERO_CONFIG_COSTES,
                                     .nombre = "cost-parameters",
                                     .formulario = CONFIG_COSTES,
                                     .panel = &panel_config_costes,
                                     .titulo = 187,
                                     .etiquetas = Etiquetas_Config_Costes,
                                     .desde = "tariffs",
                                     .boton = TARIFAS_COSTES,
                                     .salir = CONFIG_COSTES_SALIR,
                                     .callbacks = Callbacks_Config_Costes});

// Same four-callback shape as the cost parameters, in the same order.
const Callback_Panel Callbacks_Config_Emisiones[] = {
    LLAMADA(ZENT4_Conf_Emisiones), LLAMADA(ZENT4_Enviar_Config_Emisiones),
    LLAMADA(ZENT4_Releer_Config_Emisiones), LLAMADA(ZENT4_Salir_ConfEmisiones)};
// Title 191 and texts 192 to 194: the emission parameters follow the cost parameters' entries one
// for one.
const Fila_Panel Fila_Config_Emisiones({.numero = NUMERO_CONFIG_EMISIONES,
                                        .nombre = "emission-parameters",
                                        .formulario = CONFIG_EMISIONES,
                                        .panel = &panel_config_emisiones,
                                        .titulo = 191,
                                        .etiquetas = Etiquetas_Config_Emisiones,
                                        .desde = "tariffs",
                                        .boton = TARIFAS_EMISIONES,
                                        .salir = CONFIG_EMISIONES_SALIR,
                                        .callbacks = Callbacks_Config_Emisiones});

} // namespace
