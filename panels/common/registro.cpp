/*
 * Collects the controls that plain models lose and dims them on request. Registrations accumulate
 * in one shared list, which Restricciones_Modelo reads back in order.
 */
#include "panels/common/registro.h"

#include "lang/mensajes.h"
#include "link/identificacion.h"
#include "platform/ui.h"

#include <cstring>
#include <vector>

namespace {

// A function-local static is built on its first call, so a registration made at any time finds the
// list.
std::vector<Restriccion_Modelo> &Tabla()
{
    static std::vector<Restriccion_Modelo> t;
    return t;
}

} // namespace

void Restringir_Modelo_Simple(int *panel, int control, int motivo)
{
    // A repeated panel and control pair is ignored, and the first reason is kept.
    for (const Restriccion_Modelo &r : Tabla())
        if (r.panel == panel && r.control == control)
            return;
    Tabla().push_back({panel, control, motivo});
}

const std::vector<Restriccion_Modelo> &Restricciones_Modelo_Simple()
{
    return Tabla();
}

void Restricciones_Modelo()
{
    if (std::strcmp(Nombre_Equipo, "ZENT4-TCP") != 0 && std::strcmp(Nombre_Equipo, "ZENT4") != 0)
        return;
    // Each panel folder adds the controls of its panels (panels/common/registro.h).
    for (const Restriccion_Modelo &r : Restricciones_Modelo_Simple())
        if (*r.panel > 0 && ui::panel_exists(*r.panel)) {
            ui::set_dimmed(*r.panel, r.control, true);
            if (r.motivo)
                ui::set_tooltip(*r.panel, r.control, Mensaje(r.motivo));
        }
}
