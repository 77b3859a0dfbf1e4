/*
 * Shows 30 live measurements once a second and flags wiring problems. The tick handler reads the
 * first span of the measurements block and writes float k to Destinos_Medidas[k]. It then decodes
 * the same 30 values into an array for Mostrar_Avisos, which gets a hint text and per-phase flags
 * from Avisos_Cableado. After a good read it also resumes the timer and re-reads the meter's name
 * and type. The hint label is hidden each time the panel opens, until a tick finds something to
 * say.
 */
#include "panels/readouts/medidas.h"

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/identificacion.h"
#include "link/tramas.h"
#include "panels/common/campos.h"
#include "panels/common/sondeo.h"
#include "panels/readouts/cableado.h"

#include <string>
#include "platform/ui.h"

namespace {

// Float k of the block goes to display k.
const Destino_Campo Destinos_Medidas[30] = {
    {MEDIDAS_V1},    {MEDIDAS_V2},    {MEDIDAS_V3},   {MEDIDAS_V12}, {MEDIDAS_V23}, {MEDIDAS_V31}, // voltages
    {MEDIDAS_I1},    {MEDIDAS_I2},    {MEDIDAS_I3},   {MEDIDAS_IN},                                // currents
    {MEDIDAS_P1},    {MEDIDAS_P2},    {MEDIDAS_P3},   {MEDIDAS_P},  // active power
    {MEDIDAS_Q1},    {MEDIDAS_Q2},    {MEDIDAS_Q3},   {MEDIDAS_Q},  // reactive power
    {MEDIDAS_S1},    {MEDIDAS_S2},    {MEDIDAS_S3},   {MEDIDAS_S},  // apparent power
    {MEDIDAS_PF1},   {MEDIDAS_PF2},   {MEDIDAS_PF3},  {MEDIDAS_PF}, // power factor
    {MEDIDAS_F},                                                    // frequency
    {MEDIDAS_UNAVG}, {MEDIDAS_ULAVG}, {MEDIDAS_IAVG},               // averages
};

// The wiring hint at the top in the warning colour, and the rows of the phases it names
// marked, the hint as their tooltip.
void Mostrar_Avisos(int panel, const double valores[30])
{
    bool fases[3];
    std::string avisos = Avisos_Cableado(valores, fases);
    ui::set_text(panel, MEDIDAS_CABLEADO, avisos.c_str());
    // An empty hint hides the label, so a cleared fault leaves no old text showing.
    ui::set_visible(panel, MEDIDAS_CABLEADO, !avisos.empty());
    const int filas[3][5] = {{MEDIDAS_FILA_L1, MEDIDAS_P1, MEDIDAS_Q1, MEDIDAS_S1, MEDIDAS_PF1},
                             {MEDIDAS_FILA_L2, MEDIDAS_P2, MEDIDAS_Q2, MEDIDAS_S2, MEDIDAS_PF2},
                             {MEDIDAS_FILA_L3, MEDIDAS_P3, MEDIDAS_Q3, MEDIDAS_S3, MEDIDAS_PF3}};
    // A flagged row is marked again on every tick, so its tooltip follows the latest hint. An
    // unflagged row is touched only when it is still marked.
    for (int p = 0; p < 3; ++p)
        for (int c : filas[p])
            if (ui::marked(panel, c) != fases[p] || fases[p])
                ui::set_marked(panel, c, fases[p], avisos.c_str());
}

} // namespace

int ZENT4_Toma_Datos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, MEDIDAS, &panel_medidas) < 0)
        return 0;
    ui::set_visible(panel_medidas, MEDIDAS_CABLEADO, false);
    Arrancar_Temporizador(panel_medidas, MEDIDAS_TEMPORIZADOR, 1.0);
    CargaTextosIdiomas(panel_medidas, NUMERO_MEDIDAS);
    return 0;
}

int ZENT4_Timer_Medidas(int panel, int control, int event, void *, int, int)
{
    if (event != ui::EVENT_TIMER_TICK)
        return 0;
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_MEDIDAS);
    if (Sondeo_Ciclo(panel, control, b.tramos[0].registro, b.tramos[0].cantidad) != ENLACE_BIEN)
        return 0;
    Mostrar_Bloque(panel, b, Destinos_Medidas, Trama_Respuesta + 3);
    // Leer_Campo decodes the same reply bytes that Mostrar_Bloque just showed, so the wiring
    // checks judge the values on screen.
    double valores[30];
    for (int k = 0; k < 30; ++k)
        valores[k] = Leer_Campo(b, b.campos[static_cast<size_t>(k)], Trama_Respuesta + 3);
    Mostrar_Avisos(panel, valores);
    // The timer is resumed before the identification reads, so their time counts toward the next
    // interval.
    Sondeo_Reanudar(panel, control);
    // The identification is refreshed with every good read; its failures change nothing here.
    Leer_Nombre_Equipo();
    Leer_Tipo_Equipo();
    return 0;
}

int ZENT4_Salir_Medidas(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_medidas, MEDIDAS_TEMPORIZADOR, panel_menu_datos);
    return 0;
}
