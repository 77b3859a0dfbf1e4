// Time one transaction costs beyond the fixed pauses (set to 0 here), on loopback TCP
// in both framings and on a pseudo-terminal, against the simulated meter:
//   Read80    the measurements panel's read of 80 registers from register 6
//   Record38  one event record of 38 registers (function 20, field layout)
// Run: build-*/bin/bench_link
#include "link/motor.h"
#include "link/tramas.h"
#include "meter/simulator.h"
#include "platform/port_names.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// The values 0 to 2 are the benchmark argument that DenseRange(0, 2) produces, and run() casts
// state.range(0) straight to Link.
enum Link { ModbusTcp = 0, RtuOverTcp = 1, SerialLine = 2 };

struct Setup {
    std::unique_ptr<meter::Simulator> sim;
    int port = 0;
    int tcp_port = 0;

    explicit Setup(Link link)
    {
        meter::Options options;
        options.type = '3';
        options.history_days = 2;
        sim = std::make_unique<meter::Simulator>(options);
        // The serial case registers the simulator's pseudo-terminal under number 90. TCP uses
        // fixed numbers 99 and 100 plus the simulator's ephemeral listening port.
        if (link == SerialLine) {
            port = platform::register_serial_device(sim->open_pty(), 90);
        } else {
            tcp_port = sim->listen_tcp(0, link == RtuOverTcp);
            port = link == ModbusTcp ? 100 : 99;
        }
        sim->start();
        Quor_Abrir_Puerto(port, 9600, 8, 0, 1, tcp_port, "127.0.0.1");
    }
    // The port is closed before the simulator it talks to is destroyed.
    ~Setup()
    {
        Quor_Cerrar_Puerto(port);
        sim.reset();
    }
};

void run(benchmark::State &state, const unsigned char *request, int length, int hint)
{
    Tiempos_Enlace.pausa = 0.0;
    Setup setup(static_cast<Link>(state.range(0)));
    unsigned char question[QUOR_TAM_TRAMA];
    long failures = 0;
    for (auto _ : state) {
        // Each iteration sends a fresh copy of the caller's request bytes.
        std::memcpy(question, request, static_cast<size_t>(length));
        // Any result other than 1 counts as a failure, and the loop keeps going.
        if (Quor_Transmitir_Modbus(setup.port, question, length, Trama_Respuesta, hint, 0, "", setup.tcp_port,
                                   "127.0.0.1") != 1)
            ++failures;
    }
    state.counters["failures"] = static_cast<double>(failures);
    state.SetLabel(state.range(0) == ModbusTcp    ? "Modbus/TCP"
                   : state.range(0) == RtuOverTcp ? "RTU over TCP"
                                                  : "pseudo-terminal");
    Tiempos_Enlace = Quor_Tiempos{};
}

void Read80(benchmark::State &state)
{
    // Function 3, start register 0x0006 = 6, count 0x0050 = 80; the hint 160 is 2 × 80 data bytes.
    const unsigned char request[] = {0x01, 0x03, 0x00, 0x06, 0x00, 0x50};
    run(state, request, 6, 160);
}

void Record38(benchmark::State &state)
{
    // Function 0x14 = 20 with 38 registers; the hint 76 is 2 × 38.
    const unsigned char request[] = {0x01, 0x14, 0x07, 0x06, 0x00, 0x04, 0x00, 0x00, 0x00, 38};
    run(state, request, 10, 76);
}

// Real time is used because most of each transaction is spent waiting on the link, not on CPU.
BENCHMARK(Read80)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Record38)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
