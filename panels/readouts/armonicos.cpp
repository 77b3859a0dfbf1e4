#include "panels/readouts/armonicos.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "ZENT4_uir.h"
#include "app/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/tramas.h"
#include "panels/common/campos.h"
#include "panels/common/sondeo.h"
#include "panels/readouts/bloques.h"
#include "platform/ui.h"

namespace {

constexpr int RESUMEN = 18;
constexpr int TABLA_1 = REGISTROS_ARMONICOS_1 - RESUMEN; // table values in the first read
constexpr double ESCALA_TABLA = 0.01;

Destino_Campo Destino_Tabla(int v)
{
    return {ARMONICOS_TABLA, Filas_Armonicos[v % 6], v / 6 + 1};
}

const std::array<Campo_Registro, REGISTROS_ARMONICOS_1> Campos_1 = [] {
    std::array<Campo_Registro, REGISTROS_ARMONICOS_1> c{};
    for (int i = 0; i < REGISTROS_ARMONICOS_1; ++i)
        c[i] = {REGISTRO_ARMONICOS_1 + i, FORMATO_U16,
                i < RESUMEN ? Escalas_Resumen_Armonicos[i] : ESCALA_TABLA};
    return c;
}();
const std::array<Campo_Registro, REGISTROS_ARMONICOS_2> Campos_2 = [] {
    std::array<Campo_Registro, REGISTROS_ARMONICOS_2> c{};
    for (int i = 0; i < REGISTROS_ARMONICOS_2; ++i)
        c[i] = {REGISTRO_ARMONICOS_2 + i, FORMATO_U16, ESCALA_TABLA};
    return c;
}();
const Bloque_Registros Bloque_Armonicos_1 = {"armonicos-1", REGISTRO_ARMONICOS_1, REGISTROS_ARMONICOS_1,
                                             Campos_1.data(), REGISTROS_ARMONICOS_1};
const Bloque_Registros Bloque_Armonicos_2 = {"armonicos-2", REGISTRO_ARMONICOS_2, REGISTROS_ARMONICOS_2,
                                             Campos_2.data(), REGISTROS_ARMONICOS_2};

const int Resumen[RESUMEN] = {
    ARMONICOS_R0,  ARMONICOS_R1,  ARMONICOS_R2,  ARMONICOS_R3,  ARMONICOS_R4,  ARMONICOS_R5,
    ARMONICOS_R6,  ARMONICOS_R7,  ARMONICOS_R8,  ARMONICOS_R9,  ARMONICOS_R10, ARMONICOS_R11,
    ARMONICOS_R12, ARMONICOS_R13, ARMONICOS_R14, ARMONICOS_R15, ARMONICOS_R16, ARMONICOS_R17,
};

// Summary value i to display i; table value v to its column and row.
const std::array<Destino_Campo, REGISTROS_ARMONICOS_1> Destinos_1 = [] {
    std::array<Destino_Campo, REGISTROS_ARMONICOS_1> d{};
    for (int i = 0; i < REGISTROS_ARMONICOS_1; ++i)
        d[i] = i < RESUMEN ? Destino_Campo{Resumen[i]} : Destino_Tabla(i - RESUMEN);
    return d;
}();
const std::array<Destino_Campo, REGISTROS_ARMONICOS_2> Destinos_2 = [] {
    std::array<Destino_Campo, REGISTROS_ARMONICOS_2> d{};
    for (int i = 0; i < REGISTROS_ARMONICOS_2; ++i)
        d[i] = Destino_Tabla(TABLA_1 + i);
    return d;
}();

// The bar chart of the orders: voltages above, currents below, one bar per phase.
void Dibujar_Grafico(int panel, const unsigned char *primera, const unsigned char *segunda)
{
    std::vector<ui::Chart_Band> bandas = {{"U %", std::vector<std::vector<double>>(3)},
                                          {"I %", std::vector<std::vector<double>>(3)}};
    for (int v = 0; v < VALORES_TABLA_ARMONICOS; ++v) {
        const unsigned char *d = v < TABLA_1 ? primera + 2 * (RESUMEN + v) : segunda + 2 * (v - TABLA_1);
        double valor = ((d[0] << 8) | d[1]) * ESCALA_TABLA;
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
    if (event != ui::EVENT_TIMER_TICK ||
        Sondeo_Ciclo(panel, control, REGISTRO_ARMONICOS_1, REGISTROS_ARMONICOS_1) != 1)
        return 0;
    // Nothing is shown until both reads succeeded.
    unsigned char primera[2 * REGISTROS_ARMONICOS_1];
    std::memcpy(primera, Trama_Respuesta + 3, sizeof primera);
    if (Sondeo_Leer(panel, REGISTRO_ARMONICOS_2, REGISTROS_ARMONICOS_2) != 1)
        return 0;
    Mostrar_Bloque(panel, Bloque_Armonicos_1, Destinos_1.data(), primera);
    Mostrar_Bloque(panel, Bloque_Armonicos_2, Destinos_2.data(), Trama_Respuesta + 3);
    Dibujar_Grafico(panel, primera, Trama_Respuesta + 3);
    Sondeo_Reanudar(panel, control);
    return 0;
}

int ZENT4_Salir_Armonicos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_armonicos, ARMONICOS_TEMPORIZADOR, panel_menu_datos);
    return 0;
}
