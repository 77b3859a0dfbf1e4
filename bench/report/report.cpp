// bench_report [SECONDS]
//
// The commissioning report against the simulated meter (type 3, a month of event
// history) with the link's real pauses, on loopback TCP (RTU frames and Modbus/TCP) and
// on a pseudo-terminal: the whole time (reading, checks, the PDF written twice for its
// page count, the files written) next to the time the reads alone are bound to take.
// That bound is each transaction's fixed pause plus the averaging of the live values
// (SECONDS, 10 by default), as the report's own note counts it; the tighter one leaves
// out the pauses that fall inside the averaging (all but the last sample's). Our own
// work is the whole less the tighter bound: the checks, the PDF, the files, and each
// transaction's time on the wire and in the simulated meter (loopback, so small).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/banco.h"
#include "informe/comprobaciones.h"
#include "informe/datos_informe.h"
#include "informe/pdf_informe.h"
#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "link/observador.h"
#include "meter/simulator.h"
#include "platform/local_time.h"

namespace {

using Reloj = std::chrono::steady_clock;

double Segundos(Reloj::time_point a, Reloj::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// What the engine did: transactions, and those that read the live values (function 3
// from register 6, 80 registers).
struct Cuenta {
    int transacciones = 0;
    int muestras = 0;
} cuenta;

void Envio(const unsigned char *t, int n)
{
    static const unsigned char medidas[5] = {0x03, 0x00, 0x06, 0x00, 0x50};
    ++cuenta.transacciones;
    cuenta.muestras +=
        (n >= 6 && std::memcmp(t + 1, medidas, 5) == 0) || (n >= 12 && std::memcmp(t + 7, medidas, 5) == 0);
}

const Quor_Observador_Enlace Observador = {Envio, nullptr};

} // namespace

int main(int argc, char **argv)
{
    double promedio = argc > 1 ? std::atof(argv[1]) : PROMEDIO_INFORME;
    Banco_Programa banco;
    if (!Iniciar_Banco("bench_report", &banco))
        return 1;
    etiqueta = Leer_Textos_Idioma(Ruta_Fichero_Idiomas().c_str(), 2);
    meter::Options o;
    o.name = "ZENT4-EXT";
    o.type = '3';
    o.start_clock = meter::CivilTime{2026, 3, 10, 12, 30, 0};
    meter::Simulator medidor(o);
    const auto enlaces = Enlaces_Banco(medidor);
    medidor.start();
    Identidad = 1;
    Quor_Fijar_Observador(&Observador);
    const std::string carpeta = std::filesystem::temp_directory_path() / "zent4-bench-report";
    std::filesystem::create_directories(carpeta);

    std::printf("averaging %.0f s; times in seconds\n", promedio);
    std::printf("%-17s %5s %7s %7s %7s %7s %8s %8s %8s\n", "link", "tx", "total", "read", "checks",
                "pdf+files", "bound", "tighter", "our work");
    for (const Enlace_Banco &e : enlaces) {
        if (!Abrir_Enlace_Banco("bench_report", e))
            continue;
        cuenta = Cuenta{};
        Opciones_Informe opciones;
        opciones.segundos_promedio = promedio;
        Datos_Informe d;
        auto t0 = Reloj::now();
        int r = Leer_Datos_Informe(&d, Texto_Enlace_Actual(), opciones);
        auto t1 = Reloj::now();
        std::vector<Comprobacion> c = Comprobar_Instalacion(d);
        auto t2 = Reloj::now();
        Cabecera_Informe cabecera;
        cabecera.sitio = "bench";
        cabecera.programa = "bench_report";
        std::time_t ahora = std::time(nullptr);
        platform::local_time(ahora, &cabecera.hora);
        std::string fichero, error;
        bool escrito = Escribir_Informe(d, cabecera, carpeta + "/report.pdf", &fichero, &error);
        auto t3 = Reloj::now();
        Quor_Cerrar_Puerto(Puerto);
        if (r != 1 || !d.Completo() || !escrito) {
            std::fprintf(stderr, "bench_report: %s: reading %d, complete %d, written %d %s\n", e.nombre, r,
                         d.Completo(), escrito, error.c_str());
            continue;
        }
        double total = Segundos(t0, t3);
        double cota = cuenta.transacciones * e.pausa + promedio;
        int fuera = cuenta.transacciones - cuenta.muestras + 1;
        double ajustada = fuera * e.pausa + promedio;
        std::printf("%-17s %5d %7.2f %7.2f %7.4f %9.3f %8.2f %8.2f %8.3f\n", e.nombre, cuenta.transacciones,
                    total, Segundos(t0, t1), Segundos(t1, t2), Segundos(t2, t3), cota, ajustada,
                    total - ajustada);
        (void)c;
    }
    Quor_Fijar_Observador(nullptr);
    std::filesystem::remove_all(carpeta);
    std::filesystem::remove(banco.ajustes);
    return 0;
}
