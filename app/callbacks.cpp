// The one place where the program's callbacks get the names the forms call them by.
#include "app/callbacks.h"

#include "app/acerca_de.h"
#include "app/conexion.h"
#include "app/monitor.h"
#include "app/principal.h"
#include "lang/idioma.h"
#include "lang/paneles.h"
#include "panels/common/registro.h"
#include "ZENT4_uir.h"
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
    REGISTRAR(panelCB);
    REGISTRAR(QuitCallback);
    REGISTRAR_MENU(Pantalla_HELP);
    REGISTRAR(Terminar_Help);

    // Connection.
    REGISTRAR(ZENT4_Seleccionar_Puerto);
    REGISTRAR(ZENT4_Cambio_Puerto);
    REGISTRAR(ZENT4_Cambio_IP);
    REGISTRAR(ZENT4_Cambio_Puerto_TCP);

    // The traffic monitor.
    REGISTRAR_MENU(ZENT4_Monitor);
    REGISTRAR(ZENT4_Monitor_Pausa);
    REGISTRAR(ZENT4_Monitor_Borrar);
    REGISTRAR(ZENT4_Monitor_Copiar);
    REGISTRAR(ZENT4_Salir_Monitor);
    Restringir_Modelo_Simple(&panel_principal, MAIN_SALIDAS);

    // Languages: the menu items and the selector.
    Registrar_Callbacks_Idioma();
    Registrar_Menu_Idiomas();

    // The function panels, one folder each.
    Registrar_Lecturas();
    Registrar_Configuracion();
    Registrar_Tarifas();
    Registrar_Registrador();
    Registrar_Costes();

    // ---- Not built yet: each line goes when its callback exists. ----
    for (const char *nombre :
         {"ZENT4_Config", "ZENT4_Tarifas", "ZENT4_Config_salidas", "ZENT4_Registrador"}) {
        if (!ui::find_callback(nombre))
            ui::register_callback(nombre, Sin_Implementar);
    }
}
