// zent4-meter: the simulated ZENT4 meter as a program. It serves until SIGINT or SIGTERM.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "meter/simulator.h"

namespace {

// The help text, printed as is by --help and pointed to by every message from bad. Each option it
// lists has a branch in the flag loop of main, so a new option needs both.
const char usage[] =
    "Usage: zent4-meter [options]\n"
    "A simulated ZENT4 three-phase energy meter: a Modbus slave with the meter's registers,\n"
    "a live load, energy counters, tariffs and an event log. It serves until it gets\n"
    "SIGINT or SIGTERM.\n"
    "\n"
    "Where it serves (at least one):\n"
    "  --tcp PORT         TCP with Modbus/TCP framing on 127.0.0.1:PORT (0 picks a free port)\n"
    "  --listen ADDR      the address --tcp listens on (default 127.0.0.1; 0.0.0.0 for all)\n"
    "  --rtu              RTU frames with CRC on the --tcp port instead of Modbus/TCP\n"
    "  --pty              a new pseudo-terminal serving RTU; its path is the first line printed\n"
    "  --device PATH      a serial device serving RTU\n"
    "\n"
    "The serial line (--device and --pty):\n"
    "  --baud B           baud rate: 1200 2400 4800 9600 (default) 19200 38400 57600 115200\n"
    "                     230400\n"
    "  --format F         frame format: 8N1 (default), 8E1, 8O1, 8N2\n"
    "  --mode M           --format as a number: 0 8N1, 1 8O1, 2 8E1, 3 8N2\n"
    "                     A --device line is set to these. On --pty, any of them makes\n"
    "                     the meters answer only a master whose side of the terminal has the\n"
    "                     same settings: at another baud rate the reply comes garbled, as a\n"
    "                     UART at that rate reads it; at the same baud rate in another format\n"
    "                     it comes with a wrong CRC (the parity and stop bits did not fit),\n"
    "                     and nothing is carried out. Without them any settings are taken.\n"
    "\n"
    "The meter:\n"
    "  --slave N          slave address 1..247 (default 1)\n"
    "  --address LIST     several meters on the link, e.g. 1,5,17 or 1-3,10: each has its own\n"
    "                     registers (and settings in --state) and answers its own address; the\n"
    "                     other options apply to each. On Modbus/TCP the unit id picks the\n"
    "                     meter (0 and 255: the first of LIST)\n"
    "  --type T           type code, one character; '1' '2' log energies, '3' '4' log fields\n"
    "                     (default 1)\n"
    "  --name TEXT        model name in the identification text (default ZENT4), e.g. ZENT4-TCP\n"
    "  --state FILE       keep written settings (and the clock setting) of every meter in FILE\n"
    "                     across runs, one section a meter; FILE is rewritten after each write\n"
    "                     that changes one. Missing: made from the defaults. Unreadable: the\n"
    "                     meter does not start, and says which line is wrong\n"
    "  --history DAYS     days of event records present at start (default 30; 0 for none)\n"
    "  --clock TIME       the meter clock at start, e.g. 2026-03-01T12:00:00 (default: this\n"
    "                     machine's local time); the event history is then the same on every run\n"
    "  --freeze           live values, counters and clock stand still\n"
    "  --trace            print every request and reply in hex on stderr\n"
    "  --max-clients N    TCP clients served at once (default 64); more are refused, with a\n"
    "                     line on stderr\n"
    "  --idle-timeout S   close a TCP client that sends nothing for S seconds, with a line on\n"
    "                     stderr (default 120; 0 never)\n"
    "\n"
    "Faults, for testing masters:\n"
    "  --fault KIND[:COUNT]  spoil the next COUNT replies (default: all of them). KIND:\n"
    "                     silent     no reply\n"
    "                     badcrc     RTU reply with a wrong CRC\n"
    "                     truncated  only the first --fault-keep bytes of the reply\n"
    "                     split      the reply in pieces, --fault-delay ms apart\n"
    "                     late       the reply --fault-delay ms late\n"
    "                     exception  an exception reply with --fault-code\n"
    "                     close      --fault-keep bytes of the reply, then the TCP\n"
    "                                connection is closed\n"
    "  --fault-delay MS   pause for split and late (default 500)\n"
    "  --fault-keep N     bytes sent by truncated and close (default 3)\n"
    "  --fault-code C     exception code (default 4)\n"
    "  --drop PCT         lose PCT % (0..100, decimals allowed) of the requests to each meter:\n"
    "                     not carried out, not answered\n"
    "  --seed N           which requests --drop loses (default 1): the same seed and requests\n"
    "                     lose the same ones on every run\n"
    "  --ignore-writes REGS  registers that do not keep what is written, e.g. 2320-2331,2059:\n"
    "                     the write is answered as done, a read shows the old values\n"
    "  --refuse-writes REGS  registers that refuse a write with exception 02, as read-only\n"
    "                     ones do\n"
    "\n"
    "Wiring faults of the installation, for seeing a master's wiring check (may be given\n"
    "more than once; phases are 1..3):\n"
    "  --wiring-fault KIND\n"
    "                     ct-reversed:P          the current transformer of phase P is\n"
    "                                            mounted backwards: its power and power\n"
    "                                            factor turn negative while the others import\n"
    "                     swapped:P-Q            the current transformers of phases P and Q\n"
    "                                            sit on each other's inputs: their power\n"
    "                                            factors no longer fit any load\n"
    "                     no-voltage:P           the voltage lead of phase P is loose: its\n"
    "                                            voltage reads near zero\n"
    "                     current-imbalance:PCT  L1 draws PCT % (1..100) above the phases'\n"
    "                                            mean current, L2 and L3 half of it below\n"
    "                     voltage-imbalance:PCT  the same for the phase voltages (1..50)\n"
    "\n"
    "  --help             this text\n"
    "\n"
    "Examples:\n"
    "  zent4-meter --tcp 1502\n"
    "  zent4-meter --pty --type 3 --name ZENT4-EXT\n"
    "  zent4-meter --tcp 1502 --wiring-fault ct-reversed:2\n"
    "  zent4-meter --pty --address 3,17,200 --baud 19200 --format 8E1 --state bus.state\n"
    "  zent4-meter --tcp 1502 --drop 10 --seed 7\n"
    "  mbpoll -m tcp -p 1502 -a 1 -r 7 -c 10 -t 4:float -B -1 127.0.0.1\n";

// Reports an option error on stderr and exits with status 2, which keeps it apart from the status
// 1 main returns when the simulator throws. Being noreturn lets callers such as fault_kind end
// without a return statement.
[[noreturn]] void bad(const std::string &message)
{
    std::fprintf(stderr, "zent4-meter: %s\n(see zent4-meter --help)\n", message.c_str());
    std::exit(2);
}

// Parses a whole decimal number within [low, high] or exits through bad, naming the flag. errno
// catches overflow of long, end == text rejects text with no digits, and *end != '\0' rejects
// trailing text. For example, "1502" against 0..65535 gives 1502, while "70000" and "15x" both
// exit.
long number(const char *text, long low, long high, const char *flag)
{
    char *end = nullptr;
    // strtol sets errno only on failure, so it has to be cleared first or an older error would be
    // taken as this one's.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        bad(std::string(flag) + " wants a number from " + std::to_string(low) + " to " +
            std::to_string(high));
    return value;
}

// Parses a share from 0 to 100, decimals allowed, with the same checks as number. The negated
// range test also rejects a NaN, since every comparison with a NaN is false.
double percent(const char *text, const char *flag)
{
    char *end = nullptr;
    errno = 0;
    double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(value >= 0 && value <= 100))
        bad(std::string(flag) + " wants a share from 0 to 100");
    return value;
}

// "1,5,17" or "1-3,10": addresses 1..247, each once.
std::vector<uint8_t> address_list(const std::string &text)
{
    // Addresses keep the order given. Each one may appear only once, across ranges as well as
    // single numbers.
    std::vector<uint8_t> out;
    size_t at = 0;
    // Walks the comma-separated pieces. Testing at <= size lets the empty piece after a trailing
    // comma reach number, which rejects it. So "1," exits, and an empty list exits too, because
    // its only piece is empty.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string piece = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        size_t dash = piece.find('-');
        // With no dash, substr(0, npos) is the whole piece, so a single address becomes the range
        // first..first.
        long first = number(piece.substr(0, dash).c_str(), 1, 247, "--address");
        long last =
            dash == std::string::npos ? first : number(piece.substr(dash + 1).c_str(), 1, 247, "--address");
        // A reversed range such as "5-3" is an error rather than being swapped.
        if (last < first)
            bad("--address: the range " + piece + " runs backwards");
        // Expands each range in turn. "1-3,10" becomes 1, 2, 3, 10.
        for (long a = first; a <= last; ++a) {
            // A linear search over at most 247 entries. The uint8_t elements are compared with the
            // long after promotion.
            if (std::find(out.begin(), out.end(), a) != out.end())
                bad("--address: " + std::to_string(a) + " is given twice");
            out.push_back(static_cast<uint8_t>(a));
        }
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return out;
}

// "2320-2331,2059": ranges of registers 0..65535 as (first, last).
std::vector<std::pair<uint16_t, uint16_t>> register_ranges(const std::string &text, const char *flag)
{
    // Unlike address_list, overlapping or repeated ranges are accepted and kept as (first, last)
    // pairs rather than expanded. "2320-2331,2059" gives (2320, 2331) and (2059, 2059). An empty
    // piece, including one after a trailing comma, exits through number.
    std::vector<std::pair<uint16_t, uint16_t>> out;
    size_t at = 0;
    for (;;) {
        size_t comma = text.find(',', at);
        std::string piece = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        size_t dash = piece.find('-');
        long first = number(piece.substr(0, dash).c_str(), 0, 65535, flag);
        long last =
            dash == std::string::npos ? first : number(piece.substr(dash + 1).c_str(), 0, 65535, flag);
        if (last < first)
            bad(std::string(flag) + ": the range " + piece + " runs backwards");
        // A single register is stored as a range of one, (r, r).
        out.emplace_back(static_cast<uint16_t>(first), static_cast<uint16_t>(last));
        if (comma == std::string::npos)
            return out;
        at = comma + 1;
    }
}

// Maps the KIND of --fault to the simulator's fault enum. "close" becomes CloseMidReply, and any
// other unknown name exits through bad.
meter::Fault fault_kind(const std::string &name)
{
    if (name == "silent")
        return meter::Fault::Silent;
    if (name == "badcrc")
        return meter::Fault::BadCrc;
    if (name == "truncated")
        return meter::Fault::Truncated;
    if (name == "split")
        return meter::Fault::Split;
    if (name == "late")
        return meter::Fault::Late;
    if (name == "exception")
        return meter::Fault::Exception;
    if (name == "close")
        return meter::Fault::CloseMidReply;
    bad("unknown fault '" + name + "'");
}

} // namespace

// Parses the options in one pass, checks how they combine, then builds the simulator and opens its
// endpoints in a fixed order. It prints one stdout line per endpoint and serves until SIGINT or
// SIGTERM.
int main(int argc, char **argv)
{
    meter::Options options;
    meter::FaultPlan fault;
    // These flags only record that an option was seen. Options that conflict are rejected after
    // the loop, so their order on the command line does not matter.
    bool tcp = false, rtu = false, pty = false, frozen = false, line_given = false, mode_given = false;
    bool format_given = false;
    long port = 0;
    // Starts from the LineSettings defaults. --baud, --format and --mode change it in place, and a
    // later option overrides an earlier one.
    meter::LineSettings line;
    std::string address = "127.0.0.1", device;

    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Hands out the next argument and advances i, so the outer loop skips it. If the flag is
        // the last argument, it exits instead.
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                bad(flag + " needs a value");
            return argv[++i];
        };
        // --help returns at once, before the combination checks, so "--help" works on its own.
        // Options before it are still parsed and can exit with an error first.
        if (flag == "--help" || flag == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (flag == "--tcp") {
            tcp = true;
            // Port 0 is accepted. listen_tcp then reports the port actually bound, which is what
            // gets printed.
            port = number(value(), 0, 65535, "--tcp");
        } else if (flag == "--listen") {
            address = value();
        } else if (flag == "--rtu") {
            rtu = true;
        } else if (flag == "--pty") {
            pty = true;
        } else if (flag == "--device") {
            device = value();
        } else if (flag == "--baud") {
            // The range check runs first, so a huge number gives the range message. A rate inside
            // the range must then also pass standard_baud.
            line.baud = static_cast<int>(number(value(), 1200, 230400, "--baud"));
            if (!meter::standard_baud(line.baud))
                bad("--baud: " + std::to_string(line.baud) + " is not a rate a serial line is set to");
            line_given = true;
        } else if (flag == "--format") {
            if (!meter::parse_format(value(), line))
                bad("--format wants 8N1, 8E1, 8O1 or 8N2");
            line_given = format_given = true;
        } else if (flag == "--mode") {
            // Maps the index to a format name in the order the usage text gives: 0 8N1, 1 8O1, 2
            // 8E1, 3 8N2. This differs from the order in which --format lists them.
            static const char *const modes[] = {"8N1", "8O1", "8E1", "8N2"};
            meter::parse_format(modes[number(value(), 0, 3, "--mode")], line);
            // mode_given and format_given are tracked apart so that giving both is rejected.
            // Repeating either one is allowed, and the last value wins.
            line_given = mode_given = true;
        } else if (flag == "--slave") {
            // The default slave is 1. The later conflict check can therefore only see --slave with
            // a value other than 1, so "--slave 1 --address 3" passes.
            options.slave = static_cast<uint8_t>(number(value(), 1, 247, "--slave"));
        } else if (flag == "--address") {
            // A second --address replaces the first list rather than adding to it.
            options.addresses = address_list(value());
        } else if (flag == "--type") {
            std::string t = value();
            if (t.size() != 1)
                bad("--type wants one character");
            options.type = t[0];
        } else if (flag == "--name") {
            options.name = value();
            // The 32-character cap matches Model::set_name, which packs at most 32 bytes into 16
            // identification registers.
            if (options.name.size() > 32)
                bad("--name takes at most 32 characters");
        } else if (flag == "--state") {
            options.state_file = value();
        } else if (flag == "--history") {
            // history is derived from the day count, so "--history 0" turns the synthesized event
            // records off entirely.
            options.history_days = static_cast<int>(number(value(), 0, 366, "--history"));
            options.history = options.history_days > 0;
        } else if (flag == "--clock") {
            meter::CivilTime start;
            // On success start_clock gets a value. Without --clock it stays empty, and the model
            // follows this machine's time.
            if (!meter::parse_civil(value(), start))
                bad("--clock wants a date and time such as 2026-03-01T12:00:00");
            options.start_clock = start;
        } else if (flag == "--max-clients") {
            options.max_clients = static_cast<int>(number(value(), 1, 10000, "--max-clients"));
        } else if (flag == "--idle-timeout") {
            // Seconds become milliseconds. The largest, 86400, gives 86,400,000, which fits in an
            // int.
            options.idle_client_ms = static_cast<int>(number(value(), 0, 86400, "--idle-timeout")) * 1000;
        } else if (flag == "--freeze") {
            frozen = true;
        } else if (flag == "--trace") {
            options.trace = true;
        } else if (flag == "--fault") {
            // Takes KIND or KIND:COUNT. Without a colon, substr(0, npos) is the whole text and
            // count keeps the FaultPlan default.
            std::string wanted = value();
            size_t colon = wanted.find(':');
            fault.kind = fault_kind(wanted.substr(0, colon));
            if (colon != std::string::npos)
                fault.count =
                    static_cast<int>(number(wanted.c_str() + colon + 1, 1, 1000000, "--fault KIND:COUNT"));
        } else if (flag == "--wiring-fault") {
            std::string error;
            // add_wiring_fault adds to options.wiring, so repeated --wiring-fault options add up.
            // Its error text is passed on after the flag name.
            if (!meter::add_wiring_fault(value(), options.wiring, &error))
                bad("--wiring-fault: " + error);
        } else if (flag == "--fault-delay") {
            fault.delay_ms = static_cast<int>(number(value(), 0, 600000, "--fault-delay"));
        } else if (flag == "--fault-keep") {
            fault.keep_bytes = static_cast<int>(number(value(), 0, 300, "--fault-keep"));
        } else if (flag == "--fault-code") {
            fault.exception_code = static_cast<uint8_t>(number(value(), 1, 255, "--fault-code"));
        } else if (flag == "--drop") {
            options.drop_percent = percent(value(), "--drop");
        } else if (flag == "--ignore-writes") {
            // Ranges are appended, so repeating --ignore-writes (and --refuse-writes below) adds
            // up.
            auto ranges = register_ranges(value(), "--ignore-writes");
            options.ignored_writes.insert(options.ignored_writes.end(), ranges.begin(), ranges.end());
        } else if (flag == "--refuse-writes") {
            auto ranges = register_ranges(value(), "--refuse-writes");
            options.refused_writes.insert(options.refused_writes.end(), ranges.begin(), ranges.end());
        } else if (flag == "--seed") {
            char *end = nullptr;
            const char *text = value();
            errno = 0;
            // strtoull accepts a leading minus and negates the result, turning "-1" into the
            // largest value with no error. The explicit '-' test rejects that form.
            options.drop_seed = std::strtoull(text, &end, 10);
            if (errno != 0 || end == text || *end != '\0' || text[0] == '-')
                bad("--seed wants a whole number from 0 up");
        } else {
            bad("unknown option " + flag);
        }
    }
    // There must be at least one place to serve. --listen and --rtu alone do not count.
    if (!tcp && !pty && device.empty())
        bad("nothing to serve: give --tcp, --pty or --device");
    // --rtu only changes the framing on the TCP port, so it means nothing without --tcp.
    if (rtu && !tcp)
        bad("--rtu applies to --tcp");
    if (mode_given && format_given)
        bad("give --format or --mode, not both");
    if (!options.addresses.empty() && options.slave != 1)
        bad("give --address or --slave, not both");
    // On a pseudo-terminal the line settings are enforced only when asked for.
    if (pty && line_given)
        options.line = line;

    // The serving thread inherits this mask, so the signals reach sigwait below.
    sigset_t signals;
    // The set holds exactly the two signals that end serving. It is used both to block them and to
    // wait for them.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocking happens before the Simulator is built and started, so every thread it creates
    // inherits the mask. Otherwise a signal could land on a thread where it is not blocked, and
    // its default action would end the process without stop().
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // With SIGPIPE ignored, writing to a TCP client that has gone returns an error instead of
    // killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // Construction can throw, for instance on an unreadable --state file. The catch below then
        // exits with status 1.
        meter::Simulator simulator(options);
        simulator.set_fault(fault);
        simulator.freeze(frozen);
        // The pseudo-terminal path is printed and flushed before anything else, so a script
        // reading stdout gets it as the first line, as the usage text promises.
        if (pty) {
            std::string path = simulator.open_pty();
            std::printf("%s\n", path.c_str());
            std::fflush(stdout);
        }
        // options.line is set only for --pty together with a line option, so only then is this
        // line printed.
        if (options.line)
            std::printf("line %d %s on the pseudo-terminal\n", line.baud, meter::format_name(line).c_str());
        if (tcp) {
            // The returned port is the one really bound. It differs from port when 0 asked the
            // system to pick one.
            uint16_t bound = simulator.listen_tcp(static_cast<uint16_t>(port), rtu, address);
            std::printf("tcp %s:%u %s\n", address.c_str(), bound, rtu ? "rtu" : "modbus-tcp");
        }
        if (!device.empty()) {
            // A --device line always gets the settings, defaults included, unlike --pty, where
            // they apply only when given.
            simulator.open_device(device, line.baud, meter::format_mode(line));
            std::printf("device %s %d\n", device.c_str(), line.baud);
        }
        std::string slaves;
        // Lists the addresses the simulator really serves: the --address list, or the single
        // --slave.
        for (uint8_t a : simulator.addresses())
            slaves += (slaves.empty() ? "" : ",") + std::to_string(a);
        std::printf("slave %s, type %c, name %s\n", slaves.c_str(), options.type, options.name.c_str());
        std::fflush(stdout);
        // Serving starts only after every endpoint is open and every line is printed and flushed.
        simulator.start();
        int received = 0;
        // The main thread sleeps here until SIGINT or SIGTERM, which stay blocked and so are only
        // ever taken by this call. Which one arrived is not used.
        sigwait(&signals, &received);
        simulator.stop();
    } catch (const std::exception &e) {
        // Any std::exception from setup or serving is reported on stderr and gives status 1, apart
        // from the status 2 used for option errors.
        std::fprintf(stderr, "zent4-meter: %s\n", e.what());
        return 1;
    }
    return 0;
}
