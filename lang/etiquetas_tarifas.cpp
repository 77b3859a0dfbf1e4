// Labelling of the tariff panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

// No elements: opening these four panels sets only the title, then refits the panel.
const Etiquetado_Panel Filas[] = {
    {16, &panel_tarifas, 139, {}},
    {17, &panel_perfiles, 155, {}},
    {18, &panel_festivos, 170, {}},
    {19, &panel_periodos, 178, {}},
};

} // namespace

const std::span<const Etiquetado_Panel> Etiquetado_Tarifas = Filas;
