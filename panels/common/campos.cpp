/*
 * Moves the fields of a register block between a raw data buffer and the panel's controls or table
 * cells. Mostrar_Bloque decodes each field into its destination, Recoger_Bloque encodes the
 * controls back over a copy of the read bytes, and Marcar_Bloque_Leido marks editable controls as
 * holding the read value. `destinos` must have at least one entry per field of b.campos, in the
 * same order. The control's kind decides how a value travels: text fields as strings, rings as
 * codes, numeric controls and cells as doubles, other controls as ints.
 */
#include "panels/common/campos.h"

#include <cstring>
#include <string>

#include "panels/common/nombres.h"
#include "platform/ui.h"

namespace {

bool Es_Celda(const Destino_Campo &d)
{
    // The default fila of 0 means a plain control; table cells count rows from 1.
    return d.fila > 0;
}

// Check boxes, switches and selectors hold whole numbers; numeric controls reals.
bool Es_Numerico(int panel, const Destino_Campo &d)
{
    return ui::control_kind(panel, d.control) == ui::KIND_NUMERIC;
}

} // namespace

void Mostrar_Bloque(int panel, const Bloque_Registros &b, const Destino_Campo *destinos,
                    const unsigned char *datos)
{
    for (size_t i = 0; i < b.campos.size(); ++i) {
        const Campo_Registro &c = b.campos[i];
        const Destino_Campo &d = destinos[i];
        // A control of 0 means the field is not shown, so it is skipped here and in the other two
        // functions.
        if (d.control == 0)
            continue;
        if (Es_Texto(c)) {
            std::string t = Leer_Campo_Texto(b, c, datos);
            if (Es_Celda(d))
                ui::set_cell_text(panel, d.control, d.fila, d.columna, t.c_str());
            else
                ui::set_text(panel, d.control, t.c_str());
        } else if (!Es_Celda(d) && ui::control_kind(panel, d.control) == ui::KIND_RING) {
            // A coded setting shown by its name; a code without one shows as "? (9)".
            Mostrar_Codigo(panel, d.control, static_cast<int>(Leer_Campo(b, c, datos)));
        } else {
            // Cells and numeric controls take the double as it is; check boxes, switches and the
            // like get it cut to an int, so 1.0 becomes 1.
            double v = Leer_Campo(b, c, datos);
            if (Es_Celda(d))
                ui::set_cell_double(panel, d.control, d.fila, d.columna, v);
            else if (Es_Numerico(panel, d))
                ui::set_double(panel, d.control, v);
            else
                ui::set_int(panel, d.control, static_cast<int>(v));
        }
    }
    Marcar_Bloque_Leido(panel, b, destinos);
}

void Recoger_Bloque(int panel, const Bloque_Registros &b, const Destino_Campo *destinos,
                    const unsigned char *leido, unsigned char *datos)
{
    // Two bytes per register, so a block of 10 registers copies 20 bytes. This copy must come
    // first, since skipped fields and unedited floats rely on it; memmove also allows `leido` and
    // `datos` to be the same buffer.
    std::memmove(datos, leido, static_cast<size_t>(2 * Registros_Bloque(b)));
    for (size_t i = 0; i < b.campos.size(); ++i) {
        const Campo_Registro &c = b.campos[i];
        const Destino_Campo &d = destinos[i];
        if (d.control == 0)
            continue;
        if (Es_Texto(c)) {
            std::string t;
            if (Es_Celda(d))
                ui::get_cell_text(panel, d.control, d.fila, d.columna, &t);
            else
                ui::get_text(panel, d.control, &t);
            Escribir_Campo_Texto(b, c, t.c_str(), datos);
        } else if (c.formato == FORMATO_FLOAT && !Es_Celda(d) && !ui::edited(panel, d.control)) {
            // A float the user left alone goes back bit for bit, as copied from what was
            // read: the digits a field shows do not hold every single-precision value
            // (1234.5678 shown with three decimals would go back as 1234.568).
            continue;
        } else if (!Es_Celda(d) && ui::control_kind(panel, d.control) == ui::KIND_RING) {
            int codigo = 0;
            ui::get_int(panel, d.control, &codigo);
            Escribir_Campo(b, c, codigo, datos);
        } else {
            double v = 0;
            int entero = 0;
            // When get_int reports a failure, v stays 0 and the field is written as 0.
            if (Es_Celda(d))
                ui::get_cell_double(panel, d.control, d.fila, d.columna, &v);
            else if (Es_Numerico(panel, d))
                ui::get_double(panel, d.control, &v);
            else if (ui::get_int(panel, d.control, &entero) == 0)
                v = entero;
            Escribir_Campo(b, c, v, datos);
        }
    }
}

void Marcar_Bloque_Leido(int panel, const Bloque_Registros &b, const Destino_Campo *destinos)
{
    for (size_t i = 0; i < b.campos.size(); ++i) {
        const Destino_Campo &d = destinos[i];
        if (d.control == 0 || Es_Celda(d))
            continue;
        // Cells are never marked; numeric controls are marked only when the user can edit them,
        // while string, ring, check box and toggle controls are always marked.
        ui::ControlKind k = ui::control_kind(panel, d.control);
        bool editable = k == ui::KIND_STRING || k == ui::KIND_RING || k == ui::KIND_CHECK_BOX ||
                        k == ui::KIND_TOGGLE || (k == ui::KIND_NUMERIC && ui::is_editable(panel, d.control));
        if (editable)
            ui::mark_as_read(panel, d.control);
    }
}
