// bench_tick [TICKS]
//
// How long one tick of the measurements panel takes against the simulated meter with the
// link's real pauses, on loopback TCP (RTU frames and Modbus/TCP) and on a pseudo-terminal,
// next to the fixed pauses it contains (three transactions of 0.15 s; 0.30 s each with
// Modbus/TCP framing, which also pauses after the write).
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
#include "panels/readouts/medidas.h"
#include "panels/readouts/menu_datos.h"
#include "platform/port_names.h"
#include "bench/banco.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace {

double Medir(int ticks)
{
    ZENT4_Timer_Medidas(panel_medidas, MEDIDAS_TEMPORIZADOR, ui::EVENT_TIMER_TICK, nullptr, 0, 0); // warm-up
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i)
        ZENT4_Timer_Medidas(panel_medidas, MEDIDAS_TEMPORIZADOR, ui::EVENT_TIMER_TICK, nullptr, 0, 0);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count() / ticks;
}

void Informe(const char *enlace, double tick, double pausas)
{
    std::printf("%-22s %8.1f ms %8.0f ms %8.2f ms\n", enlace, tick * 1e3, pausas * 1e3,
                (tick - pausas) * 1e3);
}

} // namespace

int main(int argc, char **argv)
{
    int ticks = argc > 1 ? std::atoi(argv[1]) : 10;
    Banco_Programa banco;
    if (!Iniciar_Banco("bench_tick", &banco))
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
        std::fprintf(stderr, "bench_tick: the program did not start (language file, resource file?)\n");
        return 1;
    }
    Identidad = 1;
    std::printf("%-22s %11s %11s %11s\n", "link", "tick", "pauses", "beyond");

    for (const Enlace_Banco &e : enlaces) {
        if (!Abrir_Enlace_Banco("bench_tick", e))
            continue;
        ZENT4_MenuConsultaDatos(panel_principal, MAIN_CONSULTA, ui::EVENT_COMMIT, nullptr, 0, 0);
        ZENT4_Toma_Datos(panel_menu_datos, MENU_DATOS_MEDIDAS, ui::EVENT_COMMIT, nullptr, 0, 0);
        ui::set_timer_enabled(panel_medidas, MEDIDAS_TEMPORIZADOR, false); // the bench ticks by hand
        Informe(e.nombre, Medir(ticks), 3 * e.pausa);
        ZENT4_Salir_Medidas(panel_medidas, MEDIDAS_SALIR, ui::EVENT_COMMIT, nullptr, 0, 0);
        ZENT4_Salir_MenuDatos(panel_menu_datos, MENU_DATOS_SALIR, ui::EVENT_COMMIT, nullptr, 0, 0);
        Quor_Cerrar_Puerto(Puerto);
    }
    Cierre_Programa();
    std::filesystem::remove(ajustes);
    return 0;
}
