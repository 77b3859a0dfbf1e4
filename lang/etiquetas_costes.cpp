// Labelling of the cost and emission panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

const Elemento_Etiquetado Etiquetas_Config_Costes[] = {
    Texto(CONFIG_COSTES_TEXTO_1, 188),
    Texto(CONFIG_COSTES_TEXTO_2, 189),
    Texto(CONFIG_COSTES_TEXTO_3, 190),
};

const Elemento_Etiquetado Etiquetas_Config_Emisiones[] = {
    Texto(CONFIG_EMISIONES_TEXTO_1, 192),
    Texto(CONFIG_EMISIONES_TEXTO_2, 193),
    Texto(CONFIG_EMISIONES_TEXTO_3, 194),
};

const Etiquetado_Panel Filas[] = {
    {7, &panel_costes, 58, {}},
    {8, &panel_energia_tiempo, 63, {}},
    {9, &panel_emisiones, 69, {}},
    {20, &panel_config_costes, 187, Etiquetas_Config_Costes},
    {21, &panel_config_emisiones, 191, Etiquetas_Config_Emisiones},
};

} // namespace

const std::span<const Etiquetado_Panel> Etiquetado_Costes = Filas;
