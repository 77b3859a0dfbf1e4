/*
 * The energy-and-time panel polls once a second in two reads that fill one block buffer. The
 * counter span is read first through Sondeo_Ciclo and shown at once, both as numbers and as hours
 * text. The totals span is then read through Sondeo_Leer and copied in at its own position, and
 * all twelve destinations are redrawn. Only a fully good tick calls Sondeo_Reanudar. A failed
 * totals read leaves the counters updated and the totals as they were.
 */
#include "panels/costs/energia_tiempo.h"

#include <cstdio>
#include <cstring>

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/tramas.h"
#include "panels/common/campos.h"
#include "panels/common/nombres.h"
#include "panels/common/sondeo.h"
#include "platform/ui.h"

namespace {

// The two counters, then total k to indicator k: kWh+, kWh-, kvarh+, kvarh-, kVAh, kvarh
// of quadrants I to IV, net kWh. The counters go first, on their own: `Sin_Totales`
// leaves the totals out.
const Destino_Campo Destinos[12] = {
    {ENERGIA_TIEMPO_CONTADOR_1}, {ENERGIA_TIEMPO_CONTADOR_2}, {ENERGIA_TIEMPO_E1}, {ENERGIA_TIEMPO_E2},
    {ENERGIA_TIEMPO_E3},         {ENERGIA_TIEMPO_E4},         {ENERGIA_TIEMPO_E5}, {ENERGIA_TIEMPO_E6},
    {ENERGIA_TIEMPO_E7},         {ENERGIA_TIEMPO_E8},         {ENERGIA_TIEMPO_E9}, {ENERGIA_TIEMPO_E10},
};
const Destino_Campo Sin_Totales[12] = {{ENERGIA_TIEMPO_CONTADOR_1}, {ENERGIA_TIEMPO_CONTADOR_2}};

// Decodes field `campo`, 0 or 1 for the two counters, through the block's codec as seconds, and
// writes it as hours text in `control`.
void Mostrar_Horas(int panel, int control, const Bloque_Registros &b, const unsigned char *datos, int campo)
{
    char texto[32];
    Texto_Horas_Minutos(
        static_cast<unsigned long>(Leer_Campo(b, b.campos[static_cast<size_t>(campo)], datos)), texto,
        sizeof texto);
    ui::set_text(panel, control, texto);
}

} // namespace

// Writes Texto_Horas into the caller's buffer. snprintf truncates to tam-1 characters and
// terminates the text whenever tam is above 0.
void Texto_Horas_Minutos(unsigned long segundos, char *texto, int tam)
{
    std::snprintf(texto, static_cast<size_t>(tam), "%s", Texto_Horas(segundos).c_str());
}

int ZENT4_Leer_Energias_Tiempo(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, ENERGIA_TIEMPO, &panel_energia_tiempo) < 0)
        return 0;
    Arrancar_Temporizador(panel_energia_tiempo, ENERGIA_TIEMPO_TEMPORIZADOR, 1.0);
    CargaTextosIdiomas(panel_energia_tiempo, NUMERO_ENERGIA_TIEMPO);
    return 0;
}

int ZENT4_Timer_Consulta_EnergiaTiempo(int panel, int control, int event, void *, int, int)
{
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_ENERGIA_TIEMPO);
    const Tramo_Registros &contadores = b.tramos[0], &totales = b.tramos[1];
    if (event != ui::EVENT_TIMER_TICK ||
        Sondeo_Ciclo(panel, control, contadores.registro, contadores.cantidad) != ENLACE_BIEN)
        return 0;
    // The counters are shown at once: a failed energy read leaves them updated.
    unsigned char datos[2 * 24] = {};
    // Copies two bytes per register, so 4 counter registers take 8 bytes.
    std::memcpy(datos, Trama_Respuesta + 3, static_cast<size_t>(2 * contadores.cantidad));
    Mostrar_Bloque(panel, b, Sin_Totales, datos);
    Mostrar_Horas(panel, ENERGIA_TIEMPO_HORAS_1, b, datos, 0);
    Mostrar_Horas(panel, ENERGIA_TIEMPO_HORAS_2, b, datos, 1);
    if (Sondeo_Leer(panel, totales.registro, totales.cantidad) != ENLACE_BIEN)
        return 0;
    // Posicion_Registro gives the byte offset of the totals' first register within the block, so
    // both reads share one buffer in block order.
    std::memcpy(datos + Posicion_Registro(b, totales.registro), Trama_Respuesta + 3,
                static_cast<size_t>(2 * totales.cantidad));
    // This second display redraws the counters from the same bytes as well as the totals.
    Mostrar_Bloque(panel, b, Destinos, datos);
    Sondeo_Reanudar(panel, control);
    return 0;
}

int ZENT4_Salir_Energia_Tiempo(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_energia_tiempo, ENERGIA_TIEMPO_TEMPORIZADOR, panel_menu_datos);
    return 0;
}
