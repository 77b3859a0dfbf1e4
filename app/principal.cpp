/*
 * Brings the program up, runs its event loop and tears it down. ZENT4_Principal reads the options,
 * stores their language, starts up, schedules the demo steps, runs the loop and then shuts down.
 * Start-up stops with -1 at its first failure and discards the panel if it was already loaded.
 */
#include "app/principal.h"

#include "app/callbacks.h"
#include "app/conexion.h"
#include "app/monitor.h"
#include "app/opciones.h"
#include "app/semaforo.h"
#include "panels/common/vigilancia.h"
#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "link/conexion.h"
#include "link/indicador.h"
#include "link/motor.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "ZENT4_uir.h"

#include <cstdlib>
#include <string>

int Arranque_Programa(int argc, char *argv[])
{
    if (ui::init(argc, argv) < 0)
        return -1;
    // A missing icon leaves the desktop's default one: nothing else depends on it.
    ui::set_program_icon(ICONO_PROGRAMA, ENTRADA_ESCRITORIO);
    Registrar_Callbacks();

    int panel = ui::load_panel(0, FICHERO_UIR, MAIN);
    if (panel < 0)
        return -1;
    Preparar_Controles_Conexion(panel);
    // The options are applied after Preparar_Controles_Conexion, which builds the port list they
    // select from.
    Aplicar_Opciones_Controles(panel);

    // A null table ends start-up, and etiqueta keeps its previous value.
    char **tabla = Quor_AsignarIdiomaNUEVO();
    if (!tabla) {
        ui::discard_panel(panel);
        return -1;
    }
    etiqueta = tabla;

    Quor_GEN_Presenta_iconos_comunicaciones_solo_semaforo();
    Aviso_Enlace_Perdido = Quor_Semaforo_Enlace_Perdido;
    ui::set_panel_title(panel, NOMBRE_PROGRAMA);
    ui::display_panel(panel);
    // This must be set before CargaInicialTextosIdiomas, which labels nothing when the panel is
    // not panel_principal.
    panel_principal = panel;
    Quor_Semaforo_En_Panel(panel_principal);
    CargaInicialTextosIdiomas(panel);
    std::string idioma;
    if (platform::settings_read(Clave_Idioma(), VALOR_IDIOMA, &idioma))
        Marcar_Idioma(panel, std::atoi(idioma.c_str()));
    return 0;
}

void Cierre_Programa()
{
    // The result does not matter: closing a port that was never opened is harmless.
    Quor_Cerrar_Puerto(Puerto);
    Cerrar_Monitor();
    ui::discard_panel(panel_principal);
    // Set to 0 so that Marcar_Idioma and the labelling ignore the discarded panel.
    panel_principal = 0;
    Quor_Semaforo_En_Panel(0);
    Quor_Quitar_Icono_Comunicaciones();
}

int ZENT4_Principal(int argc, char *argv[])
{
    int codigo = 0;
    if (!Leer_Opciones(argc, argv, &codigo))
        return codigo;
    // Stored before start-up, because start-up reads the stored language.
    Guardar_Idioma_Opciones();
    if (Arranque_Programa(argc, argv) < 0)
        return -1;
    // The demo steps are scheduled once the main panel is up, and they run only when the event
    // loop turns.
    Programar_Pasos_Demo();
    codigo = ui::run_user_interface();
    Cierre_Programa();
    return codigo;
}
