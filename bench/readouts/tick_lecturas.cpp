// bench_tick_lecturas [TICKS]
//
// One tick of each polling readout panel (energies, demand, maximums and minimums,
// harmonics, costs, emissions, energy and time) against the simulated meter with the
// link's real pauses, on loopback TCP (RTU frames and Modbus/TCP) and on a pseudo-terminal,
// next to the fixed pauses it contains (0.15 s a transaction; 0.30 s with Modbus/TCP
// framing). Then the CPU the process spends while the harmonics panel polls on its own
// timer for ten seconds (the simulated meter runs in this process too: an upper bound).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ZENT4_uir.h"
#include "app/principal.h"
#include "lang/idioma.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "meter/simulator.h"
#include "panels/costs/consulta_costes.h"
#include "panels/costs/energia_tiempo.h"
#include "panels/readouts/armonicos.h"
#include "panels/readouts/demanda.h"
#include "panels/readouts/energias.h"
#include "panels/readouts/maximos.h"
#include "panels/readouts/menu_datos.h"
#include "platform/port_names.h"
#include "bench/banco.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace {

struct Panel_Banco {
    const char *nombre;
    int boton;
    int *variable;
    int temporizador, salir;
    int transacciones;
};

const Panel_Banco Paneles[] = {
    {"energies", MENU_DATOS_ENERGIAS, &panel_energias, ENERGIAS_TEMPORIZADOR, ENERGIAS_SALIR, 1},
    {"demand", MENU_DATOS_DEMANDA, &panel_demanda, DEMANDA_TEMPORIZADOR, DEMANDA_SALIR, 1},
    {"max/min", MENU_DATOS_MAXIMOS, &panel_maximos, MAXIMOS_TEMPORIZADOR, MAXIMOS_SALIR, 2},
    {"harmonics", MENU_DATOS_ARMONICOS, &panel_armonicos, ARMONICOS_TEMPORIZADOR, ARMONICOS_SALIR, 2},
    {"costs", MENU_DATOS_COSTES, &panel_costes, COSTES_TEMPORIZADOR, COSTES_SALIR, 1},
    {"emissions", MENU_DATOS_EMISIONES, &panel_emisiones, EMISIONES_TEMPORIZADOR, EMISIONES_SALIR, 1},
    {"energy and time", MENU_DATOS_ENERGIA_TIEMPO, &panel_energia_tiempo, ENERGIA_TIEMPO_TEMPORIZADOR,
     ENERGIA_TIEMPO_SALIR, 2},
};

void Pulsar(int panel, int control)
{
    ui::control_callback(panel, control)(panel, control, ui::EVENT_COMMIT, nullptr, 0, 0);
}

double Medir(const Panel_Banco &p, int ticks)
{
    int panel = *p.variable;
    ui::ControlCallback tick = ui::control_callback(panel, p.temporizador);
    tick(panel, p.temporizador, ui::EVENT_TIMER_TICK, nullptr, 0, 0); // warm-up
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) {
        ui::set_timer_enabled(panel, p.temporizador, false);
        tick(panel, p.temporizador, ui::EVENT_TIMER_TICK, nullptr, 0, 0);
    }
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count() / ticks;
}

double Cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    int ticks = argc > 1 ? std::atoi(argv[1]) : 5;
    Banco_Programa banco;
    if (!Iniciar_Banco("bench_tick_lecturas", &banco))
        return 1;
    char **args = banco.args;
    const std::string ajustes = banco.ajustes;
    meter::Options o;
    o.name = "ZENT4-EXT";
    o.type = '3';
    o.history = false;
    meter::Simulator medidor(o);
    const auto enlaces = Enlaces_Banco(medidor);
    medidor.start();
    if (Arranque_Programa(1, args) < 0) {
        std::fprintf(stderr, "bench_tick_lecturas: the program did not start\n");
        return 1;
    }
    Identidad = 1;
    std::printf("%-16s %-16s %9s %9s %9s\n", "panel", "link", "tick", "pauses", "beyond");

    for (const Enlace_Banco &e : enlaces) {
        if (!Abrir_Enlace_Banco("bench_tick_lecturas", e))
            continue;
        ZENT4_MenuConsultaDatos(panel_principal, MAIN_CONSULTA, ui::EVENT_COMMIT, nullptr, 0, 0);
        for (const Panel_Banco &p : Paneles) {
            Pulsar(panel_menu_datos, p.boton);
            ui::set_timer_enabled(*p.variable, p.temporizador, false); // the bench ticks by hand
            double t = Medir(p, ticks), pausas = p.transacciones * e.pausa;
            std::printf("%-16s %-16s %6.1f ms %6.0f ms %6.2f ms\n", p.nombre, e.nombre, t * 1e3, pausas * 1e3,
                        (t - pausas) * 1e3);
            Pulsar(*p.variable, p.salir);
        }
        // The harmonics panel on its own timer: CPU over ten seconds of polling.
        if (&e == &enlaces[0]) { // RTU frames over TCP
            Pulsar(panel_menu_datos, MENU_DATOS_ARMONICOS);
            double c0 = Cpu();
            auto t0 = std::chrono::steady_clock::now();
            platform::delay(10.0);
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("harmonics polling on its timer: %.1f %% of one core (program and simulated meter)\n",
                        100.0 * (Cpu() - c0) / s);
            Pulsar(panel_armonicos, ARMONICOS_SALIR);
        }
        ZENT4_Salir_MenuDatos(panel_menu_datos, MENU_DATOS_SALIR, ui::EVENT_COMMIT, nullptr, 0, 0);
        Quor_Cerrar_Puerto(Puerto);
    }
    Cierre_Programa();
    std::filesystem::remove(ajustes);
    return 0;
}
