#include "app/semaforo.h"

#include "panels/common/programa.h"
#include "link/indicador.h"
#include "platform/tray.h"
#include "platform/ui.h"
#include "ZENT4_uir.h"

#include <string>

int icono_comunicaciones_barra_tareas = 0;

namespace {
// The state shown now. The engine sets the idle image at the start of every transaction,
// when it is mostly shown already: a change to the state shown costs nothing.
int estado_actual = ICONO_REPOSO;
int panel_semaforo = 0;
// The corner's four images, found beside the program once when the indicator is
// installed, so a change does not look for its file again.
std::string ruta_esquina[ICONO_ERROR + 1];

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
        // (A success while the link is lost ends the loss just after.)
        if (transaccion_en_curso)
            ui::set_link_light(transaccion_fallida ? ui::LIGHT_FAIL : ui::LIGHT_IDLE);
        transaccion_en_curso = false;
        break;
    default:
        break;
    }
}

// What the tray and the corner show: the image of the state of this moment; at rest,
// while the link is lost, the error image.
bool enlace_perdido = false;
int esquina_mostrada = -1; // the state whose image the corner shows; -1 none or unknown
int panel_mostrado = 0;

int Estado_Mostrado()
{
    return enlace_perdido && estado_actual == ICONO_REPOSO ? ICONO_ERROR : estado_actual;
}

void Pintar_Esquina()
{
    if (panel_semaforo <= 0 || !ui::panel_exists(panel_semaforo)) {
        esquina_mostrada = -1;
        return;
    }
    const int estado = Estado_Mostrado();
    if (esquina_mostrada == estado && panel_mostrado == panel_semaforo)
        return;
    const bool conocido = estado >= ICONO_REPOSO && estado <= ICONO_ERROR;
    const char *fichero =
        conocido && !ruta_esquina[estado].empty() ? ruta_esquina[estado].c_str() : Quor_Fichero_Icono(estado);
    esquina_mostrada = ui::set_picture(panel_semaforo, MAIN_SEMAFORO, fichero) == 0 ? estado : -1;
    panel_mostrado = panel_semaforo;
}

void Pintar_Indicador()
{
    platform::tray_set_image(icono_comunicaciones_barra_tareas, Quor_Fichero_Icono(Estado_Mostrado()));
    Pintar_Esquina();
}
} // namespace

int Quor_GEN_Presenta_iconos_comunicaciones_solo_semaforo()
{
    estado_actual = ICONO_REPOSO;
    esquina_mostrada = -1;
    for (int e = ICONO_REPOSO; e <= ICONO_ERROR; ++e)
        ruta_esquina[e] = ui::find_program_file(Quor_Fichero_Icono(e));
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
    Seguir_Transaccion(estado);
    if (estado == estado_actual)
        return;
    estado_actual = estado;
    // The tray and the corner follow at the next turn of the event loop (in the pause or
    // the wait that comes next), before the window paints.
    ui::show_link_state_soon(Pintar_Indicador);
}

void Quor_Semaforo_En_Panel(int panel)
{
    panel_semaforo = panel;
    esquina_mostrada = -1;
    Pintar_Esquina();
}

void Quor_Semaforo_Enlace_Perdido(bool perdido)
{
    if (perdido == enlace_perdido)
        return;
    enlace_perdido = perdido;
    if (perdido)
        ui::set_link_light(ui::LIGHT_FAIL);
    ui::show_link_state_soon(Pintar_Indicador);
}

void Quor_Semaforo_Enlace_Apagado()
{
    transaccion_en_curso = false;
    transaccion_fallida = false;
    ui::set_link_light(ui::LIGHT_OFF);
}
