// bench_download [RECORDS]
//
// The rate of an event download (count mode, field layout, RECORDS records, 1000 by
// default) against the simulated meter with the link's real pauses, on loopback TCP (RTU
// frames and Modbus/TCP) and on a pseudo-terminal, next to the rate the fixed pauses
// allow: one record per transaction, 0.15 s each (0.30 s with Modbus/TCP framing), plus
// the five reads before the loop (identification, interval, time stamp, stored count,
// field codes). The panel's own work per record is the time beyond what the same reads
// take without the panel (an estimate: on a busy machine the link
// alone varies by a millisecond or two).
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
#include "link/identificacion.h"
#include "link/motor.h"
#include "meter/simulator.h"
#include "panels/logger/registrador.h"
#include "platform/port_names.h"
#include "bench/banco.h"
#include "platform/settings.h"
#include "platform/ui.h"

int main(int argc, char **argv)
{
    int registros = argc > 1 ? std::atoi(argv[1]) : 1000;
    Banco_Programa banco;
    if (!Iniciar_Banco("bench_download", &banco))
        return 1;
    char **args = banco.args;
    const std::string ajustes = banco.ajustes;
    meter::Options o;
    o.name = "ZENT4-EXT";
    o.type = '3';
    o.history_days = registros / 96 + 2; // records every 15 minutes
    o.start_clock = meter::CivilTime{2026, 3, 10, 12, 30, 0};
    meter::Simulator medidor(o);
    medidor.freeze(true);
    const auto enlaces = Enlaces_Banco(medidor);
    medidor.start();

    if (Arranque_Programa(1, args) < 0) {
        std::fprintf(stderr, "bench_download: the program did not start\n");
        return 1;
    }
    Identidad = 1;
    std::printf("%d records; %d stored\n", registros, medidor.event_count());
    std::printf("%-18s %8s %10s %12s %8s\n", "link", "rows", "records/s", "pauses allow", "ratio");
    for (const Enlace_Banco &e : enlaces) {
        if (!Abrir_Enlace_Banco("bench_download", e))
            continue;
        // The same record reads without the panel: what the link alone costs.
        Leer_Tipo_Equipo();
        auto r0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 40; ++k) {
            unsigned char registro[80];
            Leer_Registro_Evento(Puerto, Identidad, registro, k, 0, 38, Telefono, TCP_Puerto, IP);
        }
        double solo = std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count() / 40;
        std::printf("%-18s one record read alone: %.1f ms (pause %.0f ms)\n", e.nombre, solo * 1e3,
                    e.pausa * 1e3);
        ZENT4_Registrador(panel_principal, MAIN_REGISTRADOR, ui::EVENT_COMMIT, nullptr, 0, 0);
        ui::set_timer_enabled(panel_registrador, REGISTRADOR_TEMPORIZADOR, false);
        ui::set_int(panel_registrador, REGISTRADOR_NUMERO, registros);
        auto t0 = std::chrono::steady_clock::now();
        Descargar_Registros(panel_registrador);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int filas = ui::row_count(panel_registrador, REGISTRADOR_TABLA);
        double tasa = filas / s;
        double permitida = registros / ((registros + 5) * e.pausa);
        // What the panel adds to each record: the time beyond the link's own, with the
        // five reads before the loop counted as records.
        double panel = (s - (registros + 5) * solo) / registros;
        std::printf("%-18s %8d %10.3f %12.3f %7.1f%%   beyond the reads alone %.2f ms/record\n", e.nombre,
                    filas, tasa, permitida, 100.0 * tasa / permitida, panel * 1e3);
        std::fflush(stdout);
        ZENT4_Salir_Eventos(panel_registrador, REGISTRADOR_SALIR, ui::EVENT_COMMIT, nullptr, 0, 0);
        Quor_Cerrar_Puerto(Puerto);
    }
    Cierre_Programa();
    std::filesystem::remove(ajustes);
    return 0;
}
