// Labelling of the cost and emission panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

const Etiquetado_Panel Filas[] = {
    {7, &panel_costes, 58, {}},
    {8, &panel_energia_tiempo, 63, {}},
    {9, &panel_emisiones, 69, {}},
    {20, &panel_config_costes, 187, {}},
    {21, &panel_config_emisiones, 191, {}},
};

} // namespace

const std::span<const Etiquetado_Panel> Etiquetado_Costes = Filas;
