/*
 * Keeps the panel rows in one list that the static Fila_Panel objects fill as the program starts.
 * It finds rows by name, lists them by their way from the main panel, and registers each row's
 * callbacks and plain-model restrictions.
 */
#include "panels/common/descriptor.h"

#include "ZENT4_uir.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>

namespace {

std::deque<Descriptor_Panel> &Filas()
{
    // A function-local static exists before the first Fila_Panel of any file needs it, whatever
    // order static objects are built in. A deque never moves elements on push_back, so returned
    // pointers stay valid.
    static std::deque<Descriptor_Panel> filas;
    return filas;
}

// The main panel's function buttons, in the order the ways are listed.
int Orden_Boton_Principal(const Descriptor_Panel &d)
{
    // Follows `desde` back to the row opened from the main panel, at most 16 steps so rows naming
    // each other cannot loop. A name with no row makes p null, which gives index 5, like a button
    // not in the list.
    const Descriptor_Panel *p = &d;
    for (int pasos = 0; p && p->desde && pasos < 16; ++pasos)
        p = Buscar_Descriptor(p->desde);
    const int botones[] = {MAIN_CONSULTA, MAIN_REGISTRADOR, MAIN_CONFIGURACION, MAIN_SALIDAS, MAIN_TARIFAS};
    for (int k = 0; k < 5; ++k)
        if (p && p->boton == botones[k])
            return k;
    return 5;
}

} // namespace

Fila_Panel::Fila_Panel(const Descriptor_Panel &d)
{
    Filas().push_back(d);
    if (d.numero > 0)
        Anotar_Etiquetado({d.numero, d.panel, d.titulo, d.etiquetas});
}

std::vector<const Descriptor_Panel *> Descriptores_Paneles()
{
    std::vector<const Descriptor_Panel *> todas;
    for (const Descriptor_Panel &d : Filas())
        todas.push_back(&d);
    auto clave = [](const Descriptor_Panel *d) {
        // For example, a row reached from MAIN_SALIDAS with number 7 sorts as (3, 7), and an
        // unnumbered one as (3, 1000). stable_sort keeps rows with equal keys in the order they
        // were noted.
        return std::pair{Orden_Boton_Principal(*d), d->numero > 0 ? d->numero : 1000};
    };
    std::stable_sort(todas.begin(), todas.end(), [&](const Descriptor_Panel *a, const Descriptor_Panel *b) {
        return clave(a) < clave(b);
    });
    return todas;
}

const Descriptor_Panel *Buscar_Descriptor(const char *nombre)
{
    for (const Descriptor_Panel &d : Filas())
        if (nombre && std::strcmp(d.nombre, nombre) == 0)
            return &d;
    return nullptr;
}

void Registrar_Paneles()
{
    for (const Descriptor_Panel *d : Descriptores_Paneles()) {
        for (const Callback_Panel &c : d->callbacks) {
            if (c.destructivo)
                ui::register_destructive_callback(c.nombre, c.funcion);
            else
                ui::register_callback(c.nombre, c.funcion);
        }
        for (const Restriccion_Modelo &r : d->restricciones)
            Restringir_Modelo_Simple(r.panel, r.control, r.motivo);
    }
}
