/*
 * Derives, once, the chain of button presses that opens each function panel, and walks it.
 * Caminos_Paneles follows each descriptor row's desde link back to the main panel, and Paso_Hacia
 * turns each row into a step. Buscar_Camino finds a way by number or name, and Nombre_Paso finds
 * one by its last step. Recorrer_Camino presses the buttons in order, and Volver_Camino presses
 * the exit buttons in reverse.
 */
#include "app/caminos.h"

#include <cstdlib>

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "panels/common/descriptor.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace {

// The step that opens the panel of row `d`.
Paso_Camino Paso_Hacia(const Descriptor_Panel &d)
{
    // A row without desde, or one whose desde names no row, is opened from the main panel.
    const Descriptor_Panel *desde = d.desde ? Buscar_Descriptor(d.desde) : nullptr;
    // Steps hold pointers to handle variables, not handles, so each handle is read when it is
    // walked, after the earlier steps have opened it.
    return {desde ? desde->panel : &panel_principal, d.boton, d.panel, d.salir};
}

} // namespace

const std::vector<Camino_Panel> &Caminos_Paneles()
{
    // Each row with a button of its own has a way: the steps of the rows it is opened
    // from, from the main panel on, then its own.
    static const std::vector<Camino_Panel> caminos = [] {
        // The lambda runs on the first call only; later calls return the same vector.
        std::vector<Camino_Panel> todos;
        for (const Descriptor_Panel *d : Descriptores_Paneles()) {
            // Rows without a button of their own get no way, so Buscar_Camino never finds them.
            if (d->boton == 0)
                continue;
            std::vector<Paso_Camino> pasos;
            for (const Descriptor_Panel *p = d; p; p = p->desde ? Buscar_Descriptor(p->desde) : nullptr) {
                // Each step is inserted at the front, so a panel C opened from B, which is opened
                // from main, gives [main→B, B→C].
                pasos.insert(pasos.begin(), Paso_Hacia(*p));
                if (pasos.size() > 8) // a row that names itself on its way: no way
                    break;
            }
            todos.push_back({d->numero, d->nombre, pasos});
        }
        return todos;
    }();
    return caminos;
}

const char *Nombre_Paso(const Paso_Camino &paso)
{
    for (const Camino_Panel &c : Caminos_Paneles()) {
        // Each way holds at least its own row's step, so back() has an element.
        const Paso_Camino &ultimo = c.pasos.back();
        if (ultimo.desde == paso.desde && ultimo.boton == paso.boton && ultimo.abre == paso.abre)
            return c.nombre;
    }
    return nullptr;
}

const Camino_Panel *Buscar_Camino(const std::string &nombre)
{
    char *fin = nullptr;
    long numero = std::strtol(nombre.c_str(), &fin, 10);
    // Only a fully parsed string is a number: "7" is a number but "7a" is a name, and the empty
    // string is not a number. The numero > 0 test keeps "0" from matching panels without a number.
    bool es_numero = !nombre.empty() && *fin == '\0';
    for (const Camino_Panel &c : Caminos_Paneles())
        if ((es_numero && c.numero == numero && numero > 0) || nombre == c.nombre)
            return &c;
    return nullptr;
}

int Recorrer_Camino(const Camino_Panel &c, double pausa, std::string *motivo)
{
    for (const Paso_Camino &p : c.pasos) {
        if (*p.desde <= 0 || !ui::panel_exists(*p.desde)) {
            *motivo = "a panel on the way did not open";
            return -1;
        }
        if (ui::dimmed(*p.desde, p.boton) || !ui::visible(*p.desde, p.boton)) {
            *motivo = "the button \"" + ui::label(*p.desde, p.boton) + "\" (" +
                      ui::control_name(*p.desde, p.boton) + ") is " +
                      (ui::dimmed(*p.desde, p.boton) ? "dimmed" : "hidden") + " for this meter";
            return -2;
        }
        // The delay lets the opened panel set its handle variable before the next step reads it.
        ui::user_commit(*p.desde, p.boton);
        platform::delay(pausa);
    }
    const Paso_Camino &ultimo = c.pasos.back();
    // The last button may be pressed without its panel opening, so the final handle is checked
    // separately.
    if (*ultimo.abre <= 0 || !ui::panel_exists(*ultimo.abre)) {
        *motivo = "the panel did not open";
        return -1;
    }
    return 0;
}

void Volver_Camino(const Camino_Panel &c, double pausa)
{
    for (auto p = c.pasos.rbegin(); p != c.pasos.rend(); ++p) {
        // Steps whose panel is not open are skipped rather than pressed.
        if (*p->abre > 0 && ui::panel_exists(*p->abre)) {
            ui::user_commit(*p->abre, p->salir);
            platform::delay(pausa);
        }
    }
}
