/*
 * Opens function panels from a calling panel and closes them again. Cargar records the caller in
 * panel_llamante, hides it if asked, then loads and shows the new panel from FICHERO_UIR.
 * Cerrar_Panel reverses this: it stops the timer, drops the panel from polling, discards it and
 * shows the panel to return to.
 */
#include "panels/common/navegacion.h"

#include "panels/common/programa.h"
#include "lang/paneles.h"
#include "panels/common/sondeo.h"
#include "platform/ui.h"

namespace {

int Cargar(int desde, int id_panel, int *destino, bool ocultar)
{
    panel_llamante = desde;
    if (ocultar)
        ui::hide_panel(desde);
    int nuevo = ui::load_panel(0, FICHERO_UIR, id_panel);
    // On a load failure the caller is shown again, undoing the hide; *destino is left untouched
    // and the negative code is returned.
    if (nuevo < 0) {
        ui::display_panel(desde);
        return nuevo;
    }
    *destino = nuevo;
    ui::display_panel(nuevo);
    return nuevo;
}

} // namespace

int Abrir_Panel(int desde, int id_panel, int *destino)
{
    return Cargar(desde, id_panel, destino, true);
}

int Abrir_Panel_Encima(int desde, int id_panel, int *destino)
{
    return Cargar(desde, id_panel, destino, false);
}

void Arrancar_Temporizador(int panel, int temporizador, double segundos)
{
    ui::set_timer_interval(panel, temporizador, segundos);
    ui::set_timer_enabled(panel, temporizador, true);
}

void Cerrar_Panel(int *panel, int temporizador, int volver_a)
{
    // A temporizador of 0 means the panel has no timer to stop.
    if (temporizador != 0)
        ui::set_timer_enabled(*panel, temporizador, false);
    Sondeo_Olvidar(*panel);
    ui::discard_panel(*panel);
    *panel = 0;
    ui::display_panel(volver_a);
}
