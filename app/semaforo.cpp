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

// The lamp of every panel follows the transactions: amber while one runs, then green
// when it ended without an error image, red after one that failed until the next success.
bool transaccion_en_curso = false;
bool transaccion_fallida = false;

void Seguir_Transaccion(int estado)
{
    switch (estado) {
    case ICONO_ENVIANDO:
    case ICONO_RECIBIENDO:
        if (!transaccion_en_curso)
            transaccion_fallida = false;
        transaccion_en_curso = true;
        if (!transaccion_fallida)
            ui::set_link_light(ui::LIGHT_BUSY);
        break;
    case ICONO_ERROR:
        transaccion_en_curso = true;
        transaccion_fallida = true;
        ui::set_link_light(ui::LIGHT_FAIL);
        break;
    case ICONO_REPOSO:
        // The idle image also opens every transaction: only the one that closes it counts.
        if (transaccion_en_curso)
            ui::set_link_light(transaccion_fallida ? ui::LIGHT_FAIL : ui::LIGHT_IDLE);
        transaccion_en_curso = false;
        break;
    default:
        break;
    }
}

void Pintar_Esquina()
{
    if (panel_semaforo > 0 && ui::panel_exists(panel_semaforo))
        ui::set_picture(panel_semaforo, MAIN_SEMAFORO, Quor_Fichero_Icono(estado_actual));
}
} // namespace

int Quor_GEN_Presenta_iconos_comunicaciones_solo_semaforo()
{
    estado_actual = ICONO_REPOSO;
    Quor_Semaforo_Enlace_Apagado();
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
    Quor_Semaforo_Enlace_Apagado();
    platform::tray_remove(icono_comunicaciones_barra_tareas);
    icono_comunicaciones_barra_tareas = 0;
}

void Quor_Mostrar_Estado_Icono(int estado)
{
    estado_actual = estado;
    Seguir_Transaccion(estado);
    platform::tray_set_image(icono_comunicaciones_barra_tareas, Quor_Fichero_Icono(estado));
    Pintar_Esquina();
}

void Quor_Semaforo_En_Panel(int panel)
{
    panel_semaforo = panel;
    Pintar_Esquina();
}

void Quor_Semaforo_Enlace_Apagado()
{
    transaccion_en_curso = false;
    transaccion_fallida = false;
    ui::set_link_light(ui::LIGHT_OFF);
}
