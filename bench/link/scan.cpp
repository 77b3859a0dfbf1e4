// bench_scan: a full address sweep (1..247) at one setting with one meter on the line,
// against the bound the probe waits set (246 silent probes at the computed wait, one
// reply and its type read, and the fixed pause after each reply), at each baud rate
// given; then the two-framing TCP probe of one address.
//   bench_scan [BAUD...]        default: 9600 38400
#include "link/busqueda.h"
#include "link/motor.h"
#include "meter/simulator.h"
#include "platform/port_names.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> bauds;
    for (int i = 1; i < argc; ++i)
        bauds.push_back(std::atoi(argv[i]));
    if (bauds.empty())
        bauds = {9600, 38400};
    constexpr int kPort = 94;
    for (int baud : bauds) {
        meter::Options options;
        options.addresses = {200};
        options.history = false;
        options.line = meter::LineSettings{baud, meter::Parity::None, 1};
        meter::Simulator sim(options);
        platform::register_serial_device(sim.open_pty(), kPort);
        sim.start();
        Busqueda_Serie scan;
        scan.velocidades = {baud};
        scan.modos = {0};
        std::vector<Hallazgo> found;
        auto start = std::chrono::steady_clock::now();
        Buscar_Serie(kPort, scan, found, nullptr);
        double took = Seconds(start);
        double wait = Espera_Sondeo(baud, 0, scan);
        double bound = 246 * wait + 2 * Tiempos_Enlace.pausa; // the two replies take their pause
        std::printf("serial %5d 8N1, 247 addresses: %.2f s; probe wait %.1f ms, bound %.2f s, ratio %.2f; "
                    "found %zu\n",
                    baud, took, wait * 1000, bound, took / bound, found.size());
        platform::unregister_serial_device(kPort);
    }
    for (bool rtu : {false, true}) {
        meter::Options options;
        options.history = false;
        meter::Simulator sim(options);
        int tcp_port = sim.listen_tcp(0, rtu);
        sim.start();
        Busqueda_TCP scan;
        scan.primera = scan.ultima = 1;
        std::vector<Hallazgo> found;
        auto start = std::chrono::steady_clock::now();
        Buscar_TCP("127.0.0.1", tcp_port, scan, found, nullptr);
        std::printf("TCP, meter speaks %s: both framings probed at address 1 in %.2f s (wait %.2f s); "
                    "found %zu\n",
                    rtu ? "RTU over TCP" : "Modbus/TCP", Seconds(start), scan.espera, found.size());
    }
    return 0;
}
