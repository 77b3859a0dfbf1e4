// Labelling of the event-log panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

const Etiquetado_Panel Filas[] = {
    {14, &panel_registrador, 111, {}},
    {15, &panel_campos_eventos, 121, {}},
};

} // namespace

const std::span<const Etiquetado_Panel> Etiquetado_Registrador = Filas;
