#include "app/semaforo.h"

#include "app/principal.h"
#include "link/indicador.h"
#include "platform/tray.h"
#include "platform/ui.h"
#include "ZENT4_uir.h"

int icono_comunicaciones_barra_tareas = 0;

namespace {
int estado_actual = ICONO_REPOSO;
int panel_semaforo = 0;

void Pintar_Esquina()
{
    if (panel_semaforo > 0 && ui::panel_exists(panel_semaforo))
        ui::set_picture(panel_semaforo, MAIN_SEMAFORO, Quor_Fichero_Icono(estado_actual));
}
} // namespace

int Quor_GEN_Presenta_iconos_comunicaciones_solo_semaforo()
{
    estado_actual = ICONO_REPOSO;
    icono_comunicaciones_barra_tareas = platform::tray_install(
        Quor_Fichero_Icono(ICONO_REPOSO), NOMBRE_PROGRAMA, Hace_nada_con_el_icono_de_tareas, nullptr);
    Quor_Fijar_Receptor_Icono(Quor_Mostrar_Estado_Icono);
    Pintar_Esquina();
    return 0;
}

int Hace_nada_con_el_icono_de_tareas(int, int, void *)
{
    return 0;
}

void Quor_Quitar_Icono_Comunicaciones()
{
    Quor_Fijar_Receptor_Icono(nullptr);
    platform::tray_remove(icono_comunicaciones_barra_tareas);
    icono_comunicaciones_barra_tareas = 0;
}

void Quor_Mostrar_Estado_Icono(int estado)
{
    estado_actual = estado;
    platform::tray_set_image(icono_comunicaciones_barra_tareas, Quor_Fichero_Icono(estado));
    Pintar_Esquina();
}

void Quor_Semaforo_En_Panel(int panel)
{
    panel_semaforo = panel;
    Pintar_Esquina();
}
