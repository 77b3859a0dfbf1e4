#include "panels/costs/energia_tiempo.h"

#include <array>
#include <cstdio>

#include "ZENT4_uir.h"
#include "app/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/tramas.h"
#include "panels/common/campos.h"
#include "panels/common/nombres.h"
#include "panels/common/sondeo.h"
#include "panels/costs/bloques_consulta.h"
#include "platform/ui.h"

namespace {

const Campo_Registro Campos_Contadores[2] = {{REGISTRO_CONTADORES, FORMATO_U32},
                                             {REGISTRO_CONTADORES + 2, FORMATO_U32}};
const Bloque_Registros Bloque_Contadores = {"contadores", REGISTRO_CONTADORES, REGISTROS_CONTADORES,
                                            Campos_Contadores, 2};
const Destino_Campo Destinos_Contadores[2] = {{ENERGIA_TIEMPO_CONTADOR_1}, {ENERGIA_TIEMPO_CONTADOR_2}};

const std::array<Campo_Registro, 10> Campos_Totales = [] {
    std::array<Campo_Registro, 10> c{};
    for (int k = 0; k < 10; ++k)
        c[k] = {REGISTRO_TOTALES + 2 * k, FORMATO_FLOAT};
    return c;
}();
const Bloque_Registros Bloque_Totales = {"totales", REGISTRO_TOTALES, REGISTROS_TOTALES,
                                         Campos_Totales.data(), 10};
// Total k to indicator k: kWh+, kWh-, kvarh+, kvarh-, kVAh, kvarh of quadrants I to IV,
// net kWh.
const Destino_Campo Destinos_Totales[10] = {
    {ENERGIA_TIEMPO_E1}, {ENERGIA_TIEMPO_E2}, {ENERGIA_TIEMPO_E3}, {ENERGIA_TIEMPO_E4}, {ENERGIA_TIEMPO_E5},
    {ENERGIA_TIEMPO_E6}, {ENERGIA_TIEMPO_E7}, {ENERGIA_TIEMPO_E8}, {ENERGIA_TIEMPO_E9}, {ENERGIA_TIEMPO_E10},
};

void Mostrar_Horas(int panel, int control, const unsigned char *datos, int campo)
{
    char texto[32];
    Texto_Horas_Minutos(
        static_cast<unsigned long>(Leer_Campo(Bloque_Contadores, Campos_Contadores[campo], datos)), texto,
        sizeof texto);
    ui::set_text(panel, control, texto);
}

} // namespace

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
    if (event != ui::EVENT_TIMER_TICK ||
        Sondeo_Ciclo(panel, control, REGISTRO_CONTADORES, REGISTROS_CONTADORES) != 1)
        return 0;
    // The counters are shown at once: a failed energy read leaves them updated.
    const unsigned char *datos = Trama_Respuesta + 3;
    Mostrar_Bloque(panel, Bloque_Contadores, Destinos_Contadores, datos);
    Mostrar_Horas(panel, ENERGIA_TIEMPO_HORAS_1, datos, 0);
    Mostrar_Horas(panel, ENERGIA_TIEMPO_HORAS_2, datos, 1);
    if (Sondeo_Leer(panel, REGISTRO_TOTALES, REGISTROS_TOTALES) != 1)
        return 0;
    Mostrar_Bloque(panel, Bloque_Totales, Destinos_Totales, Trama_Respuesta + 3);
    Sondeo_Reanudar(panel, control);
    return 0;
}

int ZENT4_Salir_Energia_Tiempo(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_energia_tiempo, ENERGIA_TIEMPO_TEMPORIZADOR, panel_menu_datos);
    return 0;
}
