/*
 * Runs the demand panel. Opening it starts a one-second timer. Each tick polls the demand block
 * and shows its 18 floats on the panel's displays. The reset button clears the demand counters,
 * and the exit button closes the panel.
 */
#include "panels/readouts/demanda.h"

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/tramas.h"
#include "panels/common/campos.h"
#include "panels/common/sondeo.h"
#include "panels/readouts/energias.h"
#include "platform/ui.h"

namespace {

// Float i goes to display i.
const Destino_Campo Destinos_Demanda[18] = {
    {DEMANDA_D0},  {DEMANDA_D1},  {DEMANDA_D2},  {DEMANDA_D3},  {DEMANDA_D4},  {DEMANDA_D5},
    {DEMANDA_D6},  {DEMANDA_D7},  {DEMANDA_D8},  {DEMANDA_D9},  {DEMANDA_D10}, {DEMANDA_D11},
    {DEMANDA_D12}, {DEMANDA_D13}, {DEMANDA_D14}, {DEMANDA_D15}, {DEMANDA_D16}, {DEMANDA_D17},
};

} // namespace

int ZENT4_Demanda(int panel, int, int event, void *, int, int)
{
    // Any event but a commit, or a failed open (negative result), leaves the timer stopped.
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, DEMANDA, &panel_demanda) < 0)
        return 0;
    // The interval is 1.0 second, so the displays refresh once a second.
    Arrancar_Temporizador(panel_demanda, DEMANDA_TEMPORIZADOR, 1.0);
    CargaTextosIdiomas(panel_demanda, NUMERO_DEMANDA);
    return 0;
}

int ZENT4_Timer_Demanda(int panel, int control, int event, void *, int, int)
{
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_DEMANDA);
    // Only the block's first span is polled, so every field shown must lie in that one request.
    if (event != ui::EVENT_TIMER_TICK ||
        Sondeo_Ciclo(panel, control, b.tramos[0].registro, b.tramos[0].cantidad) != ENLACE_BIEN)
        return 0;
    // Fields are decoded from Trama_Respuesta starting 3 bytes in, and Destinos_Demanda sends
    // float i to display i.
    Mostrar_Bloque(panel, b, Destinos_Demanda, Trama_Respuesta + 3);
    // This is reached only after a successful read; on any other tick or a failed read the handler
    // returns before it.
    Sondeo_Reanudar(panel, control);
    return 0;
}

int ZENT4_Reset_Demanda(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Borrar_Contadores(panel, DEMANDA_TEMPORIZADOR, BORRAR_DEMANDA);
    return 0;
}

int ZENT4_Salida_Demanda(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_demanda, DEMANDA_TEMPORIZADOR, panel_menu_datos);
    return 0;
}
