#include "panels/readouts/maximos.h"

#include <array>
#include <cstring>

#include "ZENT4_uir.h"
#include "app/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/tramas.h"
#include "panels/common/campos.h"
#include "panels/common/sondeo.h"
#include "panels/readouts/bloques.h"
#include "panels/readouts/energias.h"
#include "platform/ui.h"

namespace {

constexpr int FLOTANTES = 54;

std::array<Campo_Registro, FLOTANTES> Campos(int primero)
{
    std::array<Campo_Registro, FLOTANTES> c{};
    for (int i = 0; i < FLOTANTES; ++i)
        c[i] = {primero + 2 * i, FORMATO_FLOAT};
    return c;
}

// Float j of a read fills row j % 27 + 1 of the read's first column, then of its second.
std::array<Destino_Campo, FLOTANTES> Destinos(int primera_columna)
{
    std::array<Destino_Campo, FLOTANTES> d{};
    for (int j = 0; j < FLOTANTES; ++j)
        d[j] = {MAXIMOS_TABLA, j % FILAS_MAXMIN + 1, primera_columna + j / FILAS_MAXMIN};
    return d;
}

const std::array<Campo_Registro, FLOTANTES> Campos_1 = Campos(REGISTRO_MAXMIN_1);
const std::array<Campo_Registro, FLOTANTES> Campos_2 = Campos(REGISTRO_MAXMIN_2);
const Bloque_Registros Bloque_MaxMin_1 = {"maxmin-1", REGISTRO_MAXMIN_1, REGISTROS_MAXMIN, Campos_1.data(),
                                          FLOTANTES};
const Bloque_Registros Bloque_MaxMin_2 = {"maxmin-2", REGISTRO_MAXMIN_2, REGISTROS_MAXMIN, Campos_2.data(),
                                          FLOTANTES};
const std::array<Destino_Campo, FLOTANTES> Destinos_1 = Destinos(1);
const std::array<Destino_Campo, FLOTANTES> Destinos_2 = Destinos(3);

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
    if (event != ui::EVENT_TIMER_TICK ||
        Sondeo_Ciclo(panel, control, REGISTRO_MAXMIN_1, REGISTROS_MAXMIN) != 1)
        return 0;
    // Nothing is shown until both reads succeeded: a cell never mixes two refreshes.
    unsigned char primera[2 * REGISTROS_MAXMIN];
    std::memcpy(primera, Trama_Respuesta + 3, sizeof primera);
    if (Sondeo_Leer(panel, REGISTRO_MAXMIN_2, REGISTROS_MAXMIN) != 1)
        return 0;
    Mostrar_Bloque(panel, Bloque_MaxMin_1, Destinos_1.data(), primera);
    Mostrar_Bloque(panel, Bloque_MaxMin_2, Destinos_2.data(), Trama_Respuesta + 3);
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
