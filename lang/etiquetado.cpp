// Panel labelling. Each panel number has the handle variable that must hold the panel,
// the entry of its title and the entries set on its elements, in the order they are set:
// one array per panel, noted by the panel's row in its folder.
#include "lang/etiquetado.h"

#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "platform/ui.h"
#include "ZENT4_uir.h"

#include <iterator>
#include <vector>

namespace {

// About has a title only.
const Etiquetado_Panel Acerca_De[] = {{22, &panel_acerca_de, 213, {}}};

std::vector<Etiquetado_Panel> &Anotados()
{
    static std::vector<Etiquetado_Panel> anotados(std::begin(Acerca_De), std::end(Acerca_De));
    return anotados;
}

const Etiquetado_Panel *Buscar(int numero)
{
    for (const Etiquetado_Panel &p : Anotados())
        if (p.numero == numero)
            return &p;
    return nullptr;
}

void Aplicar_Elemento(int panel, const Elemento_Etiquetado &e)
{
    const char *texto = Mensaje(e.entrada);
    switch (e.tipo) {
    case ETIQUETA_CONTROL:
        ui::set_label(panel, e.control, texto);
        break;
    case TEXTO_CONTROL:
        ui::set_text(panel, e.control, texto);
        break;
    case CABECERA_COLUMNA:
        ui::set_column_label(panel, e.control, e.a, texto);
        break;
    case ETIQUETA_FILA:
        ui::set_row_label(panel, e.control, e.a, texto);
        break;
    case ELEMENTO_LISTA:
        // The item keeps (or, when the list is shorter, gets) its place as its value.
        if (e.a < ui::list_count(panel, e.control))
            ui::set_list_item_text(panel, e.control, e.a, texto);
        else
            ui::add_list_item(panel, e.control, texto, e.a);
        break;
    case CELDA_TABLA:
        ui::set_cell_text(panel, e.control, e.a, e.b, texto);
        break;
    }
}

} // namespace

void Anotar_Etiquetado(const Etiquetado_Panel &p)
{
    Anotados().push_back(p);
}

void CargaTextosIdiomas(int panel, int numero)
{
    const Etiquetado_Panel *p = Buscar(numero);
    if (!p || panel <= 0 || panel != *p->panel)
        return;
    ui::set_panel_title(panel, Mensaje(p->titulo));
    for (const Elemento_Etiquetado &e : p->elementos)
        Aplicar_Elemento(panel, e);
    // The texts of the language can be longer than the form's.
    ui::fit_panel(panel);
}
