/*
 * Opens the data-consultation menu, applies the model restrictions and loads its texts. Exit
 * closes it back to the main panel. The menu starts no timer, so its exit passes 0 for one.
 */
#include "panels/readouts/menu_datos.h"

#include "ZENT4_uir.h"
#include "panels/common/registro.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "platform/ui.h"

int ZENT4_MenuConsultaDatos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, MENU_DATOS, &panel_menu_datos) < 0)
        return 0;
    Restricciones_Modelo();
    CargaTextosIdiomas(panel_menu_datos, NUMERO_MENU_DATOS);
    return 0;
}

int ZENT4_Salir_MenuDatos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_menu_datos, 0, panel_principal);
    return 0;
}
