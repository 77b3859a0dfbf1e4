// bench_cli: zent4-cli timed from outside, as a script runs it.
//   1. Start-up: from the spawn of `zent4-cli ... raw 01 03 00 00 00 01` to the first byte
//      of its request on a listening loopback socket, and on a pseudo-terminal given
//      with --device; and `--version` spawn to exit.
//   2. `read all` and `watch` against the simulated meter (in this process) on each link
//      kind: the whole run against the pause-bound time (transactions × the engine's fixed
//      pause), so what is left is the tool's own time per transaction.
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
    struct Trabajo {
        const char *nombre;
        std::vector<std::string> args;
    };
    const Trabajo trabajos[] = {
        {"read all", {"read", "all", "--format", "csv"}},
        {"watch measurements (60 rows, paced by the link)",
         {"watch", "measurements", "--interval", "0.01", "--count", "60"}},
    };
    for (const Trabajo &t : trabajos) {
        for (const Enlace_Banco &e : enlaces) {
            std::vector<std::string> args = {cli};
            if (e.tcp) {
                args.insert(args.end(), {"--ip", "127.0.0.1", "--tcp-port", std::to_string(e.tcp),
                                         "--framing", e.puerto == 100 ? "modbus-tcp" : "rtu"});
            } else {
                args.insert(args.end(), {"--device", platform::serial_device_for_port(e.puerto)});
            }
            args.insert(args.end(), t.args.begin(), t.args.end());
            std::vector<double> sobra, sobra_sin_arranque;
            long transacciones = 0;
            double total = 0;
            for (int k = 0; k < kLecturas; ++k) {
                long antes = static_cast<long>(medidor.requests_seen());
                auto inicio = Clock::now();
                int estado = Esperar(Lanzar(args, true));
                double ms = Milisegundos(Clock::now() - inicio);
                long n = static_cast<long>(medidor.requests_seen()) - antes;
                if (estado != 0 || n <= 0) {
                    std::fprintf(stderr, "bench_cli: %s on %s ended with %d after %ld requests\n", t.nombre,
                                 e.nombre, estado, n);
                    return 1;
                }
                // The pauses the engine must make: after each reply, and with Modbus/TCP
                // framing also after each request is written.
                double limite = static_cast<double>(n) * (e.pausa / 0.15) * pausa * 1000.0;
                sobra.push_back((ms - limite) / static_cast<double>(n));
                sobra_sin_arranque.push_back((ms - arranque.mediana - limite) / static_cast<double>(n));
                transacciones = n;
                total += ms;
            }
            Cifras a = Resumen(sobra), b = Resumen(sobra_sin_arranque);
            std::printf("%s, %s: %ld transactions, %.0f ms a run; beyond the pauses %.2f ms a transaction "
                        "(%.2f..%.2f), %.2f without the start-up\n",
                        t.nombre, e.nombre, transacciones, total / kLecturas, a.mediana, a.minimo, a.maximo,
                        b.mediana);
        }
    }
    return 0;
}
