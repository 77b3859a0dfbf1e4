// The one place where the program's callbacks get the names the forms call them by.
#include "app/callbacks.h"

#include "app/acerca_de.h"
#include "app/conexion.h"
#include "app/principal.h"
#include "lang/idioma.h"
#include "panels/readouts/medidas.h"
#include "panels/readouts/menu_datos.h"
#include "platform/ui.h"

namespace {

// Stand-in for a callback whose panel is not built yet: the control does nothing.
int Sin_Implementar(int, int, int, void *, int, int)
{
    return 0;
}

} // namespace

void Registrar_Callbacks()
{
    // Main panel and About.
    ui::register_callback("panelCB", panelCB);
    ui::register_callback("QuitCallback", QuitCallback);
    ui::register_menu_callback("Pantalla_HELP", Pantalla_HELP);
    ui::register_callback("Terminar_Help", Terminar_Help);

    // Connection.
    ui::register_callback("ZENT4_Seleccionar_Puerto", ZENT4_Seleccionar_Puerto);
    ui::register_callback("ZENT4_Cambio_Puerto", ZENT4_Cambio_Puerto);

    // Data consultation and the readouts.
    ui::register_callback("ZENT4_MenuConsultaDatos", ZENT4_MenuConsultaDatos);
    ui::register_callback("ZENT4_Salir_MenuDatos", ZENT4_Salir_MenuDatos);
    ui::register_callback("ZENT4_Toma_Datos", ZENT4_Toma_Datos);
    ui::register_callback("ZENT4_Timer_Medidas", ZENT4_Timer_Medidas);
    ui::register_callback("ZENT4_Salir_Medidas", ZENT4_Salir_Medidas);

    // Languages: the menu items and the selector.
    Registrar_Callbacks_Idioma();

    // ---- Not built yet: each line goes when its callback exists. ----
    for (const char *nombre :
         {"ZENT4_Config", "ZENT4_Tarifas", "ZENT4_Config_salidas", "ZENT4_Registrador"}) {
        if (!ui::find_callback(nombre))
            ui::register_callback(nombre, Sin_Implementar);
    }
}
