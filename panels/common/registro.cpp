#include "panels/common/registro.h"

#include <vector>

namespace {

std::vector<Restriccion_Modelo> &Tabla()
{
    static std::vector<Restriccion_Modelo> t;
    return t;
}

} // namespace

void Restringir_Modelo_Simple(int *panel, int control, int motivo)
{
    for (const Restriccion_Modelo &r : Tabla())
        if (r.panel == panel && r.control == control)
            return;
    Tabla().push_back({panel, control, motivo});
}

const std::vector<Restriccion_Modelo> &Restricciones_Modelo_Simple()
{
    return Tabla();
}
