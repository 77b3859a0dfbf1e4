// bench_soak [TRANSACTIONS] [FAULT_PERCENT]
//
// The engine against the simulated meter for a long run on each link kind (Modbus/TCP,
// RTU frames over TCP, pseudo-terminal), with one-shot faults injected before a share of
// the transactions (5 % by default), every kind the link can show in turn: silence,
// wrong CRC, a truncated reply, a reply in pieces, a late reply, an exception, the
// connection closed in mid-reply. The requests are a random mix of reads of blocks of
// different lengths and single and multiple writes.
//
// Every accepted reply is checked against the meter: a read's values must be the block's
// registers as they are when the request is sent (two blocks carry a sequence number
// in their first register, set just before each read of them), a write's echo must be
// the request and the meter must hold the value. Reported per link kind: results by
// code, wrong values accepted, stale replies of the same block accepted (RTU frames
// carry no transaction id: a late answer to the previous read of the same block cannot
// be told from the answer; such a reply holds an older sequence number, and a late echo
// of a multiple write to the same block is the echo of any such write), reconnections
// after the meter closed the connection, memory at start and end, time.
//
// The pauses and time-outs are shortened so the run takes minutes, not days: pause 0,
// serial time-out 50 ms, TCP wait 5 x 10 ms; a late reply comes 80 ms after its request
// (after the engine gave up), the pieces of a split reply 5 ms apart.
#include "link/motor.h"
#include "link/tramas.h"
#include "meter/simulator.h"
#include "platform/port_names.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long rss_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }

private:
    uint64_t state_;
};

enum Link { ModbusTcp, RtuOverTcp, SerialLine };

// The first few wrong replies are shown, request and reply.
void report_wrong(long i, const unsigned char *sent, int length, int result)
{
    static int shown = 0;
    if (++shown > 8)
        return;
    std::fprintf(stderr, "wrong value accepted at transaction %ld (result %d): request", i, result);
    for (int k = 0; k < length; ++k)
        std::fprintf(stderr, " %02X", sent[k]);
    std::fprintf(stderr, ", reply");
    for (int k = 0; k < Longitud_Respuesta && k < 24; ++k)
        std::fprintf(stderr, " %02X", Trama_Respuesta[k]);
    std::fprintf(stderr, "%s\n", Longitud_Respuesta > 24 ? " ..." : "");
}

// Reads of three blocks of different lengths; two carry a sequence number. The writes
// go to registers no read covers.
struct Block {
    uint16_t first;
    int count;
    bool numbered;
};
const Block kBlocks[] = {{6, 80, false}, {2320, 6, true}, {2332, 7, true}};
constexpr uint16_t kSingleWrite = 2328;
constexpr uint16_t kMultipleWrite = 2340;

struct Tally {
    std::map<int, long> results;
    long wrong = 0;
    long stale_same_block = 0;
    long reconnections = 0;
    long faults = 0;
    std::map<int, long> faults_by_kind;
};

const char *fault_name(meter::Fault f)
{
    switch (f) {
    case meter::Fault::Silent:
        return "silent";
    case meter::Fault::BadCrc:
        return "bad CRC";
    case meter::Fault::Truncated:
        return "truncated";
    case meter::Fault::Split:
        return "split";
    case meter::Fault::Late:
        return "late";
    case meter::Fault::Exception:
        return "exception";
    case meter::Fault::CloseMidReply:
        return "closed mid-reply";
    default:
        return "none";
    }
}

Tally soak(Link link, long transactions, int fault_percent, long *rss_start, long *rss_end, double *seconds)
{
    meter::Options options;
    options.type = '3';
    options.history = false;
    meter::Simulator sim(options);
    sim.freeze(true);
    int port, tcp_port = 0;
    if (link == SerialLine) {
        port = platform::register_serial_device(sim.open_pty(), 90);
    } else {
        tcp_port = sim.listen_tcp(0, link == RtuOverTcp);
        port = link == ModbusTcp ? 100 : 99;
    }
    sim.start();
    const char *ip = link == SerialLine ? "" : "127.0.0.1";
    Tally t;
    if (Quor_Abrir_Puerto(port, 115200, 8, 0, 1, tcp_port, ip) < 0) {
        std::fprintf(stderr, "bench_soak: the link did not open\n");
        return t;
    }

    std::vector<meter::Fault> kinds = {meter::Fault::Silent, meter::Fault::Truncated, meter::Fault::Split,
                                       meter::Fault::Late, meter::Fault::Exception};
    if (link != ModbusTcp)
        kinds.push_back(meter::Fault::BadCrc);
    if (link != SerialLine)
        kinds.push_back(meter::Fault::CloseMidReply);

    Random random(link + 1);
    uint16_t sequence = 0;
    std::map<uint16_t, std::vector<uint16_t>> numbers_used; // block -> sequence numbers read
    size_t next_kind = 0;
    *rss_start = rss_kib();
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < transactions; ++i) {
        if (static_cast<int>(random.below(100)) < fault_percent) {
            meter::FaultPlan plan;
            plan.kind = kinds[next_kind++ % kinds.size()];
            plan.count = 1;
            plan.delay_ms = plan.kind == meter::Fault::Late ? 80 : 5;
            plan.keep_bytes = 1 + static_cast<int>(random.below(8));
            sim.set_fault(plan);
            ++t.faults;
            ++t.faults_by_kind[static_cast<int>(plan.kind)];
        }
        ++sequence;
        unsigned char question[QUOR_TAM_TRAMA];
        int length = 6, hint = 0;
        const uint32_t op = random.below(5);
        const Block *block = nullptr;
        std::vector<uint16_t> expected;
        uint16_t written_register = 0;
        std::vector<uint16_t> written;
        if (op < 3) {
            block = &kBlocks[op];
            if (block->numbered) {
                sim.set_register(block->first, sequence);
                numbers_used[block->first].push_back(sequence);
            }
            for (int k = 0; k < block->count; ++k)
                expected.push_back(sim.get_register(static_cast<uint16_t>(block->first + k)));
            Quor_Comando_Lectura(1, 3, block->first, block->count, question);
            hint = 2 * block->count;
        } else if (op == 3) {
            written_register = kSingleWrite;
            written = {sequence};
            question[0] = 1;
            question[1] = 6;
            question[2] = written_register >> 8;
            question[3] = written_register & 0xFF;
            question[4] = sequence >> 8;
            question[5] = sequence & 0xFF;
        } else {
            written_register = kMultipleWrite;
            written = {sequence, static_cast<uint16_t>(~sequence)};
            unsigned char data[4];
            Escribir_Registro_16(data, 0, written[0]);
            Escribir_Registro_16(data, 1, written[1]);
            length = 4;
            Quor_Comando_16(1, written_register, 2, data, question, &length);
        }
        unsigned char sent[QUOR_TAM_TRAMA];
        std::memcpy(sent, question, static_cast<size_t>(length));

        const int result =
            Quor_Transmitir_Modbus(port, question, length, Trama_Respuesta, hint, 0, "", tcp_port, ip);
        ++t.results[result];
        if (result == 1) {
            const unsigned char *r = Trama_Respuesta;
            if (block) {
                bool same = r[2] == 2 * block->count;
                for (int k = 0; same && k < block->count; ++k)
                    same = Leer_Registro_16(r + 3, k) == expected[static_cast<size_t>(k)];
                if (!same) {
                    // An older sequence number of this same block: a late reply taken for
                    // the answer. Anything else is a wrong value.
                    const uint16_t got = Leer_Registro_16(r + 3, 0);
                    const auto &used = numbers_used[block->first];
                    bool older = block->numbered && r[2] == 2 * block->count;
                    for (int k = 1; older && k < block->count; ++k)
                        older = Leer_Registro_16(r + 3, k) == expected[static_cast<size_t>(k)];
                    older =
                        older && got != sequence && std::find(used.begin(), used.end(), got) != used.end();
                    if (older) {
                        ++t.stale_same_block;
                    } else {
                        ++t.wrong;
                        report_wrong(i, sent, length, result);
                    }
                }
            } else {
                // The echo is the request's; the meter holds what was written. A
                // multiple write's echo (register and count) is the same for every
                // write of that block: a late echo of an earlier one may be taken before
                // the meter has even read this one.
                const bool echo = std::memcmp(r, sent, 6) == 0;
                bool held = true;
                for (size_t k = 0; k < written.size(); ++k)
                    held =
                        held && sim.get_register(static_cast<uint16_t>(written_register + k)) == written[k];
                if (echo && !held && sent[1] == 16 && link != ModbusTcp) {
                    ++t.stale_same_block;
                } else if (!echo || !held) {
                    ++t.wrong;
                    report_wrong(i, sent, length, result);
                }
            }
        } else if (link != SerialLine && (result == -5 || result == -1)) {
            // The meter closed the connection: connect again, as the user would.
            Quor_Cerrar_Puerto(port);
            if (Quor_Abrir_Puerto(port, 115200, 8, 0, 1, tcp_port, ip) == 0)
                ++t.reconnections;
        }
    }
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    *rss_end = rss_kib();
    Quor_Cerrar_Puerto(port);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const long transactions = argc > 1 ? std::atol(argv[1]) : 100000;
    const int fault_percent = argc > 2 ? std::atoi(argv[2]) : 5;
    Tiempos_Enlace.pausa = 0.0;
    Tiempos_Enlace.espera_serie = 0.05;
    Tiempos_Enlace.ciclos_tcp = 5;
    Tiempos_Enlace.ciclo_tcp = 0.01;
    std::printf(
        "bench_soak: %ld transactions per link, faults before %d %% of them; pause 0, serial time-out "
        "50 ms, TCP wait 50 ms\n",
        transactions, fault_percent);
    int failures = 0;
    const struct {
        Link link;
        const char *name;
    } links[] = {{ModbusTcp, "Modbus/TCP"}, {RtuOverTcp, "RTU over TCP"}, {SerialLine, "pseudo-terminal"}};
    for (const auto &l : links) {
        long rss_start = 0, rss_end = 0;
        double seconds = 0;
        Tally t = soak(l.link, transactions, fault_percent, &rss_start, &rss_end, &seconds);
        std::printf("\n%s: %.1f s, memory %ld KiB at start, %ld KiB at end\n", l.name, seconds, rss_start,
                    rss_end);
        std::printf("  faults injected: %ld (", t.faults);
        const char *separator = "";
        for (const auto &[kind, n] : t.faults_by_kind) {
            std::printf("%s%s %ld", separator, fault_name(static_cast<meter::Fault>(kind)), n);
            separator = ", ";
        }
        std::printf(")\n  results:");
        for (const auto &[code, n] : t.results)
            std::printf(" [%d] %ld", code, n);
        std::printf("\n  wrong values accepted: %ld\n", t.wrong);
        std::printf("  stale replies of the same block accepted: %ld\n", t.stale_same_block);
        std::printf("  reconnections: %ld\n", t.reconnections);
        if (t.wrong)
            ++failures;
    }
    return failures ? 1 : 0;
}
