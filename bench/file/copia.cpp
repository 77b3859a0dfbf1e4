// bench_meter_file
//
// Save (read every configuration block) and restore (every field different, so every
// block is read, written and read back) of a whole configuration against the simulated
// meter with the link's real pauses, on loopback TCP (RTU frames and Modbus/TCP) and on a
// pseudo-terminal. Beside each time: the transactions on the wire and the time the fixed
// pauses alone take (each transaction's pause, and the 0.5 s after the writes that have
// one), and the ratio of the two.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/principal.h"
#include "bench/banco.h"
#include "link/catalogo.h"
#include "link/copia_medidor.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "meter/simulator.h"

namespace {

// The file with every field a restore writes at another value inside its range.
Fichero_Medidor Todo_Cambiado(Fichero_Medidor f)
{
    for (Bloque_Fichero &fb : f.bloques) {
        const Bloque_Registros &b = Bloque_Catalogo(fb.id);
        for (size_t i = 0; i < b.campos.size(); ++i) {
            const Campo_Registro &c = b.campos[i];
            Valor_Campo &v = fb.valores[i];
            if (c.banderas & (CAMPO_SOLO_LECTURA | CAMPO_ENLACE))
                continue;
            double minimo = 0, maximo = 0;
            Rango_Campo(c, &minimo, &maximo);
            if (c.formato == FORMATO_DIRECCION)
                v.texto = v.texto == "10.0.0.1" ? "10.0.0.2" : "10.0.0.1";
            else if (c.formato == FORMATO_MAC)
                v.texto = v.texto == "02:00:00:00:00:01" ? "02:00:00:00:00:02" : "02:00:00:00:00:01";
            else if (c.formato == FORMATO_FLOAT)
                v.numero += 1.5;
            else if (c.formato == FORMATO_CENTESIMAS)
                v.numero = v.numero + 0.01 <= maximo ? v.numero + 0.01 : minimo;
            else
                v.numero = v.numero + 1 <= maximo ? v.numero + 1 : minimo;
        }
    }
    return f;
}

double Segundos(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main()
{
    Banco_Programa banco;
    if (!Iniciar_Banco("bench_meter_file", &banco))
        return 1;
    meter::Options o;
    o.name = "ZENT4-EXT";
    o.type = '3';
    o.history = false;
    meter::Simulator medidor(o);
    medidor.freeze(true);
    const auto enlaces = Enlaces_Banco(medidor);
    medidor.start();
    if (Arranque_Programa(1, banco.args) < 0) {
        std::fprintf(stderr, "bench_meter_file: the program did not start\n");
        return 1;
    }
    Identidad = 1;
    std::printf("%-18s %-8s %6s %9s %9s %7s\n", "link", "job", "trans.", "seconds", "pauses", "ratio");
    for (const Enlace_Banco &e : enlaces) {
        if (!Abrir_Enlace_Banco("bench_meter_file", e))
            continue;
        Fichero_Medidor f;
        int antes = medidor.requests_seen();
        auto t0 = std::chrono::steady_clock::now();
        if (Leer_Medidor(&f, e.nombre) != 1) {
            std::fprintf(stderr, "bench_meter_file: %s: the save failed\n", e.nombre);
            continue;
        }
        double s = Segundos(t0);
        int n = medidor.requests_seen() - antes;
        std::printf("%-18s %-8s %6d %9.3f %9.3f %6.1f%%\n", e.nombre, "save", n, s, n * e.pausa,
                    100.0 * n * e.pausa / s);

        Fichero_Medidor otro = Todo_Cambiado(f);
        for (const Fichero_Medidor *g : {&otro, &f}) {
            antes = medidor.requests_seen();
            t0 = std::chrono::steady_clock::now();
            Resultado_Restauracion r = Restaurar_Medidor(*g);
            s = Segundos(t0);
            n = medidor.requests_seen() - antes;
            double pausas = n * e.pausa + r.pausas;
            std::printf("%-18s %-8s %6d %9.3f %9.3f %6.1f%%   %d fields written, %s\n", e.nombre, "restore",
                        n, s, pausas, 100.0 * pausas / s, r.Diferencias_Escritas(),
                        r.Completo() ? "complete" : "INCOMPLETE");
        }
        std::fflush(stdout);
        Quor_Cerrar_Puerto(Puerto);
    }
    Cierre_Programa();
    std::filesystem::remove(banco.ajustes);
    return 0;
}
