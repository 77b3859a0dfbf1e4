// The one place where the program's callbacks get the names the forms call them by.
#include "app/callbacks.h"

#include "app/acerca_de.h"
#include "app/buscar.h"
#include "app/conexion.h"
#include "app/informe.h"
#include "app/monitor.h"
#include "app/panel_principal.h"
#include "lang/idioma.h"
#include "lang/paneles.h"
#include "panels/common/descriptor.h"
#include "panels/common/registro.h"
#include "lang/textos.h"
#include "ZENT4_uir.h"
#include "platform/ui.h"

void Registrar_Callbacks()
{
    // Main panel and About.
    REGISTRAR(panelCB);
    REGISTRAR(QuitCallback);
    REGISTRAR_MENU(Pantalla_HELP);
    REGISTRAR_MENU(ZENT4_Guia_Uso);
    REGISTRAR_MENU(ZENT4_Mapa_Registros);
    REGISTRAR(Terminar_Help);
    REGISTRAR(ZENT4_Salir_AcercaDe);

    // Connection.
    REGISTRAR(ZENT4_Seleccionar_Puerto);
    REGISTRAR(ZENT4_Cambio_Puerto);
    REGISTRAR(ZENT4_Cambio_IP);
    REGISTRAR(ZENT4_Cambio_Puerto_TCP);
    REGISTRAR(ZENT4_Buscar_Equipo);

    // Find meter.
    REGISTRAR(ZENT4_Buscar_Empezar);
    REGISTRAR(ZENT4_Buscar_Usar);
    REGISTRAR(ZENT4_Buscar_Tabla);
    REGISTRAR(ZENT4_Salir_Buscar);

    // The commissioning report.
    REGISTRAR_MENU(ZENT4_Informe);
    REGISTRAR(ZENT4_Escribir_Informe);
    REGISTRAR(ZENT4_Salir_Informe);

    // The traffic monitor.
    REGISTRAR_MENU(ZENT4_Monitor);
    REGISTRAR(ZENT4_Monitor_Pausa);
    REGISTRAR(ZENT4_Monitor_Borrar);
    REGISTRAR(ZENT4_Monitor_Copiar);
    REGISTRAR(ZENT4_Monitor_Comprobar);
    REGISTRAR(ZENT4_Salir_Monitor);
    Restringir_Modelo_Simple(&panel_principal, MAIN_SALIDAS, TEXTO_SIN_SALIDAS);

    // Languages: the menu items and the selector.
    Registrar_Callbacks_Idioma();
    Registrar_Menu_Idiomas();

    // The function panels: each one's row names its callbacks and restrictions.
    Registrar_Paneles();
}
