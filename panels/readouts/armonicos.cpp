#include "panels/readouts/armonicos.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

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

constexpr int RESUMEN = 18;
constexpr int VALORES_TABLA = 180; // orders 2 to 31 by six (V1 V2 V3 I1 I2 I3)
// The table row of each of the six values of an order (rows 4 and 5 part voltages from
// currents).
const int Filas_Armonicos[6] = {1, 2, 3, 6, 7, 8};

const int Resumen[RESUMEN] = {
    ARMONICOS_R0,  ARMONICOS_R1,  ARMONICOS_R2,  ARMONICOS_R3,  ARMONICOS_R4,  ARMONICOS_R5,
    ARMONICOS_R6,  ARMONICOS_R7,  ARMONICOS_R8,  ARMONICOS_R9,  ARMONICOS_R10, ARMONICOS_R11,
    ARMONICOS_R12, ARMONICOS_R13, ARMONICOS_R14, ARMONICOS_R15, ARMONICOS_R16, ARMONICOS_R17,
};

// Summary value i to display i; table value v to its column and row.
const std::array<Destino_Campo, RESUMEN + VALORES_TABLA> Destinos = [] {
    std::array<Destino_Campo, RESUMEN + VALORES_TABLA> d{};
    for (int i = 0; i < RESUMEN; ++i)
        d[static_cast<size_t>(i)] = {Resumen[i]};
    for (int v = 0; v < VALORES_TABLA; ++v)
        d[static_cast<size_t>(RESUMEN + v)] = {ARMONICOS_TABLA, Filas_Armonicos[v % 6], v / 6 + 1};
    return d;
}();

// The bar chart of the orders: voltages above, currents below, one bar per phase.
void Dibujar_Grafico(int panel, const Bloque_Registros &b, const unsigned char *datos)
{
    std::vector<ui::Chart_Band> bandas = {{"U %", std::vector<std::vector<double>>(3)},
                                          {"I %", std::vector<std::vector<double>>(3)}};
    for (int v = 0; v < VALORES_TABLA; ++v) {
        double valor = Leer_Campo(b, b.campos[static_cast<size_t>(RESUMEN + v)], datos);
        bandas[static_cast<size_t>(v % 6 / 3)].values[static_cast<size_t>(v % 3)].push_back(valor);
    }
    std::vector<std::string> ordenes;
    for (int o = 2; o <= 31; ++o)
        ordenes.push_back(std::to_string(o));
    ui::set_bar_chart(panel, ARMONICOS_GRAFICO, bandas, ordenes, {"L1", "L2", "L3"});
}

} // namespace

int ZENT4_Armonicos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, ARMONICOS, &panel_armonicos) < 0)
        return 0;
    Arrancar_Temporizador(panel_armonicos, ARMONICOS_TEMPORIZADOR, 1.0);
    CargaTextosIdiomas(panel_armonicos, NUMERO_ARMONICOS);
    return 0;
}

int ZENT4_Timer_Armonicos(int panel, int control, int event, void *, int, int)
{
    // The summary and orders 2 to 11, then orders 12 to 31; nothing is shown until both
    // reads succeeded.
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_ARMONICOS);
    unsigned char datos[2 * (RESUMEN + VALORES_TABLA)];
    if (event != ui::EVENT_TIMER_TICK || Sondeo_Ciclo_Bloque(panel, control, b, datos) != ENLACE_BIEN)
        return 0;
    Mostrar_Bloque(panel, b, Destinos.data(), datos);
    Dibujar_Grafico(panel, b, datos);
    Sondeo_Reanudar(panel, control);
    return 0;
}

int ZENT4_Salir_Armonicos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_armonicos, ARMONICOS_TEMPORIZADOR, panel_menu_datos);
    return 0;
}
