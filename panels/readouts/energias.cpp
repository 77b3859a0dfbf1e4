/*
 * Opens the energies panel, polls its 32 counters once a second and clears them on request. Each
 * timer tick reads the first span of the energies block through Sondeo_Ciclo. Only when that read
 * succeeds are the values written to the displays listed in Destinos_Energias and the timer
 * resumed. Borrar_Contadores, which the max/min panel also uses, asks for confirmation, stops the
 * given timer, sends the clear command, restarts the timer and reports the outcome. Exit closes
 * the panel with its timer and returns to the data menu.
 */
#include "panels/readouts/energias.h"

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/identificacion.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/campos.h"
#include "panels/common/sondeo.h"
#include "lang/textos.h"
#include "platform/ui.h"

namespace {

// Float k goes to display k: per kind the total, tariffs 1 to 6 and the previous period.
const Destino_Campo Destinos_Energias[32] = {
    {ENERGIAS_TOTAL_1}, {ENERGIAS_E1_T1}, {ENERGIAS_E1_T2}, {ENERGIAS_E1_T3},
    {ENERGIAS_E1_T4},   {ENERGIAS_E1_T5}, {ENERGIAS_E1_T6}, {ENERGIAS_ANTERIOR_1}, //
    {ENERGIAS_TOTAL_2}, {ENERGIAS_E2_T1}, {ENERGIAS_E2_T2}, {ENERGIAS_E2_T3},
    {ENERGIAS_E2_T4},   {ENERGIAS_E2_T5}, {ENERGIAS_E2_T6}, {ENERGIAS_ANTERIOR_2}, //
    {ENERGIAS_TOTAL_3}, {ENERGIAS_E3_T1}, {ENERGIAS_E3_T2}, {ENERGIAS_E3_T3},
    {ENERGIAS_E3_T4},   {ENERGIAS_E3_T5}, {ENERGIAS_E3_T6}, {ENERGIAS_ANTERIOR_3}, //
    {ENERGIAS_TOTAL_4}, {ENERGIAS_E4_T1}, {ENERGIAS_E4_T2}, {ENERGIAS_E4_T3},
    {ENERGIAS_E4_T4},   {ENERGIAS_E4_T5}, {ENERGIAS_E4_T6}, {ENERGIAS_ANTERIOR_4},
};

} // namespace

int Borrar_Contadores(int panel, int temporizador, int orden)
{
    // BORRAR_DEMANDA and BORRAR_MAXIMOS_MINIMOS each get their own question; any other order falls
    // back to the energies question.
    const int pregunta = orden == BORRAR_DEMANDA           ? PREGUNTA_BORRAR_DEMANDA
                         : orden == BORRAR_MAXIMOS_MINIMOS ? PREGUNTA_BORRAR_MAXIMOS
                                                           : PREGUNTA_BORRAR_ENERGIAS;
    if (!Confirmar_Borrado(panel, pregunta))
        return 0;
    // The timer stays off while the command runs, so no poll tick starts during it.
    ui::set_timer_enabled(panel, temporizador, false);
    int resultado = Enviar_Comando_Acceso(orden);
    // Polling goes on whatever the command's fate: the next tick shows the link's state.
    ui::reset_timer(panel, temporizador);
    ui::set_timer_enabled(panel, temporizador, true);
    Resultado_Orden(panel, resultado);
    return resultado;
}

int ZENT4_Leer_Energias_Tarifas(int panel, int, int event, void *, int, int)
{
    // A negative Abrir_Panel result leaves the timer off and the texts unloaded.
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, ENERGIAS, &panel_energias) < 0)
        return 0;
    Arrancar_Temporizador(panel_energias, ENERGIAS_TEMPORIZADOR, 1.0);
    CargaTextosIdiomas(panel_energias, NUMERO_ENERGIAS);
    return 0;
}

int ZENT4_Timer_Energia_Tarifa(int panel, int control, int event, void *, int, int)
{
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_ENERGIAS);
    if (event != ui::EVENT_TIMER_TICK ||
        Sondeo_Ciclo(panel, control, b.tramos[0].registro, b.tramos[0].cantidad) != ENLACE_BIEN)
        return 0;
    // The register data starts at offset 3 of the reply, and float k lands on
    // Destinos_Energias[k].
    Mostrar_Bloque(panel, b, Destinos_Energias, Trama_Respuesta + 3);
    Sondeo_Reanudar(panel, control);
    return 0;
}

int ZENT4_Reset_Energias_Tarifas(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Borrar_Contadores(panel, ENERGIAS_TEMPORIZADOR, BORRAR_ENERGIAS);
    return 0;
}

// Same clear as the tariff button, but it stops and restarts ENERGIA_TIEMPO_TEMPORIZADOR instead
// of this panel's timer.
int ZENT4_Reset_Energias(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Borrar_Contadores(panel, ENERGIA_TIEMPO_TEMPORIZADOR, BORRAR_ENERGIAS);
    return 0;
}

int ZENT4_Salir_Energias(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_energias, ENERGIAS_TEMPORIZADOR, panel_menu_datos);
    return 0;
}
