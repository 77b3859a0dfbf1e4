// Labelling of the cost and emission panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

// Both total captions show entry 62.
const Elemento_Etiquetado Etiquetas_Consulta_Costes[] = {
    Texto(COSTES_CABECERA_1, 59), Texto(COSTES_CABECERA_2, 60), Texto(COSTES_TARIFA, 61),
    Texto(COSTES_TOTAL_1, 62),    Texto(COSTES_TOTAL_2, 62),    Rotulo(COSTES_SALIR, 392),
};

// ENERGIA_TIEMPO_RESET and the quit control take captions; the others take displayed text.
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

// Entry 73 is set twice: as the text of EMISIONES_TOTAL_1 and as the caption of EMISIONES_M7.
const Elemento_Etiquetado Etiquetas_Consulta_Emisiones[] = {
    Texto(EMISIONES_CABECERA_1, 70), Texto(EMISIONES_CABECERA_2, 71), Texto(EMISIONES_TARIFA, 72),
    Texto(EMISIONES_TOTAL_1, 73),    Rotulo(EMISIONES_M7, 73),        Rotulo(EMISIONES_SALIR, 392),
};

// Send, read and quit use entries 393, 216 and 392, as the configuration panels' buttons do.
const Elemento_Etiquetado Etiquetas_Config_Costes[] = {
    Texto(CONFIG_COSTES_TEXTO_1, 188), Texto(CONFIG_COSTES_TEXTO_2, 189), Texto(CONFIG_COSTES_TEXTO_3, 190),
    Rotulo(CONFIG_COSTES_ENVIAR, 393), Rotulo(CONFIG_COSTES_LEER, 216),   Rotulo(CONFIG_COSTES_SALIR, 392),
};

const Elemento_Etiquetado Etiquetas_Config_Emisiones[] = {
    Texto(CONFIG_EMISIONES_TEXTO_1, 192), Texto(CONFIG_EMISIONES_TEXTO_2, 193),
    Texto(CONFIG_EMISIONES_TEXTO_3, 194), Rotulo(CONFIG_EMISIONES_ENVIAR, 393),
    Rotulo(CONFIG_EMISIONES_LEER, 216),   Rotulo(CONFIG_EMISIONES_SALIR, 392),
};

// 20 and 21 are NUMERO_CONFIG_COSTES and NUMERO_CONFIG_EMISIONES. Buscar takes the first row noted
// under a number, so a repeated number would leave the later row unused.
const Etiquetado_Panel Filas[] = {
    {NUMERO_COSTES, &panel_costes, 58, Etiquetas_Consulta_Costes},
    {NUMERO_ENERGIA_TIEMPO, &panel_energia_tiempo, 63, Etiquetas_Energia_Tiempo},
    {NUMERO_EMISIONES, &panel_emisiones, 69, Etiquetas_Consulta_Emisiones},
    {20, &panel_config_costes, 187, Etiquetas_Config_Costes},
    {21, &panel_config_emisiones, 191, Etiquetas_Config_Emisiones},
};

} // namespace

// The span points at an array of static storage, so it stays valid for the whole program.
const std::span<const Etiquetado_Panel> Etiquetado_Costes = Filas;
