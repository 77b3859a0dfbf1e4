// Labelling of the configuration panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

const Etiquetado_Panel Filas[] = {
    {10, &panel_menu_config, 74, {}},
    {11, &panel_equipo, 77, {}},
    {12, &panel_equipo, 94, {}},
    {13, &panel_salidas, 99, {}},
};

} // namespace

const std::span<const Etiquetado_Panel> Etiquetado_Configuracion = Filas;
