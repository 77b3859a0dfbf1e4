// Panel labelling. Each panel number has the handle variable that must hold the panel,
// the entry of its title and the entries set on its elements, in the order they are set.
// A panel's elements are listed here when its form exists; the title is set for every
// number.
#include "lang/etiquetado.h"

#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "platform/ui.h"
#include "ZENT4_uir.h"

#include <vector>

namespace {

struct Etiquetado_Panel {
    int numero;
    int *panel; // the handle variable of the panel
    int titulo; // message-table entry of the title
    std::vector<Elemento_Etiquetado> elementos;
};

const std::vector<Etiquetado_Panel> &Tabla_Etiquetado()
{
    static const std::vector<Etiquetado_Panel> tabla = {
        {1,
         &panel_menu_datos,
         12,
         {{ETIQUETA_CONTROL, MENU_DATOS_MEDIDAS, 0, 0, 13},
          {ETIQUETA_CONTROL, MENU_DATOS_ENERGIAS, 0, 0, 14},
          {ETIQUETA_CONTROL, MENU_DATOS_MAXIMOS, 0, 0, 15},
          {ETIQUETA_CONTROL, MENU_DATOS_DEMANDA, 0, 0, 16},
          {ETIQUETA_CONTROL, MENU_DATOS_ARMONICOS, 0, 0, 17},
          {ETIQUETA_CONTROL, MENU_DATOS_COSTES, 0, 0, 18},
          {ETIQUETA_CONTROL, MENU_DATOS_ENERGIA_TIEMPO, 0, 0, 19},
          {ETIQUETA_CONTROL, MENU_DATOS_EMISIONES, 0, 0, 20}}},
        {2,
         &panel_medidas,
         21,
         {{ETIQUETA_CONTROL, MEDIDAS_TENSIONES, 0, 0, 22},
          {ETIQUETA_CONTROL, MEDIDAS_CORRIENTES, 0, 0, 23},
          {ETIQUETA_CONTROL, MEDIDAS_MEDIAS, 0, 0, 24},
          {ETIQUETA_CONTROL, MEDIDAS_POTENCIAS, 0, 0, 25}}},
        {3, &panel_energias, 26, {}},
        {4, &panel_demanda, 41, {}},
        {5, &panel_maximos, 47, {}},
        {6, &panel_armonicos, 55, {}},
        {7, &panel_costes, 58, {}},
        {8, &panel_energia_tiempo, 63, {}},
        {9, &panel_emisiones, 69, {}},
        {10, &panel_menu_config, 74, {}},
        {11, &panel_equipo, 77, {}},
        {12, &panel_equipo, 94, {}},
        {13, &panel_salidas, 99, {}},
        {14, &panel_registrador, 111, {}},
        {15, &panel_campos_eventos, 121, {}},
        {16, &panel_tarifas, 139, {}},
        {17, &panel_perfiles, 155, {}},
        {18, &panel_festivos, 170, {}},
        {19, &panel_periodos, 178, {}},
        {20, &panel_config_costes, 187, {}},
        {21, &panel_config_emisiones, 191, {}},
        {22, &panel_acerca_de, 213, {}},
    };
    return tabla;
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

void CargaTextosIdiomas(int panel, int numero)
{
    for (const Etiquetado_Panel &p : Tabla_Etiquetado()) {
        if (p.numero != numero)
            continue;
        if (panel <= 0 || panel != *p.panel)
            return;
        ui::set_panel_title(panel, Mensaje(p.titulo));
        for (const Elemento_Etiquetado &e : p.elementos)
            Aplicar_Elemento(panel, e);
        return;
    }
}
