/*
 * Runs each polling panel's read cycle and its failure handling, keeping state per panel in a map
 * keyed by panel handle. A tick calls Sondeo_Ciclo, which stops the timer and reads. A failed read
 * goes to Sondeo_Fallo, which switches the timer to the retry interval. A good cycle ends with
 * Sondeo_Reanudar, which restores the panel's own interval.
 */
#include "panels/common/sondeo.h"

#include <cstring>
#include <map>
#include <string>

#include "lang/mensajes.h"
#include "lang/textos.h"
#include "link/bloques.h"
#include "panels/common/reloj.h"
#include "panels/common/vigilancia.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "platform/ui.h"

namespace {

// A tick soon, when the link is back.
constexpr double INTERVALO_INMEDIATO = 0.05;

struct Estado_Sondeo {
    std::string ultima_respuesta; // time of the last good cycle, "hh:mm:ss"
    int temporizador = 0;         // the timer of the panel's cycle
    double intervalo = 0;         // its own interval
    bool reintentando = false;    // the timer runs at the retry interval
    bool marcado = false;         // the status strip holds a failure's text
};

std::map<int, Estado_Sondeo> &Estados()
{
    static std::map<int, Estado_Sondeo> m;
    return m;
}

std::string Ahora()
{
    Fecha_Hora t{};
    Leer_Reloj_PC(&t);
    return t.texto_hora_completa;
}

int Leer(int funcion, int registro, int cantidad)
{
    return funcion == 4 ? Leer_Registros_Entrada(registro, cantidad) : Leer_Registros(registro, cantidad);
}

} // namespace

int Sondeo_Ciclo(int panel, int temporizador, int registro, int cantidad, int funcion)
{
    Estado_Sondeo &e = Estados()[panel];
    e.temporizador = temporizador;
    // While retrying, the timer holds the retry interval, so the own interval is saved only
    // outside a retry; otherwise Sondeo_Reanudar would restore the retry interval.
    if (!e.reintentando)
        e.intervalo = ui::timer_interval(panel, temporizador);
    ui::set_timer_enabled(panel, temporizador, false);
    return Sondeo_Leer(panel, registro, cantidad, funcion);
}

int Sondeo_Leer(int panel, int registro, int cantidad, int funcion)
{
    int resultado = Leer(funcion, registro, cantidad);
    if (resultado != ENLACE_BIEN)
        Sondeo_Fallo(panel, resultado);
    return resultado;
}

int Sondeo_Ciclo_Bloque(int panel, int temporizador, const Bloque_Registros &b, unsigned char *datos)
{
    for (size_t k = 0; k < b.tramos.size(); ++k) {
        const Tramo_Registros &t = b.tramos[k];
        int r = k == 0 ? Sondeo_Ciclo(panel, temporizador, t.registro, t.cantidad)
                       : Sondeo_Leer(panel, t.registro, t.cantidad);
        if (r != ENLACE_BIEN)
            return r;
        // Each run lands at its register's offset in the block, two bytes per register. A failed
        // run returns at once, Sondeo_Fallo having already run inside the read.
        std::memcpy(datos + Posicion_Registro(b, t.registro), Trama_Respuesta + 3,
                    static_cast<size_t>(2 * t.cantidad));
    }
    return ENLACE_BIEN;
}

void Sondeo_Reanudar(int panel, int temporizador)
{
    Estado_Sondeo &e = Estados()[panel];
    // The saved interval goes back only after a retry on this same timer. That includes
    // Sondeo_Reintentar_Ya's short interval, since reintentando stays set until here.
    if (e.reintentando && e.temporizador == temporizador && e.intervalo > 0)
        ui::set_timer_interval(panel, temporizador, e.intervalo);
    e.reintentando = false;
    ui::reset_timer(panel, temporizador);
    ui::set_timer_enabled(panel, temporizador, true);
    e.ultima_respuesta = Ahora();
    // Live now; greyed at once, with their age, when two intervals pass without a good cycle
    // (a meter that stopped answering holds a read in its time-out for longer).
    double intervalo = e.intervalo > 0 ? e.intervalo : ui::timer_interval(panel, temporizador);
    // With a 1 s interval, the values grey after 2 s without a good cycle.
    ui::expect_fresh(panel, 2 * intervalo, Mensaje(TEXTO_EDAD_VALORES));
    // What a command said stays; what a failed read said goes.
    if (e.marcado)
        ui::set_status_text(panel, "");
    e.marcado = false;
}

void Sondeo_Fallo(int panel, int resultado)
{
    Estado_Sondeo &e = Estados()[panel];
    std::string desde = e.ultima_respuesta.empty() ? Ahora() : e.ultima_respuesta;
    ui::set_panel_stale(panel, true);
    ui::set_status_text(panel, Texto_Fallo_Lectura(resultado, desde).c_str(), true);
    e.marcado = true;
    // A panel that never ran Sondeo_Ciclo has no known timer, so it is only marked stale.
    if (e.temporizador == 0)
        return;
    e.reintentando = true;
    ui::set_timer_interval(panel, e.temporizador, Tiempos_Enlace_Perdido.reintento_sondeo);
    ui::reset_timer(panel, e.temporizador);
    ui::set_timer_enabled(panel, e.temporizador, true);
}

int Sondeo_Reintentar_Ya()
{
    int n = 0;
    for (auto it = Estados().begin(); it != Estados().end();) {
        const int panel = it->first;
        Estado_Sondeo &e = it->second;
        // Panels closed without Sondeo_Olvidar are pruned here; erase returns the next iterator.
        if (!ui::panel_exists(panel)) {
            it = Estados().erase(it);
            continue;
        }
        // Only enabled retry timers are hurried; a timer that Sondeo_Ciclo has stopped is left
        // alone.
        if (e.reintentando && e.temporizador != 0 && ui::timer_enabled(panel, e.temporizador)) {
            ui::set_timer_interval(panel, e.temporizador, INTERVALO_INMEDIATO);
            ui::reset_timer(panel, e.temporizador);
            ++n;
        }
        ++it;
    }
    return n;
}

void Sondeo_Olvidar(int panel)
{
    if (ui::panel_exists(panel))
        ui::expect_fresh(panel, 0, nullptr);
    Estados().erase(panel);
}
