/*
 * The cost and emission consultations poll the meter once a second. Opening a panel starts its
 * 1-second timer. Each tick asks Sondeo_Ciclo for the block's first register span and shows the
 * answer in 14 indicators, then resumes polling. Exit closes the panel with its timer and returns
 * to the data menu.
 */
#include "panels/costs/consulta_costes.h"

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/tramas.h"
#include "panels/common/campos.h"
#include "panels/common/sondeo.h"
#include "platform/ui.h"

namespace {

// There are 14 floats per consultation. Tariffs 1 to 6 and the total come first, then the second
// group's tariffs 1 to 6 and total.
constexpr int VALORES = 14;

// Value k to indicator k: tariffs 1 to 6 and the total of each group.
const Destino_Campo Destinos_Costes[VALORES] = {
    {COSTES_C1}, {COSTES_C2}, {COSTES_C3}, {COSTES_C4}, {COSTES_C5}, {COSTES_C6}, {COSTES_C7},
    {COSTES_E1}, {COSTES_E2}, {COSTES_E3}, {COSTES_E4}, {COSTES_E5}, {COSTES_E6}, {COSTES_E7},
};
const Destino_Campo Destinos_Emisiones[VALORES] = {
    {EMISIONES_E1}, {EMISIONES_E2}, {EMISIONES_E3}, {EMISIONES_E4}, {EMISIONES_E5},
    {EMISIONES_E6}, {EMISIONES_E7}, {EMISIONES_M1}, {EMISIONES_M2}, {EMISIONES_M3},
    {EMISIONES_M4}, {EMISIONES_M5}, {EMISIONES_M6}, {EMISIONES_M7},
};

// Only the block's first span is requested, so the whole block must fit in it. After a failed read
// nothing is shown and Sondeo_Reanudar is not called.
int Refrescar(int panel, int temporizador, int bloque, const Destino_Campo *destinos)
{
    const Bloque_Registros &b = Bloque_Catalogo(bloque);
    if (Sondeo_Ciclo(panel, temporizador, b.tramos[0].registro, b.tramos[0].cantidad) != ENLACE_BIEN)
        return 0;
    // The data start at byte 3 of the answer, after the address, function and byte count of a
    // Modbus reply, and are decoded in place.
    Mostrar_Bloque(panel, b, destinos, Trama_Respuesta + 3);
    Sondeo_Reanudar(panel, temporizador);
    return 0;
}

} // namespace

int ZENT4_Consulta_Costes(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, COSTES, &panel_costes) < 0)
        return 0;
    Arrancar_Temporizador(panel_costes, COSTES_TEMPORIZADOR, 1.0);
    CargaTextosIdiomas(panel_costes, NUMERO_COSTES);
    return 0;
}

int ZENT4_Timer_Consulta_Costes(int panel, int control, int event, void *, int, int)
{
    // The timer control is what Refrescar passes on as `temporizador`, both to the poll and to its
    // resumption.
    return event == ui::EVENT_TIMER_TICK ? Refrescar(panel, control, BLOQUE_COSTES, Destinos_Costes) : 0;
}

int ZENT4_Salir_Consulta_Costes(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_costes, COSTES_TEMPORIZADOR, panel_menu_datos);
    return 0;
}

int ZENT4_Consulta_Emisiones(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, EMISIONES, &panel_emisiones) < 0)
        return 0;
    Arrancar_Temporizador(panel_emisiones, EMISIONES_TEMPORIZADOR, 1.0);
    CargaTextosIdiomas(panel_emisiones, NUMERO_EMISIONES);
    return 0;
}

int ZENT4_Timer_Consulta_Emisiones(int panel, int control, int event, void *, int, int)
{
    return event == ui::EVENT_TIMER_TICK ? Refrescar(panel, control, BLOQUE_EMISIONES, Destinos_Emisiones)
                                         : 0;
}

int ZENT4_Salir_Consulta_Emisiones(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_emisiones, EMISIONES_TEMPORIZADOR, panel_menu_datos);
    return 0;
}
