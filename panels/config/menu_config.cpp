/*
 * Opens the configuration menu, hides the TCP model marker, labels the menu and captions its meter
 * file buttons; Exit closes it back to the main panel.
 */
#include "panels/config/menu_config.h"

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "panels/config/fichero.h"
#include "platform/ui.h"

int ZENT4_Config(int panel, int, int event, void *, int, int)
{
    // A failed open returns at once, so nothing is hidden or labelled.
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, MENU_CONFIG, &panel_menu_config) < 0)
        return 0;
    // Shown only for the meters whose identification carries a suffix ("-TCP").
    ui::set_visible(panel_menu_config, MENU_CONFIG_MODELO_TCP, false);
    CargaTextosIdiomas(panel_menu_config, 10);
    Rotular_Menu_Fichero(panel_menu_config);
    return 0;
}

int ZENT4_Salir_Config(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_menu_config, 0, panel_principal);
    return 0;
}
