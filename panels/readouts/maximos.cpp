/*
 * Polls the maximums-and-minimums table once a second and clears it on request. Destinos maps each
 * of the block's 108 fields to a table cell. The tick handler reads the whole block with
 * Sondeo_Ciclo_Bloque into a local buffer; only when that succeeds does it show the values and
 * resume the timer. Reset goes through Borrar_Contadores with this panel's timer, and exit closes
 * the panel back to the data menu.
 */
#include "panels/readouts/maximos.h"

#include <array>
#include <cstring>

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

constexpr int FILAS_MAXMIN = 27;
constexpr int COLUMNAS = 4;

// Field j of the block (column by column) fills row j % 27 + 1 of column j / 27 + 1.
const std::array<Destino_Campo, FILAS_MAXMIN *COLUMNAS> Destinos = [] {
    std::array<Destino_Campo, FILAS_MAXMIN * COLUMNAS> d{};
    // For example, j = 30 fills row 4 of column 2, and j = 107, the last, fills row 27 of column
    // 4.
    for (int j = 0; j < FILAS_MAXMIN * COLUMNAS; ++j)
        d[static_cast<size_t>(j)] = {MAXIMOS_TABLA, j % FILAS_MAXMIN + 1, j / FILAS_MAXMIN + 1};
    return d;
}();

} // namespace

int ZENT4_Maximos_Minimos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, MAXIMOS, &panel_maximos) < 0)
        return 0;
    Arrancar_Temporizador(panel_maximos, MAXIMOS_TEMPORIZADOR, 1.0);
    CargaTextosIdiomas(panel_maximos, NUMERO_MAXIMOS);
    return 0;
}

int ZENT4_Timer_MaxMin(int panel, int control, int event, void *, int, int)
{
    // Columns 1 and 2, then columns 3 and 4; nothing is shown until both reads succeeded:
    // a cell never mixes two refreshes.
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_MAXMIN);
    // 2·27·4·2 = 432 bytes, four for each of the 108 cells.
    unsigned char datos[2 * FILAS_MAXMIN * COLUMNAS * 2];
    if (event != ui::EVENT_TIMER_TICK || Sondeo_Ciclo_Bloque(panel, control, b, datos) != ENLACE_BIEN)
        return 0;
    Mostrar_Bloque(panel, b, Destinos.data(), datos);
    Sondeo_Reanudar(panel, control);
    return 0;
}

int ZENT4_Reset_MaxMin(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Borrar_Contadores(panel, MAXIMOS_TEMPORIZADOR, BORRAR_MAXIMOS_MINIMOS);
    return 0;
}

int ZENT4_Salida_MaxMin(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_maximos, MAXIMOS_TEMPORIZADOR, panel_menu_datos);
    return 0;
}
