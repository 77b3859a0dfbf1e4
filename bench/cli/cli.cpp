// bench_cli: zent4-cli timed from outside, as a script runs it.
//   1. Start-up: from the spawn of `zent4-cli ... raw 01 03 00 00 00 01` to the first byte
//      of its request on a listening loopback socket, and on a pseudo-terminal given
//      with --device; and `--version` spawn to exit.
//   2. Against the simulated meter (in this process) on each link kind, the tool's own
//      time per transaction beyond the engine's fixed pauses: `read all` against
//      `identify` (the same start-up and identification, so the difference is the block
//      reads), and `watch` paced by the link (a row a transaction) from its rows' time
//      stamps (whole milliseconds: the mean of 100 gaps is the figure to read).
//   bench_cli PATH/TO/zent4-cli [RUNS [start-up]]  (default 30 start-up runs, 5 of each read;
//                                                   "start-up": that part alone)
#include "bench/banco.h"
#include "link/motor.h"
#include "meter/simulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milisegundos(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Cifras {
    double minimo, mediana, maximo;
};

Cifras Resumen(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    double mediana = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.front(), mediana, v.back()};
}

pid_t Lanzar(const std::vector<std::string> &args, bool silencio)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    if (silencio) {
        posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&acciones);
    return pid;
}

int Esperar(pid_t pid)
{
    int estado = 0;
    waitpid(pid, &estado, 0);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// Spawn to the first request byte on a socket that listens and answers nothing.
std::vector<double> Hasta_El_Primer_Byte(const std::string &cli, int corridas)
{
    int escucha = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(escucha, reinterpret_cast<sockaddr *>(&dir), sizeof dir);
    listen(escucha, 4);
    socklen_t largo = sizeof dir;
    getsockname(escucha, reinterpret_cast<sockaddr *>(&dir), &largo);
    const std::string puerto = std::to_string(ntohs(dir.sin_port));
    std::vector<double> tiempos;
    for (int k = 0; k < corridas + 1; ++k) { // the first warms the caches
        auto inicio = Clock::now();
        pid_t pid = Lanzar({cli, "--ip", "127.0.0.1", "--tcp-port", puerto, "--framing", "rtu", "raw", "01",
                            "03", "00", "00", "00", "01"},
                           true);
        int conexion = accept(escucha, nullptr, nullptr);
        pollfd p{conexion, POLLIN, 0};
        char byte = 0;
        bool llego = poll(&p, 1, 5000) == 1 && recv(conexion, &byte, 1, 0) == 1;
        auto llegada = Clock::now();
        kill(pid, SIGKILL);
        Esperar(pid);
        close(conexion);
        if (!llego) {
            std::fprintf(stderr, "bench_cli: no request byte came\n");
            std::exit(1);
        }
        if (k > 0)
            tiempos.push_back(Milisegundos(llegada - inicio));
    }
    close(escucha);
    return tiempos;
}

// The same on a serial device: a pseudo-terminal whose other side answers nothing.
std::vector<double> Hasta_El_Primer_Byte_Serie(const std::string &cli, int corridas)
{
    int maestro = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(maestro);
    unlockpt(maestro);
    const std::string esclavo = ptsname(maestro);
    // Its other side held open, as a serial line's is, so the master never sees a hang-up.
    int abierto = open(esclavo.c_str(), O_RDWR | O_NOCTTY);
    std::vector<double> tiempos;
    for (int k = 0; k < corridas + 1; ++k) {
        auto inicio = Clock::now();
        pid_t pid = Lanzar({cli, "--device", esclavo, "raw", "01", "03", "00", "00", "00", "01"}, true);
        pollfd p{maestro, POLLIN, 0};
        char byte = 0;
        bool llego = poll(&p, 1, 5000) == 1 && read(maestro, &byte, 1) == 1;
        auto llegada = Clock::now();
        kill(pid, SIGKILL);
        Esperar(pid);
        tcflush(maestro, TCIOFLUSH);
        if (!llego) {
            std::fprintf(stderr, "bench_cli: no request byte came on the serial device\n");
            std::exit(1);
        }
        if (k > 0)
            tiempos.push_back(Milisegundos(llegada - inicio));
    }
    close(abierto);
    close(maestro);
    return tiempos;
}

std::vector<double> Hasta_La_Salida(const std::vector<std::string> &args, int corridas)
{
    std::vector<double> tiempos;
    for (int k = 0; k < corridas + 1; ++k) {
        auto inicio = Clock::now();
        Esperar(Lanzar(args, true));
        if (k > 0)
            tiempos.push_back(Milisegundos(Clock::now() - inicio));
    }
    return tiempos;
}

void Decir(const char *que, const Cifras &c, int corridas)
{
    std::printf("%-50s median %6.1f ms, min %6.1f, max %6.1f (%d runs)\n", que, c.mediana, c.minimo, c.maximo,
                corridas);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_cli PATH/TO/zent4-cli [RUNS]\n");
        return 2;
    }
    const std::string cli = argv[1];
    const int corridas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    signal(SIGPIPE, SIG_IGN);

    Cifras arranque = Resumen(Hasta_El_Primer_Byte(cli, corridas));
    Decir("start-up: spawn to the first request byte (TCP)", arranque, corridas);
    Decir("start-up: the same on a serial device", Resumen(Hasta_El_Primer_Byte_Serie(cli, corridas)),
          corridas);
    Decir("--version: spawn to exit", Resumen(Hasta_La_Salida({cli, "--version"}, corridas)), corridas);
    if (argc > 3 && std::string(argv[3]) == "start-up")
        return 0;

    meter::Options opciones;
    opciones.type = '3';
    opciones.name = "ZENT4-EXT";
    opciones.history = false;
    meter::Simulator medidor(opciones);
    auto enlaces = Enlaces_Banco(medidor);
    medidor.start();
    const double pausa = Tiempos_Enlace.pausa;
    constexpr int kLecturas = 5;
    for (const Enlace_Banco &e : enlaces) {
        std::vector<std::string> enlace = {cli};
        if (e.tcp)
            enlace.insert(enlace.end(), {"--ip", "127.0.0.1", "--tcp-port", std::to_string(e.tcp),
                                         "--framing", e.puerto == 100 ? "modbus-tcp" : "rtu"});
        else
            enlace.insert(enlace.end(), {"--device", platform::serial_device_for_port(e.puerto)});
        // The engine's pauses per transaction: after each reply, and with Modbus/TCP
        // framing also after each request is written.
        const double pausas_ms = (e.pausa / 0.15) * pausa * 1000.0;
        auto correr = [&](const std::vector<std::string> &orden, long *transacciones) {
            std::vector<std::string> args = enlace;
            args.insert(args.end(), orden.begin(), orden.end());
            long antes = static_cast<long>(medidor.requests_seen());
            auto inicio = Clock::now();
            int estado = Esperar(Lanzar(args, true));
            double ms = Milisegundos(Clock::now() - inicio);
            *transacciones = static_cast<long>(medidor.requests_seen()) - antes;
            if (estado != 0) {
                std::fprintf(stderr, "bench_cli: %s on %s ended with %d\n", orden[0].c_str(), e.nombre,
                             estado);
                std::exit(1);
            }
            return ms;
        };
        // read all against identify, run in turns: the same start-up and identification,
        // so what is left is the block reads alone.
        std::vector<double> todo, identificar;
        long n_todo = 0, n_identificar = 0;
        for (int k = 0; k < kLecturas; ++k) {
            todo.push_back(correr({"read", "all", "--format", "csv"}, &n_todo));
            identificar.push_back(correr({"identify"}, &n_identificar));
        }
        const long n = n_todo - n_identificar;
        const double resto = Resumen(todo).mediana - Resumen(identificar).mediana;
        std::printf("%-16s read all: %ld transactions, %.0f ms; identify: %ld, %.0f ms; the %ld block reads "
                    "%.2f ms a transaction beyond the pauses\n",
                    e.nombre, n_todo, Resumen(todo).mediana, n_identificar, Resumen(identificar).mediana, n,
                    (resto - static_cast<double>(n) * pausas_ms) / static_cast<double>(n));

        // watch paced by the link: a row a transaction, the rows' own time stamps apart.
        std::string csv = "/tmp/bench_cli_watch_" + std::to_string(getpid()) + ".csv";
        long n_watch = 0;
        correr({"watch", "measurements", "--interval", "0.01", "--count", "101", "-o", csv}, &n_watch);
        std::vector<double> huecos;
        if (FILE *f = std::fopen(csv.c_str(), "r")) {
            char linea[8192];
            double anterior = -1;
            bool cabecera = true;
            while (std::fgets(linea, sizeof linea, f)) {
                if (cabecera) {
                    cabecera = false;
                    continue;
                }
                int h = 0, m = 0;
                double seg = 0;
                if (std::sscanf(linea + 11, "%d:%d:%lf", &h, &m, &seg) != 3)
                    continue;
                double t = h * 3600.0 + m * 60.0 + seg;
                if (anterior >= 0)
                    huecos.push_back((t - anterior) * 1000.0 - pausas_ms);
                anterior = t;
            }
            std::fclose(f);
            std::remove(csv.c_str());
        }
        if (huecos.empty()) {
            std::fprintf(stderr, "bench_cli: watch wrote no rows on %s\n", e.nombre);
            return 1;
        }
        Cifras w = Resumen(huecos);
        double media = 0;
        for (double h : huecos)
            media += h / static_cast<double>(huecos.size());
        std::printf(
            "%-16s watch: %zu row gaps beyond the pauses: median %.1f ms, mean %.2f, min %.1f, max %.1f\n",
            e.nombre, huecos.size(), w.mediana, media, w.minimo, w.maximo);
    }
    return 0;
}
