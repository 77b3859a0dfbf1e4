// zent4-cli: the program's jobs without a window, for scripts. The same link options,
// engine, pauses, identification and catalogue as the program; data on standard output,
// messages on standard error.
#include "link/busqueda.h"
#include "link/catalogo.h"
#include "link/conexion.h"
#include "link/copia_medidor.h"
#include "link/escrituras.h"
#include "link/fichero_medidor.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "link/protocolo.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "platform/local_time.h"
#include "platform/port_names.h"
#include "platform/system.h"
#include "platform/tcp_client.h"
#include "tools/cli_events.h"
#include "tools/argumentos.h"
#include "tools/hexadecimal.h"
#include "tools/informe_salto.h"
#include "tools/output_file.h"
#include "tools/result_text.h"
#include "platform/text_file.h"

#include <QCoreApplication>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifndef ZENT4_CLI_VERSION
// Fallback when the build gives no version; read_meter puts it into each meter file's program
// field as "zent4-cli v" plus this text.
#define ZENT4_CLI_VERSION "1.0"
#endif

namespace {

using Json = nlohmann::ordered_json;

// Exit statuses.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_DIFFERENT = 1; // differences found, or a partial result
constexpr int EXIT_USAGE = 2;     // bad usage or bad file
constexpr int EXIT_LINK = 3;      // no reply or link failure
constexpr int EXIT_EXCEPTION = 4; // the meter answered with an exception
constexpr int EXIT_READBACK = 5;  // a restore did not read back as written
constexpr int EXIT_DECLINED = 6;  // a question was answered no: nothing was changed

// Throughout this file, Puerto from 99 up means TCP/IP, so both 99 and 100 pass every Puerto >=
// PORT_TCP test; 100 differs only in how the engine frames.
constexpr int PORT_TCP = 99;
constexpr int PORT_MODBUS_TCP = 100; // the engine's port number that always frames Modbus/TCP
// Both --tcp-port's default and the one TCP port that settle_link refuses for rtu framing.
constexpr int TCP_PORT_MODBUS = 502;

// Printed for --help given before a command or alone; with no command and no --help, main reports
// a usage error instead.
const char *const kUsage =
    "usage: zent4-cli [LINK OPTIONS] COMMAND [ARGS]\n"
    "The ZENT4 program's jobs without a window: reads, backups, restores, the clock.\n"
    "\n"
    "Link options (as the program's):\n"
    "  --port N          serial port number 1..98, or 99 for TCP/IP\n"
    "  --device PATH     a serial device by path (e.g. /dev/ttyUSB0 or a pseudo-terminal)\n"
    "  --baud B          baud rate (default 9600)\n"
    "  --mode M          frame format: 0 8N1, 1 8O1, 2 8E1, 3 8N2 (default 0)\n"
    "  --address A       the meter's Modbus address, 1..247 (default 1)\n"
    "  --ip ADDRESS      the meter's IP address (TCP/IP); alone it selects port 99\n"
    "  --tcp-port P      the meter's TCP port (default 502)\n"
    "  --framing F       on TCP: modbus-tcp or rtu (default: modbus-tcp on port 502, rtu\n"
    "                    frames on any other port)\n"
    "\n"
    "Commands:\n"
    "  identify [--json]             model text, type code and address\n"
    "  read BLOCK...|all [--format text|json|csv] [--show-secrets]\n"
    "                                the fields of catalogue blocks (see 'read --help')\n"
    "  watch BLOCK... [--interval S] [--count N] [-o FILE.csv [--force]]\n"
    "                                one CSV row of the blocks' fields per tick\n"
    "  backup -o FILE [--force]      save the meter's configuration to a meter file\n"
    "  diff FILE [FILE2] [--show-secrets]  compare a meter file with the meter, or FILE2\n"
    "  restore FILE [--dry-run] [--include-link] [--yes]\n"
    "                                write the file's configuration to the meter\n"
    "  clone FILE --addresses LIST [--yes]\n"
    "                                restore the file onto several addresses of the link\n"
    "  clock [--json] [--sync | --set \"YYYY-MM-DD HH:MM:SS\"]\n"
    "                                the meter's time, the PC's and the difference\n"
    "  events [--last N | --from \"YYYY-MM-DD HH:MM\" --to \"YYYY-MM-DD HH:MM\"] -o FILE.xlsx|FILE.csv\n"
    "         [--force]\n"
    "                                download the event log into a workbook or CSV\n"
    "  reset energies|demand|maxmin|events [--yes]\n"
    "                                clear counters or the event log (asks first)\n"
    "  raw HEX...                    one request as given, without CRC\n"
    "  scan [--bauds LIST] [--formats LIST] [--addresses RANGE] [--json]\n"
    "                                find the meters on the link: the address, baud rate\n"
    "                                and format (or TCP framing) that answer\n"
    "  check [--count N] [--json]    N identification transactions: replies, lost, damaged,\n"
    "                                exceptions and the reply times\n"
    "  report -o FILE.pdf [--site S] [--installer I] [--notes N] [--force] [--show-secrets]\n"
    "                                the commissioning report (see 'report --help')\n"
    "  COMMAND --help                the command's own options\n"
    "\n"
    "Other options:\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "\n"
    "Options take their value as the next word or after '=' (--address=5, -o FILE).\n"
    "An existing output file (-o) is never replaced without --force; -o - writes a meter\n"
    "file or CSV to standard output. The access code is shown as **** without\n"
    "--show-secrets (read, diff, restore's dry run, report); a meter file keeps it: keep\n"
    "meter files private.\n"
    "\n"
    "Exit status: 0 done; 1 differences found (diff) or a partial result; 2 bad usage,\n"
    "bad file or an output file that cannot be written; 3 no reply or link failure; 4 the\n"
    "meter answered with an exception; 5 a restore did not read back as written; 6 a\n"
    "question was answered no (nothing was changed).\n"
    "\n"
    "Examples:\n"
    "  zent4-cli --ip 192.168.1.100 identify --json\n"
    "  zent4-cli --device /dev/ttyUSB0 --baud 19200 --address 5 read measurements energies\n"
    "  zent4-cli --ip 192.168.1.100 backup -o meter.zent4.json\n"
    "  zent4-cli --device /dev/ttyUSB0 scan --addresses 1-20\n";

// One command's --help text. main prints the entry whose name equals the command as soon as --help
// or -h is among the command's words, before any link is opened.
struct CommandHelp {
    const char *name;
    const char *text;
};

// Each command of kCommands has an entry here. The report's entry is all that 'zent4-cli report
// --help' prints, because main answers --help before Ejecutar_Informe would start zent4-report,
// whose own text is longer.
const CommandHelp kCommandHelp[] = {
    {"identify", "usage: zent4-cli [LINK OPTIONS] identify [--json]\n"
                 "Identifies the meter as the program does on switching the link on and prints\n"
                 "its model text, type code and address; --json as one JSON object.\n"},
    {"read", "usage: zent4-cli [LINK OPTIONS] read BLOCK...|all [--format text|json|csv]\n"
             "Reads catalogue blocks (measurements, energies, demand, max_min, harmonics, costs,\n"
             "emissions, energy_time, equipment, network, display, output_1, output_2,\n"
             "access_code, tariffs, profile_1..profile_6, holidays, periods, cost_parameters,\n"
             "emission_parameters, event_fields, clock; '-' counts as '_'). 'all' reads every\n"
             "block the meter has. Values are in the unit the panels show.\n"
             "  text  one line a field: key, value, unit, aligned; a [block] line before each\n"
             "  json  {\"BLOCK\": {\"key\": value, ...}, ...}\n"
             "  csv   block,key,value,unit with a header row\n"
             "The access code shows as ****; --show-secrets shows it.\n"},
    {"watch", "usage: zent4-cli [LINK OPTIONS] watch BLOCK... [--interval S] [--count N] [-o FILE.csv]\n"
              "Reads the blocks every S seconds (default 1) and writes one CSV row per tick: the\n"
              "time (ISO 8601 with milliseconds and the offset), then a column per field (header\n"
              "row time,block.key,...). A block that fails leaves its cells empty for that row.\n"
              "Runs until N rows are written, or Ctrl-C or SIGTERM, which end it after the row\n"
              "under way with the file complete. An existing FILE is replaced only with --force;\n"
              "without -o (or with -o -) the rows go to standard output.\n"},
    {"backup", "usage: zent4-cli [LINK OPTIONS] backup -o FILE [--force]\n"
               "Reads every configuration block the meter has into a meter file (written\n"
               "atomically; docs/meter-file.md). An existing FILE is replaced only with --force;\n"
               "-o - writes the file to standard output. The file holds the access code: keep\n"
               "it private.\n"},
    {"diff", "usage: zent4-cli [LINK OPTIONS] diff FILE [FILE2]\n"
             "Compares the meter file FILE with the meter (or with FILE2) and prints a table of\n"
             "the fields that differ: block, key, FILE's value, the other's value, unit.\n"
             "Exit status 0 equal, 1 different.\n"},
    {"restore", "usage: zent4-cli [LINK OPTIONS] restore FILE [--dry-run] [--include-link] [--yes]\n"
                "Writes the file's configuration to the meter: each block read first, only the\n"
                "blocks that differ written, each read back; a result line per block.\n"
                "  --dry-run       only show what would be written\n"
                "  --include-link  also write the fields that cut the link (address, baud rate,\n"
                "                  format, IP address, TCP port), last\n"
                "  --yes           do not ask (without a terminal the restore needs it)\n"
                "Blocks of the file the meter lacks (a file of another model) are named before\n"
                "anything is written and skipped (exit status 1). With --include-link the link\n"
                "fields go last, one step each: first what the link in use does not depend on,\n"
                "then the address (followed), last what cuts the link (\"written, not verified\").\n"
                "Ctrl-C or SIGTERM stop it after the block under way, with a line for every block;\n"
                "a block whose write got no reply \"may have reached the meter\".\n"},
    {"clone", "usage: zent4-cli [LINK OPTIONS] clone FILE --addresses LIST [--yes]\n"
              "Restores the file onto each address of LIST (\"1-10,12\") on the link, one meter\n"
              "after another; the link fields (address, baud rate, format, IP address, TCP port)\n"
              "and the MAC address are never cloned. A summary line per address, then \"N of M\n"
              "written and verified\". Ctrl-C or SIGTERM stop it after the block under way.\n"
              "  --yes  do not ask (without a terminal the clone needs it)\n"},
    {"clock", "usage: zent4-cli [LINK OPTIONS] clock [--json] [--sync | --set \"YYYY-MM-DD HH:MM:SS\"]\n"
              "Prints the meter's time, the PC's time and the difference in seconds (meter minus\n"
              "PC); --json as one JSON object.\n"
              "  --sync  first set the meter's clock from the PC's (local time)\n"
              "  --set   first set the meter's clock to this date and time\n"},
    {"reset", "usage: zent4-cli [LINK OPTIONS] reset energies|demand|maxmin|events [--yes]\n"
              "Clears the energy counters, the demand, the maximum and minimum values or the\n"
              "event log with the meter's access code, as the program's buttons do. Asks on a\n"
              "terminal; without one it refuses unless --yes is given. Answered no, it exits\n"
              "with status 6: nothing was changed.\n"},
    {"events", kEventsHelp},
    {"raw", "usage: zent4-cli [LINK OPTIONS] raw [--hint H] HEX...\n"
            "Sends one request (hex bytes without CRC, e.g. 01 03 00 06 00 02; each word an even\n"
            "number of digits) through the link engine, as zent4-link does, and prints\n"
            "'result: R' (with what a failure means, e.g. 'result: -3 exception 2 (illegal\n"
            "data address)') and 'reply: ...'.\n"
            "  --hint H  the engine's length hint for functions 14 and 20 (default 0)\n"},
    {"scan", "usage: zent4-cli [LINK OPTIONS] scan [--bauds LIST] [--formats LIST] [--addresses RANGE]\n"
             "           [--json]\n"
             "Finds the meters on the link with the identification request. On a serial port it\n"
             "tries each baud rate, format and address; each probe waits only as long as a reply\n"
             "needs at that baud rate. Over TCP/IP it tries Modbus/TCP and then RTU frames over\n"
             "the addresses (units behind a gateway). Prints a table of what answered: address,\n"
             "baud rate and format (or framing), model, type and reply time in ms. Bytes that\n"
             "make no reply are said on standard error (\"something answers at 19200 baud, not\n"
             "in this format\"), and that format is left for the next.\n"
             "The link is --port N or --device PATH, or --ip ADDRESS with --tcp-port P; the baud\n"
             "rate, format and address are what the scan looks for, so --baud, --mode, --address\n"
             "and --framing are not given.\n"
             "  --bauds LIST       default 9600,19200,38400,4800,2400\n"
             "  --formats LIST     default 8N1,8E1,8O1,8N2\n"
             "  --addresses RANGE  an address or a range, default 1-247\n"
             "  --json             {\"complete\": ..., \"found\": [...], \"damaged\": [...]}\n"
             "Ctrl-C or SIGTERM stop it after the probe under way, with what was found so far.\n"
             "Exit status 0 when something answered, 3 when nothing did.\n"},
    {"check", "usage: zent4-cli [LINK OPTIONS] check [--count N] [--json]\n"
              "Proves the link: N identification transactions (default 100) to the meter at\n"
              "--address with the program's own times, then the replies, the lost requests, the\n"
              "damaged replies (CRC or length) and the exceptions, and the reply time minimum,\n"
              "median, 95th percentile and maximum in ms, each from the request's last byte to\n"
              "the reply's last byte (the program's pauses left out). Ctrl-C or SIGTERM stop it\n"
              "early, with the counts so far. Exit status 0 when every request had its reply, 1\n"
              "when some were lost or damaged, 3 when none came back (then, over TCP, the other\n"
              "framing is tried once and named when it answers).\n"},
    {"report", "usage: zent4-cli [LINK OPTIONS] report -o FILE.pdf [--site S] [--installer I] [--notes N]\n"
               "                 [--language N] [--seconds S]\n"
               "Reads the meter, checks the installation and writes the commissioning report\n"
               "(PDF, in the program's language) with the meter file beside it (FILE.zent4.json);\n"
               "the checks to standard output. An existing FILE is replaced only with --force;\n"
               "the access code shows as **** without --show-secrets. Run by zent4-report beside\n"
               "zent4-cli: its --help tells the rest.\n"},
};

// Always returns EXIT_USAGE, so callers write return usage_error(...); run_events also passes it
// on to cmd_events.
int usage_error(const std::string &message)
{
    std::fprintf(stderr, "zent4-cli: %s\nTry 'zent4-cli --help'.\n", message.c_str());
    return EXIT_USAGE;
}

// An output file (-o) can be written: before the first request, so a bad path costs no
// reading. False after the message.
bool output_ready(const std::string &path, bool force, bool dash)
{
    // dash true lets "-" pass for formats that can go to standard output. The message is printed
    // here, so callers only return cli_output::kRefused.
    std::string refused = cli_output::check(path, force, dash);
    if (refused.empty())
        return true;
    std::fprintf(stderr, "zent4-cli: %s\n", refused.c_str());
    return false;
}

// Four decimal numbers 0..255 joined by dots, nothing else.
bool valid_ip(const std::string &text)
{
    int numbers = 0;
    const char *c = text.c_str();
    for (;;) {
        int value = 0, digits = 0;
        while (*c >= '0' && *c <= '9') {
            value = value * 10 + (*c - '0');
            if (++digits > 3)
                return false;
            ++c;
        }
        if (digits == 0 || value > 255)
            return false;
        ++numbers;
        if (*c == '\0')
            return numbers == 4;
        if (*c != '.' || numbers == 4)
            return false;
        ++c;
    }
}

// The exit status an engine result calls for.
int exit_for(int result)
{
    // ENLACE_CANTIDAD_RECHAZADA maps to bad usage because cmd_read gives that result to a named
    // block the meter lacks. Any result other than success, exception and that one counts as a
    // link failure.
    if (result == ENLACE_BIEN)
        return EXIT_DONE;
    if (result == ENLACE_EXCEPCION)
        return EXIT_EXCEPTION;
    if (result == ENLACE_CANTIDAD_RECHAZADA)
        return EXIT_USAGE;
    return EXIT_LINK;
}

// --- The link ---

struct LinkOptions {
    // Stays 0 until --port is given or settle_link chooses: the number registered for a device, or
    // 99 when only --ip was given.
    int port = 0;
    std::string device;
    int baud = 9600;
    int mode = 0;
    int address = 1;
    std::string ip;
    int tcp_port = TCP_PORT_MODBUS;
    std::string framing; // "", "modbus-tcp" or "rtu"
    // Set only when the option was given, since the defaults above cannot tell scan whether the
    // user tried to fix what it searches for.
    bool baud_given = false, mode_given = false, address_given = false;
};

// Filled by main's option loop before any command runs, and read by settle_link, which writes port
// back; scan reads the given flags.
LinkOptions link_options;

// How the meter was reached, for the meter file.
std::string link_text()
{
    if (Puerto >= PORT_TCP)
        return "tcp " + std::string(IP) + ":" + std::to_string(TCP_Puerto) +
               (Quor_Enmarcado_MBAP(Puerto, TCP_Puerto) ? " modbus-tcp" : " rtu");
    // Indexed by Modo in --mode's order, 0 to 3.
    static const char *const kFormats[] = {"8N1", "8O1", "8E1", "8N2"};
    std::string device = platform::serial_device_for_port(Puerto);
    return "serial " + (device.empty() ? std::to_string(Puerto) : device) + " " + std::to_string(Velocidad) +
           " " + kFormats[Modo];
}

// Checks the link options and sets the connection settings; false after a message.
bool settle_link(int *status)
{
    // status is set to 2 first, so every false return below already carries the usage status; it
    // becomes 0 only once the globals are set.
    LinkOptions &o = link_options;
    *status = EXIT_USAGE;
    // A device with --port 99 or 100 is refused. Without --port, platform::kLastSerialPort is
    // passed in its place, and a 0 back means no number was free.
    if (!o.device.empty()) {
        if (o.port >= PORT_TCP) {
            usage_error("--device names a serial port; --port must be below 99");
            return false;
        }
        // A number of its own at once: asking whether the device already has one would
        // enumerate every serial device of the system, the slowest step of the start-up.
        o.port = platform::register_serial_device(o.device, o.port ? o.port : platform::kLastSerialPort);
        if (o.port == 0) {
            usage_error("no free serial port number for --device");
            return false;
        }
    }
    // With neither --port nor --device, --ip alone chooses TCP/IP.
    if (o.port == 0) {
        if (o.ip.empty()) {
            usage_error("choose a link: --port, --device or --ip");
            return false;
        }
        o.port = PORT_TCP;
    }
    // TCP/IP needs a valid dotted address. rtu framing on port 502 is refused, since the engine
    // frames that port as Modbus/TCP whatever is asked; on a serial link --framing has no meaning
    // and is refused too.
    if (o.port >= PORT_TCP) {
        if (o.ip.empty() || !valid_ip(o.ip)) {
            usage_error(o.ip.empty() ? "TCP/IP needs --ip" : "--ip takes an address such as 192.168.1.100");
            return false;
        }
        if (o.framing == "rtu" && o.tcp_port == TCP_PORT_MODBUS) {
            usage_error("the link engine frames TCP port 502 as Modbus/TCP; rtu framing needs another "
                        "--tcp-port");
            return false;
        }
    } else if (!o.framing.empty()) {
        usage_error("--framing is for TCP/IP links");
        return false;
    }
    Puerto = o.port >= PORT_TCP ? (o.framing == "modbus-tcp" ? PORT_MODBUS_TCP : PORT_TCP) : o.port;
    Identidad = static_cast<unsigned char>(o.address);
    Velocidad = o.baud;
    Modo = o.mode;
    // Indexed by mode, which main keeps to 0..3. Modes 0 to 2 have one stop bit and Paridad equal
    // to the mode; mode 3 has two stop bits and Paridad 0.
    static const int kParity[] = {0, 1, 2, 0};
    static const int kStops[] = {1, 1, 1, 2};
    Bits = 8;
    Paridad = kParity[o.mode];
    Stops = kStops[o.mode];
    // A serial link clears IP and TCP_Puerto, so Quor_Abrir_Puerto receives an empty address and
    // port 0 for it.
    if (Puerto >= PORT_TCP) {
        std::snprintf(IP, sizeof IP, "%s", o.ip.c_str());
        TCP_Puerto = o.tcp_port;
    } else {
        IP[0] = '\0';
        TCP_Puerto = 0;
    }
    *status = EXIT_DONE;
    return true;
}

// Checks the link options and opens the link; false (with a message, the exit status in
// `status`) when it cannot be opened.
bool open_link(int *status)
{
    // The options are checked and the globals set first, so a usage error never touches the port.
    if (!settle_link(status))
        return false;
    // A negative result is an error code, worded by the serial helper below 99 and by the TCP
    // helper from 99 up; the message also names the link as link_text describes it.
    int opened = Quor_Abrir_Puerto(Puerto, Velocidad, Bits, Paridad, Stops, TCP_Puerto, IP);
    if (opened < 0) {
        const char *why =
            Puerto < PORT_TCP ? Quor_Texto_Error_Serie(opened) : platform::tcp_error_text(opened);
        std::fprintf(stderr, "zent4-cli: cannot open the link (%s): %s\n", link_text().c_str(), why);
        *status = EXIT_LINK;
        return false;
    }
    return true;
}

// The program's identification on switching the link on: the long identification text
// (or, from an older meter, the serial settings), then the type code and the model name.
// Returns the engine result of the first read.
int identify_meter()
{
    // Only the first read's result counts. The type-code and model-name reads that follow are not
    // checked, and commands use Tipo_Equipo and Nombre_Equipo afterwards.
    int result = Identificar_Medidor();
    if (result != ENLACE_BIEN)
        return result;
    Leer_Tipo_Equipo();
    Leer_Nombre_Equipo();
    return ENLACE_BIEN;
}

// No reply over TCP on a port other than 502: when the other framing answers there, the
// line that says so ("no reply with RTU frames; try --framing modbus-tcp"), else "".
// Closes the link.
std::string framing_hint()
{
    // other is 0 when the other framing is silent, else the engine port number of the framing that
    // answered; any value other than QUOR_PUERTO_MODBUS_TCP is taken as RTU.
    int other = Otro_Enmarcado_Responde(Puerto, IP, TCP_Puerto, Identidad);
    if (other == 0)
        return "";
    return other == QUOR_PUERTO_MODBUS_TCP ? "no reply with RTU frames; try --framing modbus-tcp"
                                           : "no reply with Modbus/TCP frames; try --framing rtu";
}

// Identifies, with a message when the meter does not answer; the exit status.
int identify_or_fail()
{
    int r = identify_meter();
    if (r != ENLACE_BIEN) {
        std::fprintf(stderr, "zent4-cli: the meter at address %d does not answer its identification: %s\n",
                     Identidad, result_text(r).c_str());
        // An exception is a reply in the framing in use, so the other framing is tried only when
        // nothing usable came back.
        if (r != ENLACE_EXCEPCION) {
            std::string hint = framing_hint();
            if (!hint.empty())
                std::fprintf(stderr, "zent4-cli: %s\n", hint.c_str());
        }
    }
    return exit_for(r);
}

// Opens the link and identifies the meter: EXIT_DONE, or the exit status after a message.
int open_and_identify()
{
    // The start that identify, read, watch, backup, diff, restore and events use. raw, clock,
    // reset, clone and check open the link without identifying, and scan only settles it.
    int status = EXIT_DONE;
    if (!open_link(&status))
        return status;
    return identify_or_fail();
}

// --- Output helpers ---

// JSON text of `j` (one line, or indented by `indent`). Texts from the meter are single
// bytes: one that makes no UTF-8 comes out as U+FFFD.
std::string json_text(const Json &j, int indent = -1)
{
    // ensure_ascii is false, so valid UTF-8 passes through unescaped; indent -1 gives one line, as
    // identify --json and clock --json print.
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// cmd_read builds its JSON text by hand and quotes block names, keys and text values with this.
std::string json_string(const std::string &s)
{
    return json_text(Json(s));
}

// "1 difference", "2 differences".
std::string count_of(long long n, const std::string &thing)
{
    // The plural is a bare "s": 0 and 2 take it, 1 does not.
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string csv_field(const std::string &s)
{
    // Quotes only when a comma, quote or line break is present, doubling inner quotes: a,"b"
    // becomes "a,""b""", while 12.5 stays as it is.
    if (s.find_first_of(",\"\n\r") == std::string::npos)
        return s;
    std::string t = "\"";
    for (char c : s)
        t += c == '"' ? std::string("\"\"") : std::string(1, c);
    return t + "\"";
}

// --show-secrets: the access code in the clear.
bool show_secrets = false;
// Printed in place of a field flagged CAMPO_SECRETO while show_secrets is false. Only the printing
// paths here call masked, so a meter file written by backup is not affected.
const char *const kMasked = "****";

bool masked(const Campo_Registro &c)
{
    return (c.banderas & CAMPO_SECRETO) != 0 && !show_secrets;
}

// The values of a block read, as the meter file writes them; a secret as ****.
std::vector<std::string> value_texts(const Bloque_Registros &b, const std::vector<unsigned char> &data)
{
    // Valores_Bloque decodes the raw bytes into one value per field in catalogue order, so
    // values.valores[i] goes with b.campos[i]; a masked field's value is never formatted.
    Bloque_Fichero values = Valores_Bloque(b, data.data());
    std::vector<std::string> t;
    for (size_t i = 0; i < b.campos.size(); ++i)
        t.push_back(masked(b.campos[i]) ? kMasked : Texto_Valor(b.campos[i], values.valores[i]));
    return t;
}

bool stderr_is_terminal()
{
    return platform::stderr_is_terminal();
}

// Width of the bar in '#' cells. The clearing line prints this plus 40 blanks, 70 in all, to cover
// the bar, the counts and the 24-character label.
constexpr int kProgressWidth = 30;

// Clears the progress bar's line, wherever the bar stood.
void progress_clear()
{
    if (stderr_is_terminal()) {
        std::fprintf(stderr, "\r%*s\r", kProgressWidth + 40, "");
        std::fflush(stderr);
    }
}

// A progress bar on standard error, only on a terminal.
void progress(int done, int total, const std::string &what)
{
    if (!stderr_is_terminal() || total <= 0)
        return;
    // filled scales done to the width: done 3 of total 12 gives 3 * 30 / 12 = 7 cells.
    int filled = done * kProgressWidth / total;
    std::fprintf(stderr, "\r[%s%s] %d/%d %-24.24s", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kProgressWidth - filled), ' ').c_str(), done, total,
                 what.c_str());
    std::fflush(stderr);
    // The bar erases itself at the end. A call with done equal to total, such as progress(1, 1,
    // "") after each job, leaves a clean line for the messages that follow.
    if (done >= total)
        progress_clear();
}

// Ctrl-C and SIGTERM ask a long job to stop; it ends after the transaction under way and
// says what it has.
volatile sig_atomic_t stop_requested = 0;

// Only sets the flag. The loops and progress callbacks read it between transactions, which is why
// a stop always finishes the transaction under way.
void request_stop(int)
{
    stop_requested = 1;
}

void catch_stop_signals()
{
    // restore (not its dry run), clone, watch, scan and check call this just before their long
    // part.
    platform::on_stop_request(request_stop);
}

// --- Commands ---

using Args = std::vector<std::string>;

int cmd_identify(const Args &args)
{
    bool json = false;
    for (const std::string &a : args) {
        if (a == "--json")
            json = true;
        else
            return usage_error("identify: unknown argument " + a);
    }
    int status = open_and_identify();
    if (status != EXIT_DONE)
        return status;
    // One character, or an empty string when Tipo_Equipo is 0, so the JSON type is "" rather than
    // a NUL character.
    std::string type(Tipo_Equipo ? 1 : 0, Tipo_Equipo);
    if (json)
        std::printf("%s\n",
                    json_text({{"model", Nombre_Equipo}, {"type", type}, {"address", Identidad}}).c_str());
    else
        std::printf("model:   %s\ntype:    %s\naddress: %d\n", Nombre_Equipo, type.c_str(), Identidad);
    return EXIT_DONE;
}

// One named block's outcome: data holds the reply bytes when result is ENLACE_BIEN, and the output
// formats skip any other result.
struct BlockRead {
    const Bloque_Registros *block;
    std::vector<unsigned char> data;
    int result;
};

int cmd_read(const Args &args)
{
    std::string format = "text";
    std::vector<const Bloque_Registros *> blocks;
    bool all = false;
    // Block names are looked up before the link opens, so a misspelt name costs no reading. 'all'
    // may be mixed with names, but it then replaces them.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--format") {
            if (i + 1 >= args.size())
                return usage_error("read: --format needs text, json or csv");
            format = args[++i];
            if (format != "text" && format != "json" && format != "csv")
                return usage_error("read: --format takes text, json or csv");
        } else if (a == "--show-secrets") {
            show_secrets = true;
        } else if (a == "all") {
            all = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage_error("read: unknown option " + a);
        } else if (const Bloque_Registros *b = Buscar_Bloque(a)) {
            blocks.push_back(b);
        } else {
            return usage_error("read: no block named " + a + " (see 'zent4-cli read --help')");
        }
    }
    if (!all && blocks.empty())
        return usage_error("read: name the blocks to read, or all");
    int status = open_and_identify();
    if (status != EXIT_DONE)
        return status;
    // 'all' waits for the identification, because which blocks the meter has depends on
    // Tipo_Equipo and Nombre_Equipo.
    if (all) {
        blocks.clear();
        for (const Bloque_Registros &b : Bloques_Catalogo())
            if (Bloque_Disponible(b, Tipo_Equipo, Nombre_Equipo))
                blocks.push_back(&b);
    }

    // reads holds each block attempted, in order; a block not reached after a break has no entry.
    std::vector<BlockRead> reads;
    int good = 0;
    int first_failure = ENLACE_BIEN;
    for (size_t k = 0; k < blocks.size(); ++k) {
        const Bloque_Registros &b = *blocks[k];
        progress(static_cast<int>(k), static_cast<int>(blocks.size()), b.nombre);
        BlockRead r{&b, std::vector<unsigned char>(static_cast<size_t>(2 * Registros_Bloque(b)) + 2), 0};
        // A block named on the command line that this meter lacks is recorded with
        // ENLACE_CANTIDAD_RECHAZADA, so exit_for maps it to status 2, and the loop goes on to the
        // next block.
        if (!Bloque_Disponible(b, Tipo_Equipo, Nombre_Equipo)) {
            std::fprintf(stderr, "zent4-cli: this meter (%s) has no block %s\n", Nombre_Equipo,
                         b.nombre.c_str());
            r.result = ENLACE_CANTIDAD_RECHAZADA;
        } else {
            r.result = Leer_Bloque(b, r.data.data());
            if (r.result != ENLACE_BIEN)
                std::fprintf(stderr, "zent4-cli: %s: %s\n", b.nombre.c_str(), result_text(r.result).c_str());
        }
        // first_failure keeps the earliest failed result; it decides the status only when no block
        // was read.
        if (r.result == ENLACE_BIEN)
            ++good;
        else if (first_failure == ENLACE_BIEN)
            first_failure = r.result;
        reads.push_back(std::move(r));
        // Without a reply the rest would only wait out their time-outs.
        if (reads.back().result != ENLACE_BIEN && exit_for(reads.back().result) == EXIT_LINK)
            break;
    }
    // A last call with done equal to total erases the bar before any output is printed.
    progress(static_cast<int>(blocks.size()), static_cast<int>(blocks.size()), "");

    // Built by hand. Numbers go out bare as Texto_Valor gives them; text fields and masked fields
    // are quoted, as in {"measurements": {"key": value}}. When no block succeeded, the output is
    // {}.
    if (format == "json") {
        std::string t = "{";
        bool first_block = true;
        for (const BlockRead &r : reads) {
            if (r.result != ENLACE_BIEN)
                continue;
            t += first_block ? "\n  " : ",\n  ";
            first_block = false;
            t += json_string(r.block->nombre) + ": {";
            std::vector<std::string> values = value_texts(*r.block, r.data);
            for (size_t i = 0; i < r.block->campos.size(); ++i) {
                const Campo_Registro &c = r.block->campos[i];
                const std::string &v = values[i];
                t += (i ? ",\n    " : "\n    ") + json_string(c.clave) + ": " +
                     (Es_Texto(c) || masked(c) ? json_string(v) : v);
            }
            t += "\n  }";
        }
        t += first_block ? "}\n" : "\n}\n";
        std::fputs(t.c_str(), stdout);
    } else if (format == "csv") {
        std::printf("block,key,value,unit\n");
        for (const BlockRead &r : reads) {
            if (r.result != ENLACE_BIEN)
                continue;
            std::vector<std::string> values = value_texts(*r.block, r.data);
            for (size_t i = 0; i < values.size(); ++i) {
                const Campo_Registro &c = r.block->campos[i];
                std::printf("%s,%s,%s,%s\n", csv_field(r.block->nombre).c_str(), csv_field(c.clave).c_str(),
                            csv_field(values[i]).c_str(), csv_field(c.unidad).c_str());
            }
        }
    } else {
        for (const BlockRead &r : reads) {
            if (r.result != ENLACE_BIEN)
                continue;
            // Keys are padded to the longest key plus two blanks, and values are right-aligned to
            // the longest value. Keys "a" and "abc" with values "5" and "12.5" print "a", seven
            // blanks, "5", then "abc", two blanks, "12.5", so the values end in one column.
            size_t key_width = 0, value_width = 0;
            std::vector<std::string> values = value_texts(*r.block, r.data);
            for (size_t i = 0; i < values.size(); ++i) {
                key_width = std::max(key_width, r.block->campos[i].clave.size());
                value_width = std::max(value_width, values[i].size());
            }
            std::printf("[%s]\n", r.block->nombre.c_str());
            for (size_t i = 0; i < values.size(); ++i) {
                const Campo_Registro &c = r.block->campos[i];
                std::string line = c.clave + std::string(key_width - c.clave.size() + 2, ' ') +
                                   std::string(value_width - values[i].size(), ' ') + values[i];
                if (!c.unidad.empty())
                    line += " " + c.unidad;
                std::printf("%s\n", line.c_str());
            }
        }
    }
    // All blocks read gives 0, some gives 1, and none gives the first failure's status. After a
    // break, blocks not tried count as not read: 5 named, 2 read, then no reply gives status 1.
    if (good == static_cast<int>(blocks.size()))
        return EXIT_DONE;
    if (good > 0)
        return EXIT_DIFFERENT;
    return exit_for(first_failure);
}

int cmd_raw(const Args &args)
{
    int hint = 0;
    std::vector<unsigned char> request;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--hint") {
            // --hint needs its number as the next word; a missing or unparsable word is a usage
            // error and is not taken as hex.
            if (i + 1 >= args.size() || !parse_int(args[i + 1].c_str(), -65535, 65535, &hint))
                return usage_error("raw: --hint takes a number");
            ++i;
        } else if (!parse_hex(args[i], &request)) {
            return usage_error("raw: not hex bytes (two digits each): " + args[i]);
        }
    }
    // Slave address and function code are the least a request holds; the length is also checked
    // against the engine's frame size before the link opens.
    if (request.size() < 2)
        return usage_error("raw: give the request: at least slave and function code");
    if (request.size() > QUOR_TAM_TRAMA - 8)
        return usage_error("raw: the request is too long");
    int status = EXIT_DONE;
    // raw opens the link without identifying, so it also reaches a device that does not answer the
    // identification request.
    if (!open_link(&status))
        return status;
    unsigned char question[QUOR_TAM_TRAMA] = {};
    unsigned char answer[QUOR_TAM_TRAMA] = {};
    std::memcpy(question, request.data(), request.size());
    // Goes through the same engine call the program uses; hint is the length hint the usage text
    // describes for functions 14 and 20.
    int result = Quor_Transmitir_Modbus(Puerto, question, static_cast<int>(request.size()), answer, hint, 0,
                                        Telefono, TCP_Puerto, IP);
    // An exception with a known code is named by code and name without the "the meter refused it"
    // prefix that result_text would add; other failures use result_text.
    std::string meaning = result == ENLACE_BIEN ? ""
                          : result == ENLACE_EXCEPCION && Quor_Excepcion_Ultima() >= 0
                              ? " " + exception_text(Quor_Excepcion_Ultima())
                              : " " + result_text(result);
    std::printf("result: %d%s\nreply:", result, meaning.c_str());
    // The reply bytes are printed whatever the result, as many as Longitud_Respuesta counts, so a
    // partial or exception reply is still shown.
    for (int k = 0; k < Longitud_Respuesta; ++k)
        std::printf(" %02X", answer[k]);
    std::printf("\n");
    if (result != ENLACE_BIEN) {
        std::fprintf(stderr, "zent4-cli: %s\n", result_text(result).c_str());
        // The framing hint is skipped for an exception, which already shows the framing works.
        std::string hint = result == ENLACE_EXCEPCION ? "" : framing_hint();
        if (!hint.empty())
            std::fprintf(stderr, "zent4-cli: %s\n", hint.c_str());
    }
    return exit_for(result);
}

// --- The meter file ---

// Now as ISO 8601 with the offset of the PC's time zone.
std::string now_iso()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // Hora_ISO formats with the local offset; this becomes a meter file's guardado stamp.
    platform::local_time(t, &local);
    return Hora_ISO(local);
}

// Reads a meter file; false after a message naming the place.
bool load_file(const std::string &path, Fichero_Medidor *f)
{
    std::string text, error;
    std::vector<std::string> warnings;
    // A read failure and a parse failure each print one message naming the path; warnings do not
    // stop the load and are printed after it.
    if (!platform::read_text_file(path, &text, &error) || !Leer_Fichero(text, f, &error, &warnings)) {
        std::fprintf(stderr, "zent4-cli: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    for (const std::string &w : warnings)
        std::fprintf(stderr, "zent4-cli: %s: %s\n", path.c_str(), w.c_str());
    return true;
}

// Never asks to stop: backup, diff and restore's dry run read the whole configuration once begun,
// unlike kProgressOrStop.
const Avance_Copia kProgress = [](int done, int total, const std::string &what) {
    progress(done, total, what);
    return true;
};

// Identifies the meter and reads its configuration into `f`; the exit status.
int read_meter(Fichero_Medidor *f)
{
    int status = open_and_identify();
    if (status != EXIT_DONE)
        return status;
    std::string error;
    // The link text is recorded in the meter file; error names where the reading failed, and
    // result_text words why.
    int r = Leer_Medidor(f, link_text(), kProgress, &error);
    progress(1, 1, "");
    if (r != ENLACE_BIEN) {
        std::fprintf(stderr, "zent4-cli: reading the meter failed: %s: %s\n", error.c_str(),
                     result_text(r).c_str());
        return exit_for(r);
    }
    // Stamped only after a full reading, since any failure above has already returned.
    f->programa = std::string("zent4-cli v") + ZENT4_CLI_VERSION;
    f->guardado = now_iso();
    return EXIT_DONE;
}

// How the last question that did not go on ended: without a terminal (bad usage), or
// answered no.
bool question_declined = false;

// Asks on a terminal; without one, `yes` must have been given. False: do not go on
// (not_confirmed() then tells the status).
bool confirm(const std::string &question, bool yes)
{
    // Reset on each call, so not_confirmed reports this question's outcome, not an earlier one.
    question_declined = false;
    if (yes)
        return true;
    // With no terminal on standard input nobody can answer, so only --yes lets the job go on; this
    // refusal counts as a usage error, status 2.
    if (!platform::stdin_is_terminal()) {
        std::fprintf(stderr, "zent4-cli: %s: not without a terminal unless --yes is given\n",
                     question.c_str());
        return false;
    }
    std::fprintf(stderr, "%s [y/N] ", question.c_str());
    std::fflush(stderr);
    std::string answer;
    // Only "y", "Y" and "yes" go on; an empty line, "YES", anything else and end of input all
    // count as no.
    bool go = std::getline(std::cin, answer) && (answer == "y" || answer == "Y" || answer == "yes");
    question_declined = !go;
    return go;
}

// The exit status after a question that did not go on, said when it was answered no.
int not_confirmed()
{
    // Status 2 when the question could not be asked, 6 when it was answered no.
    if (!question_declined)
        return EXIT_USAGE;
    std::fprintf(stderr, "zent4-cli: nothing was changed\n");
    return EXIT_DECLINED;
}

int cmd_backup(const Args &args)
{
    std::string out;
    bool force = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // -o takes the next word only when there is one; split_words has already refused a missing
        // value.
        if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--force")
            force = true;
        else
            return usage_error("backup: unknown argument " + args[i]);
    }
    if (out.empty())
        return usage_error("backup: give the file: -o FILE");
    // Checked before the reading, with "-" allowed: the meter file then goes to standard output
    // and the summary to standard error, so a pipe receives only the file.
    if (!output_ready(out, force, true))
        return cli_output::kRefused;
    Fichero_Medidor f;
    int status = read_meter(&f);
    if (status != EXIT_DONE)
        return status;
    std::string error;
    // Without --force, a file that appeared since the check is still refused with the --force hint
    // rather than overwritten.
    if (!cli_output::write_text(out, Texto_Fichero(f), force, &error)) {
        std::fprintf(stderr, "zent4-cli: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    // The summary goes to standard error, so it never mixes into a meter file written to standard
    // output.
    std::fprintf(stderr, "zent4-cli: %s (%s, address %d): %s saved to %s\n", f.identidad.modelo.c_str(),
                 link_text().c_str(), f.identidad.direccion,
                 count_of(static_cast<long long>(f.bloques.size()), "block").c_str(),
                 out == "-" ? "standard output" : out.c_str());
    return EXIT_DONE;
}

// Left-aligned columns, two spaces apart, no trailing blanks.
void print_table(const std::vector<std::vector<std::string>> &rows)
{
    // Widths are computed per column over all rows, and rows may differ in length: rows
    // {"a","bbb"} and {"cc","d"} print "a   bbb" and "cc  d".
    std::vector<size_t> width;
    for (const auto &r : rows)
        for (size_t k = 0; k < r.size(); ++k) {
            if (width.size() <= k)
                width.push_back(0);
            width[k] = std::max(width[k], r[k].size());
        }
    for (const auto &r : rows) {
        std::string line;
        for (size_t k = 0; k < r.size(); ++k)
            line += r[k] + (k + 1 < r.size() ? std::string(width[k] - r[k].size() + 2, ' ') : "");
        // Trailing blanks come from an empty last cell, such as a difference with no unit.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("%s\n", line.c_str());
    }
}

// Prints the differences as a table: block, key, a's value, b's value, unit.
void print_differences(const std::vector<Diferencia> &d, const std::string &a, const std::string &b)
{
    // The first row is the header; the caller names the two value columns: "file" and "meter" or
    // "file2", or "meter" and "file" for a dry run.
    std::vector<std::vector<std::string>> rows = {{"block", "key", a, b, "unit"}};
    for (const Diferencia &x : d) {
        const Bloque_Registros &blk = Bloque_Catalogo(x.bloque);
        // campo below 0 is a whole block present on one side only: the side whose value is empty
        // shows "-", the other "present".
        if (x.campo < 0) {
            rows.push_back({blk.nombre, "(block)", x.valor_a.empty() ? "-" : "present",
                            x.valor_b.empty() ? "-" : "present", ""});
            continue;
        }
        const Campo_Registro &c = blk.campos[static_cast<size_t>(x.campo)];
        // A secret shows **** on both sides, so a diff still reports that the code differs without
        // revealing either value.
        if (masked(c))
            rows.push_back({blk.nombre, c.clave, kMasked, kMasked, c.unidad});
        else
            rows.push_back({blk.nombre, c.clave, x.valor_a, x.valor_b, c.unidad});
    }
    print_table(rows);
}

int cmd_diff(const Args &args)
{
    std::vector<std::string> files;
    for (const std::string &a : args) {
        if (a == "--show-secrets")
            show_secrets = true;
        else if (!a.empty() && a[0] == '-')
            return usage_error("diff: unknown option " + a);
        else
            files.push_back(a);
    }
    if (files.empty() || files.size() > 2)
        return usage_error("diff: give FILE, or FILE and FILE2");
    Fichero_Medidor a, b;
    // Files are loaded before the link opens, so a bad file exits with 2 without any reading. With
    // one file the meter is read into b; with two, no link is opened at all.
    if (!load_file(files[0], &a) || (files.size() == 2 && !load_file(files[1], &b)))
        return EXIT_USAGE;
    if (files.size() == 1) {
        int status = read_meter(&b);
        if (status != EXIT_DONE)
            return status;
    }
    // a is always the first file, so its values fill the "file" column and b's values the "meter"
    // or "file2" column.
    std::vector<Diferencia> d = Comparar_Ficheros(a, b);
    if (d.empty()) {
        // Equal gives status 0 with the message on standard error, leaving standard output empty.
        std::fprintf(stderr, "zent4-cli: no differences\n");
        return EXIT_DONE;
    }
    print_differences(d, "file", files.size() == 2 ? "file2" : "meter");
    std::fprintf(stderr, "zent4-cli: %s\n", count_of(static_cast<long long>(d.size()), "difference").c_str());
    return EXIT_DIFFERENT;
}

// One line per block of a restore; the exit status it calls for.
int report_restore(const Resultado_Restauracion &r, const std::string &prefix)
{
    // The status is read from each block's motivo text; the markers searched for are "read back
    // differs" and "(exception)".
    bool readback = false, exception = false;
    for (const Resultado_Bloque &b : r.bloques) {
        std::printf("%s%-20s %s\n", prefix.c_str(), Bloque_Catalogo(b.id).nombre.c_str(),
                    Texto_Estado(b).c_str());
        readback = readback || b.motivo.find("read back differs") != std::string::npos;
        exception = exception || b.motivo.find("(exception)") != std::string::npos;
    }
    std::fflush(stdout);
    // Order of precedence: a complete restore gives 0, or 1 when blocks were skipped. Otherwise a
    // read-back mismatch gives 5, no identification or no reply 3, an exception 4, and anything
    // else 1. So one exception block plus one read-back mismatch gives 5.
    if (r.Completo())
        return r.Omitidos() > 0 ? EXIT_DIFFERENT : EXIT_DONE;
    if (readback)
        return EXIT_READBACK;
    if (r.modelo.empty() || r.sin_respuesta)
        return EXIT_LINK;
    return exception ? EXIT_EXCEPTION : EXIT_DIFFERENT;
}

// "output_1, output_2"
std::string block_names(const std::vector<int> &ids)
{
    std::string t;
    for (int id : ids)
        t += (t.empty() ? "" : ", ") + Bloque_Catalogo(id).nombre;
    return t;
}

// Says, before anything is written, which blocks of the file this meter lacks (a file of
// another model or type); true when there are some.
bool tell_skipped(const Fichero_Medidor &f, const std::string &model, char type)
{
    // A type of 0 is printed as '?', so a file or meter without a type code still makes a readable
    // line.
    std::vector<int> skipped = Bloques_Ausentes(f, type, model.c_str());
    if (skipped.empty())
        return false;
    std::fprintf(stderr,
                 "zent4-cli: the file is of a %s of type %c, the meter at address %d a %s of type %c: %s "
                 "skipped (%s)\n",
                 f.identidad.modelo.c_str(), f.identidad.tipo ? f.identidad.tipo : '?', Identidad,
                 model.c_str(), type ? type : '?',
                 count_of(static_cast<long long>(skipped.size()), "block").c_str(),
                 block_names(skipped).c_str());
    return true;
}

// The summary of one restore: what was written and verified, what was not verified,
// skipped, may be half written, stopped.
std::string restore_summary(const Resultado_Restauracion &r)
{
    // For example: "3 fields written and verified, 1 link field written, not verified; 2 blocks
    // skipped: the meter has none".
    std::string t = count_of(r.Diferencias_Escritas(), "field") + " written and verified";
    if (r.Sin_Verificar() > 0)
        t += ", " + count_of(r.Sin_Verificar(), "link field") + " written, not verified";
    if (r.Omitidos() > 0)
        t += "; " + count_of(r.Omitidos(), "block") + " skipped: the meter has none";
    // Blocks whose write got no reply may have reached the meter, as restore's help says; they are
    // named here.
    std::vector<int> half = r.Quizas_A_Medias();
    if (!half.empty())
        t += "; may be half written: " + block_names(half);
    if (r.detenido)
        t += "; stopped before the rest";
    return t;
}

// Stop between the blocks on Ctrl-C or SIGTERM: the block under way is finished.
const Avance_Copia kProgressOrStop = [](int done, int total, const std::string &what) {
    // Returning false after Ctrl-C or SIGTERM asks the restore to stop; the block under way is
    // finished first.
    progress(done, total, what);
    return stop_requested == 0;
};

bool is_link_field(const Diferencia &d)
{
    // Block-level differences (campo below 0) are neither link nor read-only fields, since the
    // flags belong to single fields.
    if (d.campo < 0)
        return false;
    const Campo_Registro &c = Bloque_Catalogo(d.bloque).campos[static_cast<size_t>(d.campo)];
    return (c.banderas & CAMPO_ENLACE) != 0;
}

bool is_read_only(const Diferencia &d)
{
    if (d.campo < 0)
        return false;
    const Campo_Registro &c = Bloque_Catalogo(d.bloque).campos[static_cast<size_t>(d.campo)];
    return (c.banderas & CAMPO_SOLO_LECTURA) != 0;
}

// A period start in a file whose tariff mode is 1: the periods panel does not write the
// starts then, nor does a restore.
bool is_kept_start(const Fichero_Medidor &f, const Diferencia &d)
{
    // The tariff mode comes from the file, not from the meter, because the file's tariffs are what
    // a restore would write.
    const Bloque_Fichero *tariffs = f.Bloque(BLOQUE_TARIFAS);
    if (d.bloque != BLOQUE_PERIODOS || d.campo < 0 || !tariffs)
        return false;
    const Bloque_Registros &t = Bloque_Catalogo(BLOQUE_TARIFAS);
    // Only tariff mode 1 keeps the starts; any other mode, or a file without a tariffs block, lets
    // them through.
    if (tariffs->valores[static_cast<size_t>(Indice_Campo(t, "mode"))].numero != 1)
        return false;
    const Bloque_Registros &p = Bloque_Catalogo(BLOQUE_PERIODOS);
    // A periods field counts as a start when its register lies before the first register of the
    // block's second range, p.tramos[1].
    return p.campos[static_cast<size_t>(d.campo)].registro < p.tramos[1].registro;
}

int cmd_restore(const Args &args)
{
    std::string file;
    bool dry_run = false, include_link = false, yes = false;
    // Flags may come in any order; the first word not starting with '-' is FILE, and a second such
    // word is refused.
    for (const std::string &a : args) {
        if (a == "--dry-run")
            dry_run = true;
        else if (a == "--include-link")
            include_link = true;
        else if (a == "--yes" || a == "-y")
            yes = true;
        else if (a == "--show-secrets")
            show_secrets = true;
        else if (!a.empty() && a[0] != '-' && file.empty())
            file = a;
        else
            return usage_error("restore: unexpected argument " + a);
    }
    if (file.empty())
        return usage_error("restore: give the FILE");
    Fichero_Medidor f;
    if (!load_file(file, &f))
        return EXIT_USAGE;
    // The dry run reads the meter into a meter file and compares. It installs no stop handler,
    // asks nothing and writes nothing to the meter.
    if (dry_run) {
        Fichero_Medidor meter;
        int status = read_meter(&meter);
        if (status != EXIT_DONE)
            return status;
        bool skipped = tell_skipped(f, meter.identidad.modelo, meter.identidad.tipo);
        // What a restore would write: the writable fields that differ, blocks the meter has.
        std::vector<Diferencia> d;
        // Meter first and file second, so the table shows the meter's value, then the file's: what
        // a restore would change from and to.
        for (const Diferencia &x : Comparar_Ficheros(meter, f))
            if (x.campo >= 0 && !is_read_only(x) && (include_link || !is_link_field(x)) &&
                !is_kept_start(f, x))
                d.push_back(x);
        if (d.empty()) {
            std::fprintf(stderr,
                         skipped ? "zent4-cli: nothing else differs: nothing would be written\n"
                                 : "zent4-cli: the meter already holds the file: nothing would be written\n");
            // Skipped blocks make the dry run's status 1 even when nothing else differs, as a real
            // restore that skips blocks ends with 1.
            return skipped ? EXIT_DIFFERENT : EXIT_DONE;
        }
        print_differences(d, "meter", "file");
        std::fprintf(stderr, "zent4-cli: %s would be written (dry run: nothing written)\n",
                     count_of(static_cast<long long>(d.size()), "field").c_str());
        return skipped ? EXIT_DIFFERENT : EXIT_DONE;
    }
    // From here Ctrl-C and SIGTERM stop the restore between blocks, with its report.
    catch_stop_signals();
    // Opened and identified before the question, so the question names an address that really
    // answered.
    int status = open_and_identify();
    if (status != EXIT_DONE)
        return status;
    // Told before the question, so the user sees which blocks will be left out before agreeing.
    tell_skipped(f, Nombre_Equipo, Tipo_Equipo);
    if (!confirm("Write " + file + " to the meter at address " + std::to_string(Identidad) + "?", yes))
        return not_confirmed();
    // con_enlace decides whether link fields are written at all; confirmar_enlace is asked before
    // they are.
    Opciones_Restauracion o;
    o.con_enlace = include_link;
    // Asked again before the link fields are written, with the same --yes. v holds the address,
    // baud code and format code for the equipment block, or the TCP port and IP address; otherwise
    // the description is empty.
    o.confirmar_enlace = [yes](int block, const std::vector<std::string> &v) {
        std::string what = block == BLOQUE_EQUIPO && v.size() == 3
                               ? "address " + v[0] + ", baud code " + v[1] + ", format code " + v[2]
                               : (v.size() == 2 ? "TCP port " + v[0] + ", IP address " + v[1] : "");
        return confirm("Write the link settings (" + what + "); the link may be cut?", yes);
    };
    o.avance = kProgressOrStop;
    Resultado_Restauracion r = Restaurar_Medidor(f, o);
    progress(1, 1, "");
    // An empty modelo means the restore's own identification got no answer; report_restore then
    // gives status 3 unless the result is complete.
    if (r.modelo.empty())
        std::fprintf(stderr, "zent4-cli: the meter at address %d does not answer its identification\n",
                     Identidad);
    status = report_restore(r, "");
    // A stop that came after the last block still turns a 0 into 1, because a stop was asked for.
    if (r.detenido && status == EXIT_DONE)
        status = EXIT_DIFFERENT;
    // The "not complete" note is left out when the status is 0, or when every block was handled
    // and nothing stopped, as with a restore that only skipped blocks.
    std::fprintf(stderr, "zent4-cli: %s%s\n", restore_summary(r).c_str(),
                 status == EXIT_DONE || (r.Completo() && !r.detenido) ? "" : "; the restore is not complete");
    return status;
}

int cmd_clone(const Args &args)
{
    std::string file, list;
    bool yes = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--addresses" && i + 1 < args.size())
            list = args[++i];
        else if (args[i] == "--yes" || args[i] == "-y")
            yes = true;
        else if (!args[i].empty() && args[i][0] != '-' && file.empty())
            file = args[i];
        else
            return usage_error("clone: unexpected argument " + args[i]);
    }
    if (file.empty() || list.empty())
        return usage_error("clone: give the FILE and --addresses LIST");
    std::vector<int> addresses;
    std::string error;
    if (!Leer_Direcciones(list, &addresses, &error))
        return usage_error("clone: --addresses: " + error);
    Fichero_Medidor f;
    if (!load_file(file, &f))
        return EXIT_USAGE;
    catch_stop_signals();
    int status = EXIT_DONE;
    // Only the link is opened here: each address is identified inside Clonar_Medidor, and an empty
    // modelo below marks one that did not answer.
    if (!open_link(&status))
        return status;
    if (!confirm("Write " + file + " to " + count_of(static_cast<long long>(addresses.size()), "meter") +
                     " (" + list + ")? The link settings and the MAC address are not copied",
                 yes))
        return not_confirmed();
    Opciones_Restauracion o;
    o.avance = kProgressOrStop;
    // Addresses are restored one after another on the same open link; kProgressOrStop lets Ctrl-C
    // end the run after the block under way.
    std::vector<Resultado_Clon> clones = Clonar_Medidor(f, addresses, o);
    progress(1, 1, "");
    int worst = EXIT_DONE, good = 0;
    std::string failed;
    for (const Resultado_Clon &c : clones) {
        const Resultado_Restauracion &r = c.restauracion;
        int outcome = EXIT_DONE;
        std::string line;
        // Stopped before any block was tried: the address gets status 1 and a line saying it was
        // not tried.
        if (r.detenido && r.bloques.empty()) {
            outcome = EXIT_DIFFERENT;
            line = "not tried: stopped before it";
        } else if (r.modelo.empty()) {
            outcome = EXIT_LINK;
            line = "no reply";
        } else {
            outcome = report_restore(r, "  ");
            if (r.detenido && outcome == EXIT_DONE)
                outcome = EXIT_DIFFERENT;
            int bad = 0;
            // Each bool adds 0 or 1, counting blocks that failed or were never tried.
            for (const Resultado_Bloque &b : r.bloques)
                bad += b.estado == ESTADO_FALLIDO || b.estado == ESTADO_NO_INTENTADO;
            line = r.modelo + ": " + restore_summary(r) +
                   (bad ? ", " + count_of(bad, "block") + " failed or not tried" : std::string(", complete"));
        }
        std::printf("address %d: %s\n", c.direccion, line.c_str());
        std::fflush(stdout);
        if (outcome == EXIT_DONE)
            ++good;
        else
            failed += (failed.empty() ? "address " : ", address ") + std::to_string(c.direccion);
        // worst is the numerically largest status: addresses ending with 3 and 4 give 4.
        worst = std::max(worst, outcome);
    }
    std::fprintf(stderr, "zent4-cli: %d of %d written and verified%s\n", good,
                 static_cast<int>(clones.size()),
                 failed.empty() ? "" : ("; not complete: " + failed).c_str());
    if (good == static_cast<int>(clones.size()))
        return EXIT_DONE;
    // All addresses complete gives 0, at least one complete gives 1, and none gives the worst
    // status among them.
    return good > 0 ? EXIT_DIFFERENT : worst;
}

// --- The clock and the counters ---

std::string time_text(const std::tm &t)
{
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
    return text;
}

// Reads the meter's clock (the catalogue's clock block) into `t`; the engine result.
int read_meter_clock(std::tm *t)
{
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_RELOJ);
    std::vector<unsigned char> data(static_cast<size_t>(2 * Registros_Bloque(b)));
    int r = Leer_Bloque(b, data.data());
    if (r != ENLACE_BIEN)
        return r;
    // Each field is found by key through Indice_Campo and its value rounded to the nearest
    // integer; the catalogue's scaling stays inside Leer_Campo.
    auto field = [&](const char *key) {
        return static_cast<int>(
            std::lround(Leer_Campo(b, b.campos[static_cast<size_t>(Indice_Campo(b, key))], data.data())));
    };
    *t = std::tm{};
    // The year field is taken as the full year and the month as counted from 1; struct tm counts
    // years from 1900 and months from 0.
    t->tm_year = field("year") - 1900;
    t->tm_mon = field("month") - 1;
    t->tm_mday = field("day");
    t->tm_hour = field("hour");
    t->tm_min = field("minute");
    t->tm_sec = field("second");
    // -1 lets mktime decide daylight saving when cmd_clock turns the meter's time into seconds.
    t->tm_isdst = -1;
    return ENLACE_BIEN;
}

// Sets the meter's clock to `t` (local time) with the set-clock command; the exit status.
int set_meter_clock(std::tm t)
{
    t.tm_isdst = -1;
    // mktime normalises t and sets tm_wday, the seventh byte sent: 2024-03-05 14:07:09 goes out as
    // 24, 3, 5, 14, 7, 9 and 2, a Tuesday.
    std::mktime(&t); // fills in the weekday
    const unsigned char data[7] = {
        static_cast<unsigned char>((t.tm_year + 1900 - 2000) & 0xFF),
        static_cast<unsigned char>(t.tm_mon + 1),
        static_cast<unsigned char>(t.tm_mday),
        static_cast<unsigned char>(t.tm_hour),
        static_cast<unsigned char>(t.tm_min),
        static_cast<unsigned char>(t.tm_sec),
        static_cast<unsigned char>(t.tm_wday),
    };
    // A 1 from Enviar_Fecha_Hora is taken as accepted; any other result is reported as the meter
    // not taking the time, status 3.
    if (Enviar_Fecha_Hora(data) != 1) {
        std::fprintf(stderr, "zent4-cli: the meter did not take the time\n");
        return EXIT_LINK;
    }
    return EXIT_DONE;
}

// "YYYY-MM-DD HH:MM:SS" (seconds may be left out) as a real date and time.
bool parse_time(const std::string &text, std::tm *t)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char tail = 0;
    // n counts the fields filled. 5 means the seconds were left out and stay 0, 6 is a full time,
    // and 7 means something followed the seconds, which is refused.
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &tail);
    if (n != 6 && n != 5)
        return false;
    // Years stop at 2255 because set_meter_clock sends the year as one byte counted from 2000, 255
    // at most.
    if (y < 2000 || y > 2255 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59 || h < 0 ||
        mi < 0 || se < 0)
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February gets a 29th day only in a leap year: 2024-02-29 passes, while 2100-02-29 fails,
    // since 2100 is divisible by 100 but not by 400.
    if (d > kDays[mo - 1] + (mo == 2 && leap))
        return false;
    *t = std::tm{};
    t->tm_year = y - 1900;
    t->tm_mon = mo - 1;
    t->tm_mday = d;
    t->tm_hour = h;
    t->tm_min = mi;
    t->tm_sec = se;
    t->tm_isdst = -1;
    return true;
}

int cmd_clock(const Args &args)
{
    bool json = false, sync = false;
    std::string set;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json")
            json = true;
        else if (args[i] == "--sync")
            sync = true;
        else if (args[i] == "--set" && i + 1 < args.size())
            set = args[++i];
        else
            return usage_error("clock: unexpected argument " + args[i]);
    }
    std::tm wanted{};
    // The date is checked before the link opens, so a bad --set costs no connection.
    if (!set.empty() && !parse_time(set, &wanted))
        return usage_error("clock: --set takes a date and time \"YYYY-MM-DD HH:MM:SS\"");
    if (sync && !set.empty())
        return usage_error("clock: --sync or --set, not both");
    int status = EXIT_DONE;
    // The clock needs no identification, so the link is only opened.
    if (!open_link(&status))
        return status;
    // With --sync the PC's local time is taken right before the write, so the meter is set as
    // close to it as the link allows.
    if (sync) {
        std::time_t now = std::time(nullptr);
        platform::local_time(now, &wanted);
    }
    // The clock is set first and read afterwards, so the printed meter time and difference show
    // the result of the set.
    if ((sync || !set.empty()) && (status = set_meter_clock(wanted)) != EXIT_DONE)
        return status;
    std::tm meter{};
    int r = read_meter_clock(&meter);
    // now is taken right after the reading, so the difference reflects the two clocks and not the
    // time spent opening the link.
    std::time_t now = std::time(nullptr);
    if (r != ENLACE_BIEN) {
        std::fprintf(stderr, "zent4-cli: reading the meter's clock: %s\n", result_text(r).c_str());
        return exit_for(r);
    }
    std::tm pc{};
    platform::local_time(now, &pc);
    std::tm meter_copy = meter;
    // mktime reads the meter's time as PC local time and may change its argument, hence the copy.
    // Meter 12:00:05 against PC 12:00:00 gives 5.
    long long difference = static_cast<long long>(std::mktime(&meter_copy)) - static_cast<long long>(now);
    if (json)
        std::printf(
            "%s\n",
            json_text({{"meter", time_text(meter)}, {"pc", time_text(pc)}, {"difference", difference}})
                .c_str());
    else
        std::printf("meter:      %s\npc:         %s\ndifference: %lld s (meter minus PC)\n",
                    time_text(meter).c_str(), time_text(pc).c_str(), difference);
    return EXIT_DONE;
}

int cmd_reset(const Args &args)
{
    static const struct {
        const char *name;
        int command;
        const char *what;
    } kResets[] = {
        {"energies", QUOR_CMD_BORRAR_ENERGIAS, "energy counters"},
        {"demand", QUOR_CMD_BORRAR_DEMANDA, "demand"},
        {"maxmin", QUOR_CMD_BORRAR_MAXMIN, "maximum and minimum values"},
        {"events", QUOR_CMD_BORRAR_EVENTOS, "event log"},
    };
    bool yes = false;
    int command = -1;
    const char *what = "";
    for (const std::string &a : args) {
        if (a == "--yes" || a == "-y") {
            yes = true;
            continue;
        }
        bool known = false;
        for (const auto &k : kResets)
            if (a == k.name && command < 0) {
                command = k.command;
                what = k.what;
                known = true;
            }
        if (!known)
            return usage_error("reset: unexpected argument " + a);
    }
    if (command < 0)
        return usage_error("reset: give energies, demand, maxmin or events");
    int status = EXIT_DONE;
    if (!open_link(&status))
        return status;
    // Asked after the link opens and before the command is sent, so a link that cannot open asks
    // nothing.
    if (!confirm("Clear the " + std::string(what) + " of the meter at address " + std::to_string(Identidad) +
                     "?",
                 yes))
        return not_confirmed();
    // Sends the chosen clear command through the engine's access-code path, as the program's
    // buttons do according to the help text.
    int r = Enviar_Comando_Acceso(command);
    if (r != ENLACE_BIEN) {
        std::fprintf(stderr, "zent4-cli: the meter did not clear its %s: %s\n", what, result_text(r).c_str());
        return exit_for(r);
    }
    std::fprintf(stderr, "zent4-cli: %s cleared\n", what);
    return EXIT_DONE;
}

// --- watch ---

// Now as ISO 8601 with milliseconds and the offset of the PC's time zone.
std::string now_iso_ms()
{
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Milliseconds within the second, taken from the same instant as t, so the text and the
    // fraction always agree.
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    platform::local_time(t, &local);
    return Hora_ISO(local, ms);
}

int cmd_watch(const Args &args)
{
    std::vector<const Bloque_Registros *> blocks;
    double interval = 1.0;
    long long count = 0; // 0: until stopped
    std::string out;
    bool force = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        bool has_value = i + 1 < args.size();
        if (a == "--interval" && has_value) {
            char *end = nullptr;
            interval = std::strtod(args[++i].c_str(), &end);
            // strtod must consume the whole word, so "1s" is refused; the range test is written
            // negated, so a NaN fails it too.
            if (*end || !(interval >= 0.01 && interval <= 86400))
                return usage_error("watch: --interval takes seconds, 0.01 to 86400");
        } else if (a == "--count" && has_value) {
            int n = 0;
            if (!parse_int(args[++i].c_str(), 1, 2147483647, &n))
                return usage_error("watch: --count takes a number from 1 up");
            count = n;
        } else if ((a == "-o" || a == "--output") && has_value) {
            out = args[++i];
        } else if (a == "--force") {
            force = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage_error("watch: unexpected argument " + a);
        } else if (const Bloque_Registros *b = Buscar_Bloque(a)) {
            blocks.push_back(b);
        } else {
            return usage_error("watch: no block named " + a + " (see 'zent4-cli read --help')");
        }
    }
    if (blocks.empty())
        return usage_error("watch: name the blocks to watch");
    // -o - means standard output, the same as no -o.
    if (out == "-")
        out.clear();
    if (!out.empty() && !output_ready(out, force, true))
        return cli_output::kRefused;
    int status = open_and_identify();
    if (status != EXIT_DONE)
        return status;
    // Each block is checked against this meter before the file is made, so a block the meter lacks
    // leaves no empty file behind.
    for (const Bloque_Registros *b : blocks)
        if (!Bloque_Disponible(*b, Tipo_Equipo, Nombre_Equipo)) {
            std::fprintf(stderr, "zent4-cli: this meter (%s) has no block %s\n", Nombre_Equipo,
                         b->nombre.c_str());
            return EXIT_USAGE;
        }
    // The rows are written as they come, so the file is made at once: never over one
    // that exists, unless --force.
    std::FILE *file = stdout;
    // Opened directly rather than through cli_output, because rows are appended as they come. "wx"
    // fails with EEXIST when the file appeared after the check, which gives the --force hint.
    if (!out.empty() && !(file = std::fopen(out.c_str(), force ? "w" : "wx"))) {
        std::fprintf(stderr, "zent4-cli: %s\n",
                     (errno == EEXIST ? out + " exists: give --force to replace it"
                                      : cli_output::cannot_write(out, std::strerror(errno)))
                         .c_str());
        return EXIT_USAGE;
    }
    // Ctrl-C and SIGTERM end the watch after the row under way: the file stays whole.
    catch_stop_signals();

    // Names each field block.key, in the order the blocks were given and then in their catalogue
    // order, matching the order of the cells below.
    std::string header = "time";
    for (const Bloque_Registros *b : blocks)
        for (const Campo_Registro &c : b->campos)
            header += "," + csv_field(b->nombre + "." + c.clave);
    std::fprintf(file, "%s\n", header.c_str());
    std::fflush(file);

    using Clock = std::chrono::steady_clock;
    // The interval in steady-clock units, so changes to the PC's wall clock do not disturb the
    // schedule.
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    auto next = Clock::now();
    long long rows = 0, failed_rows = 0;
    // Checked before each row: a stop during the wait ends the watch before another row starts,
    // and a stop during a row lets that row finish.
    while (!stop_requested && (count == 0 || rows < count)) {
        std::string row = now_iso_ms();
        bool failed = false;
        for (const Bloque_Registros *b : blocks) {
            std::vector<unsigned char> data(static_cast<size_t>(2 * Registros_Bloque(*b)));
            int r = Leer_Bloque(*b, data.data());
            if (r == ENLACE_BIEN) {
                // A field whose text is "null" is written as an empty cell.
                for (const std::string &v : value_texts(*b, data))
                    row += "," + csv_field(v == "null" ? "" : v);
            } else {
                failed = true;
                // One comma per field keeps the later columns in place when a block fails: a block
                // of 4 fields adds ",,,,".
                row += std::string(b->campos.size(), ',');
                // The text before the row's first comma is its timestamp, so the message names the
                // tick that failed.
                std::fprintf(stderr, "zent4-cli: %s %s: %s\n", row.substr(0, row.find(',')).c_str(),
                             b->nombre.c_str(), result_text(r).c_str());
            }
        }
        std::fprintf(file, "%s\n", row.c_str());
        std::fflush(file);
        ++rows;
        failed_rows += failed;
        // After the last counted row the loop ends without waiting out another interval.
        if (count != 0 && rows >= count)
            break;
        // The next tick on a fixed schedule, so rows do not drift; a late tick is not made up.
        next += step;
        // A late tick moves the schedule to now instead of catching up: with 1 s steps and a 1.3 s
        // read, the next row starts at once and the ones after it follow 1 s apart.
        if (next < Clock::now())
            next = Clock::now();
        // Sleeps in pieces of at most 20 ms, so a stop is noticed within about that time even with
        // a long interval.
        while (!stop_requested && Clock::now() < next)
            std::this_thread::sleep_for(
                std::min<Clock::duration>(next - Clock::now(), std::chrono::milliseconds(20)));
    }
    // A failed fclose means buffered rows may not have reached the file, and exits with 2.
    if (file != stdout && std::fclose(file) != 0) {
        std::fprintf(stderr, "zent4-cli: %s\n", cli_output::cannot_write(out, std::strerror(errno)).c_str());
        return EXIT_USAGE;
    }
    // No failed row gives 0, some failed rows give 1, and every row failed gives 3; a row counts
    // as failed when any of its blocks does.
    if (failed_rows == 0)
        return EXIT_DONE;
    return failed_rows < rows ? EXIT_DIFFERENT : EXIT_LINK;
}

// --- scan and check ---

// The words of a comma-separated list ("9600,19200"); an empty word stays in, to be refused.
std::vector<std::string> split_list(const std::string &text)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // substr with npos - start takes the rest: "9600,,19200" gives "9600", "" and "19200", and
        // an empty text gives one empty word.
        words.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return words;
        start = comma + 1;
    }
}

// "9600,19200": baud rates, each once, in the order given.
bool parse_bauds(const std::string &text, std::vector<int> *bauds)
{
    bauds->clear();
    for (const std::string &w : split_list(text)) {
        int baud = 0;
        // A repeated baud rate is refused, as is one outside 50..4000000.
        if (!parse_int(w.c_str(), 50, 4000000, &baud) ||
            std::find(bauds->begin(), bauds->end(), baud) != bauds->end())
            return false;
        bauds->push_back(baud);
    }
    return true;
}

// "8N1,8E1": frame formats by name (any case), each once, as `Modo` codes.
bool parse_formats(const std::string &text, std::vector<int> *modes)
{
    modes->clear();
    for (std::string w : split_list(text)) {
        // Upper-cased first, so "8e1" matches "8E1"; the code kept is the index m whose
        // Nombre_Formato equals the word.
        for (char &c : w)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int mode = -1;
        for (int m = 0; m < 4; ++m)
            if (w == Nombre_Formato(m))
                mode = m;
        if (mode < 0 || std::find(modes->begin(), modes->end(), mode) != modes->end())
            return false;
        modes->push_back(mode);
    }
    return true;
}

// "17" or "1-20": addresses 1..247, the first not above the last.
bool parse_range(const std::string &text, int *first, int *last)
{
    size_t dash = text.find('-');
    if (dash == std::string::npos)
        return parse_int(text.c_str(), 1, 247, first) && parse_int(text.c_str(), 1, 247, last);
    return parse_int(text.substr(0, dash).c_str(), 1, 247, first) &&
           parse_int(text.substr(dash + 1).c_str(), 1, 247, last) && *first <= *last;
}

std::string framing_name(int port)
{
    return port == QUOR_PUERTO_MODBUS_TCP ? "modbus-tcp" : "rtu";
}

// Seconds as milliseconds rounded to a tenth, as a number.
double milliseconds(double seconds)
{
    // For example, 0.01234 s becomes 123.4, rounds to 123 and gives 12.3 ms.
    return std::round(seconds * 10000.0) / 10.0;
}

std::string milliseconds_text(double seconds)
{
    char text[32];
    // The table's text form: 0.01234 s prints as 12.3.
    std::snprintf(text, sizeof text, "%.1f", seconds * 1000.0);
    return text;
}

int cmd_scan(const Args &args)
{
    Busqueda_Serie serial;
    Busqueda_TCP tcp;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        bool has_value = i + 1 < args.size();
        if (a == "--json") {
            json = true;
        } else if (a == "--bauds" && has_value) {
            if (!parse_bauds(args[++i], &serial.velocidades))
                return usage_error("scan: --bauds takes baud rates such as 9600,19200, each once");
        } else if (a == "--formats" && has_value) {
            if (!parse_formats(args[++i], &serial.modos))
                return usage_error("scan: --formats takes 8N1, 8E1, 8O1 or 8N2 joined by commas, each once");
        } else if (a == "--addresses" && has_value) {
            // The range is copied to the TCP search too, so --addresses applies to both kinds of
            // link.
            if (!parse_range(args[++i], &serial.primera, &serial.ultima))
                return usage_error("scan: --addresses takes an address or a range such as 1-20 (1..247)");
            tcp.primera = serial.primera;
            tcp.ultima = serial.ultima;
        } else {
            return usage_error("scan: unexpected argument " + a);
        }
    }
    const LinkOptions &o = link_options;
    // These options would fix what the scan searches over, so they are refused rather than
    // ignored; the flags show they were given even when their values equal the defaults.
    if (o.baud_given || o.mode_given || o.address_given)
        return usage_error("scan: the baud rate, format and address are what it looks for: give --bauds, "
                           "--formats and --addresses after the command");
    if (!o.framing.empty())
        return usage_error("scan: on TCP/IP it tries both framings; leave --framing out");
    int status = EXIT_DONE;
    // The link is settled but not opened: Buscar_TCP and Buscar_Serie work on the port themselves,
    // and a negative result from them is an opening error.
    if (!settle_link(&status))
        return status;
    const bool over_tcp = Puerto >= PORT_TCP;

    catch_stop_signals();
    std::vector<Hallazgo> found;
    // Unlike restore's callback, this one returns true to stop.
    auto stop = [](int done, int total) {
        progress(done, total, "scan");
        return stop_requested != 0;
    };
    int r =
        over_tcp ? Buscar_TCP(IP, TCP_Puerto, tcp, found, stop) : Buscar_Serie(Puerto, serial, found, stop);
    progress_clear();
    if (r < 0) {
        const char *why = over_tcp ? platform::tcp_error_text(r) : Quor_Texto_Error_Serie(r);
        // The baud rate and format are the scan's, not the link options' defaults.
        std::string device = over_tcp ? "" : platform::serial_device_for_port(Puerto);
        std::string where = over_tcp         ? "tcp " + std::string(IP) + ":" + std::to_string(TCP_Puerto)
                            : device.empty() ? "serial port " + std::to_string(Puerto)
                                             : "serial " + device;
        std::fprintf(stderr, "zent4-cli: cannot open the link (%s): %s\n", where.c_str(), why);
        return EXIT_LINK;
    }
    // 1 means the search ran to its end; any other non-negative result is taken as stopped, with
    // what was found so far.
    const bool complete = r == 1;

    std::vector<const Hallazgo *> answered, damaged;
    // Damaged finds, bytes that made no reply, are kept apart; exception replies stay among the
    // answered, since the meter did reply.
    for (const Hallazgo &h : found)
        (h.clase == HALLAZGO_DANADO ? damaged : answered).push_back(&h);
    auto with_setting = [over_tcp](Json j, const Hallazgo &h) {
        if (over_tcp) {
            j["framing"] = framing_name(h.enmarcado);
        } else {
            j["baud"] = h.velocidad;
            j["format"] = Nombre_Formato(h.modo);
        }
        return j;
    };
    if (json) {
        Json out = {{"complete", complete}, {"found", Json::array()}, {"damaged", Json::array()}};
        for (const Hallazgo *h : answered) {
            bool exception = h->clase == HALLAZGO_EXCEPCION;
            // In JSON an exception has model null and exception true; ms is the reply time rounded
            // to a tenth of a millisecond.
            Json j = with_setting({{"address", h->direccion}}, *h);
            j["model"] = exception ? Json(nullptr) : Json(h->nombre);
            j["type"] = h->tipo ? Json(std::string(1, h->tipo)) : Json(nullptr);
            j["exception"] = exception;
            j["ms"] = milliseconds(h->segundos);
            out["found"].push_back(j);
        }
        for (const Hallazgo *h : damaged)
            out["damaged"].push_back(with_setting({{"address", h->direccion}}, *h));
        std::printf("%s\n", json_text(out, 2).c_str());
    } else {
        // Something at a setting that makes no reply, said once a baud rate (or framing).
        std::vector<std::string> said;
        // One line per baud rate on a serial link, listing each format with bytes at that rate;
        // over TCP, one line per framing. Damaged finds at 19200 in 8N1 and 8E1 give "at 19200
        // baud, not in this format (8N1, 8E1)".
        for (const Hallazgo *h : damaged) {
            std::string where = over_tcp ? framing_name(h->enmarcado) : std::to_string(h->velocidad);
            if (std::find(said.begin(), said.end(), where) != said.end())
                continue;
            said.push_back(where);
            std::string which;
            for (const Hallazgo *g : damaged)
                if (!over_tcp && g->velocidad == h->velocidad)
                    which += std::string(which.empty() ? "" : ", ") + Nombre_Formato(g->modo);
            if (over_tcp)
                std::fprintf(stderr, "zent4-cli: something answers, not in this framing (%s)\n",
                             where.c_str());
            else
                std::fprintf(stderr, "zent4-cli: something answers at %s baud, not in this format (%s)\n",
                             where.c_str(), which.c_str());
        }
        if (!answered.empty()) {
            std::vector<std::vector<std::string>> rows;
            rows.push_back(
                over_tcp ? std::vector<std::string>{"address", "framing", "model", "type", "ms"}
                         : std::vector<std::string>{"address", "baud", "format", "model", "type", "ms"});
            for (const Hallazgo *h : answered) {
                std::vector<std::string> row = {std::to_string(h->direccion)};
                if (over_tcp) {
                    row.push_back(framing_name(h->enmarcado));
                } else {
                    row.push_back(std::to_string(h->velocidad));
                    row.push_back(Nombre_Formato(h->modo));
                }
                // An exception reply has no model text, so the cell says (exception); a missing
                // type code shows "-".
                row.push_back(h->clase == HALLAZGO_EXCEPCION ? "(exception)" : h->nombre);
                row.push_back(h->tipo ? std::string(1, h->tipo) : "-");
                row.push_back(milliseconds_text(h->segundos));
                rows.push_back(row);
            }
            print_table(rows);
        }
    }
    // A stopped scan still prints what it found, then says it stopped.
    if (!complete)
        std::fprintf(stderr, "zent4-cli: scan stopped; %zu found so far\n", answered.size());
    // Status 3 when nothing answered, even if damaged finds were reported; any answer, exceptions
    // included, gives 0.
    if (answered.empty()) {
        if (!json)
            std::fprintf(stderr, "zent4-cli: nothing answered\n");
        return EXIT_LINK;
    }
    return EXIT_DONE;
}

int cmd_check(const Args &args)
{
    bool json = false;
    int count = 100;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--count" && i + 1 < args.size()) {
            if (!parse_int(args[++i].c_str(), 1, 1000000, &count))
                return usage_error("check: --count takes a number from 1 to 1000000");
        } else {
            return usage_error("check: unexpected argument " + args[i]);
        }
    }
    int status = EXIT_DONE;
    if (!open_link(&status))
        return status;
    catch_stop_signals();
    Resultado_Comprobacion c;
    // This callback also returns true to stop, and the bar's label is the command's name.
    int r = Comprobar_Enlace(count, c, [](int done, int total) {
        progress(done, total, "check");
        return stop_requested != 0;
    });
    progress_clear();
    // Reply times exist only when some transaction got an answer, a reply or an exception;
    // otherwise JSON gives null and the text "---".
    const bool timed = c.respuestas + c.excepciones > 0;
    if (json) {
        Json times = nullptr;
        if (timed)
            times = {{"min", milliseconds(c.minimo)},
                     {"median", milliseconds(c.mediana)},
                     {"p95", milliseconds(c.p95)},
                     {"max", milliseconds(c.maximo)}};
        std::printf("%s\n", json_text({{"transactions", c.pedidas},
                                       {"replies", c.respuestas},
                                       {"lost", c.perdidas},
                                       {"damaged", c.danadas},
                                       {"exceptions", c.excepciones},
                                       {"reply_ms", times}})
                                .c_str());
    } else {
        std::printf(
            "transactions: %d\nreplies:      %d\nlost:         %d\ndamaged:      %d\nexceptions:   %d\n",
            c.pedidas, c.respuestas, c.perdidas, c.danadas, c.excepciones);
        if (timed)
            std::printf("reply time:   min %s ms, median %s ms, 95 %% %s ms, max %s ms\n",
                        milliseconds_text(c.minimo).c_str(), milliseconds_text(c.mediana).c_str(),
                        milliseconds_text(c.p95).c_str(), milliseconds_text(c.maximo).c_str());
        else
            std::printf("reply time:   ---\n");
    }
    // Any result but 1 is reported as an early stop, with the transactions made against the count
    // wanted.
    if (r != 1)
        std::fprintf(stderr, "zent4-cli: check stopped after %d of %d transactions\n", c.pedidas, count);
    // No answer at all gives status 3, after framing_hint has had its try.
    if (!timed) {
        std::string hint = framing_hint();
        if (!hint.empty())
            std::fprintf(stderr, "zent4-cli: %s\n", hint.c_str());
        return EXIT_LINK;
    }
    // Lost or damaged replies give 1; exceptions alone leave the status at 0.
    return c.perdidas + c.danadas > 0 ? EXIT_DIFFERENT : EXIT_DONE;
}

int run_events(const Args &args)
{
    // Hands the events command this file's usage message, link opening with identification, status
    // mapping and progress bar, so it reports as the other commands do.
    return cmd_events(args, {usage_error, open_and_identify, exit_for, progress});
}

// --- The words of the command line ---

// What an option's value is, for the message when it is missing.
const struct {
    // Options that take a value, for split_words' missing-value check and the noun in its message;
    // an option left out of this table takes no part in that check.
    const char *option;
    const char *noun;
} kValueOptions[] = {
    {"--port", "a port number"},
    {"--device", "a device path"},
    {"--baud", "a baud rate"},
    {"--mode", "a format code"},
    {"--address", "an address"},
    {"--ip", "an IP address"},
    {"--tcp-port", "a TCP port"},
    {"--framing", "modbus-tcp or rtu"},
    {"-o", "a file name"},
    {"--output", "a file name"},
    {"--format", "text, json or csv"},
    {"--interval", "seconds"},
    {"--count", "a number"},
    {"--addresses", "a list of addresses"},
    {"--bauds", "a list of baud rates"},
    {"--formats", "a list of formats"},
    {"--set", "a date and time"},
    {"--last", "a number of records"},
    {"--from", "a date and time"},
    {"--to", "a date and time"},
    {"--hint", "a number"},
    {"--site", "a text"},
    {"--installer", "a text"},
    {"--notes", "a text"},
    {"--language", "a language number"},
    {"--seconds", "seconds"},
};

// The noun of an option's value ("a value" for one not in the table).
std::string value_noun(const std::string &option)
{
    for (const auto &v : kValueOptions)
        if (option == v.option)
            return v.noun;
    return "a value";
}

// The command line as words, "--option=value" as two words; an option that takes a value
// and is the last word, or is followed by another option, is named with what it needs
// ("-o needs a file name"). False after that message.
bool split_words(int argc, char **argv, Args *words)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        size_t equals = a.find('=');
        // Only double-dash options are split at '=', and only with a name before it: "--address=5"
        // becomes "--address" and "5", while "-o=x" and "--=x" stay whole.
        if (a.rfind("--", 0) == 0 && equals != std::string::npos && equals > 2) {
            words->push_back(a.substr(0, equals));
            words->push_back(a.substr(equals + 1));
            continue;
        }
        words->push_back(a);
    }
    for (size_t i = 0; i < words->size(); ++i) {
        const std::string &a = (*words)[i];
        bool takes_value = false;
        for (const auto &v : kValueOptions)
            takes_value = takes_value || a == v.option;
        if (!takes_value)
            continue;
        // A value after '=' may be anything; a separate one must not look like an option.
        bool missing = i + 1 >= words->size();
        if (!missing) {
            const std::string &next = (*words)[i + 1];
            bool joined = false;
            // A value that came from "--opt=..." may start with "--": "--notes=--draft" passes,
            // while "--notes --draft" is refused as "--notes needs a text".
            for (int k = 1; k < argc && !joined; ++k)
                joined = std::string(argv[k]) == a + "=" + next;
            // Only a word starting with "--" counts as an option here, so "-o -" and a value such
            // as "-5" are accepted.
            missing = !joined && next.rfind("--", 0) == 0;
        }
        if (missing) {
            usage_error(a + " needs " + value_noun(a));
            return false;
        }
        // The value is skipped so that it is never itself taken for an option.
        ++i;
    }
    return true;
}

struct Command {
    const char *name;
    // Gets the command's words with the link options removed and returns the exit status.
    int (*run)(const Args &);
};

// Looked up by exact name in main; the report entry is a lambda that starts zent4-report rather
// than a command of this file.
const Command kCommands[] = {
    {"identify", cmd_identify},
    {"read", cmd_read},
    {"watch", cmd_watch},
    {"backup", cmd_backup},
    {"diff", cmd_diff},
    {"restore", cmd_restore},
    {"clone", cmd_clone},
    {"clock", cmd_clock},
    {"reset", cmd_reset},
    {"raw", cmd_raw},
    {"scan", cmd_scan},
    {"check", cmd_check},
    {"events", run_events},
    // The report is a program of its own (tools/informe.cpp), given the link settled here.
    {"report",
     [](const Args &a) {
         // The report only settles the link, which checks the options and sets Puerto and the rest
         // without opening a port; zent4-report opens its own from the arguments Ejecutar_Informe
         // builds.
         int s = 0;
         return settle_link(&s) ? Ejecutar_Informe(a) : s;
     }},
};

} // namespace

int main(int argc, char **argv)
{
    platform::console_utf8();
    LinkOptions &o = link_options;
    std::string command;
    Args args;
    bool help = false;
    Args words;
    if (!split_words(argc, argv, &words))
        return EXIT_USAGE;
    const int count = static_cast<int>(words.size());
    for (int i = 0; i < count; ++i) {
        std::string a = words[static_cast<size_t>(i)];
        // Fetches the next word and advances i past it; on the last word it sets the usage status
        // and returns null.
        auto value = [&](int *status) -> const char * {
            if (i + 1 >= count) {
                *status = usage_error(a + " needs " + value_noun(a));
                return nullptr;
            }
            return words[static_cast<size_t>(++i)].c_str();
        };
        int status = 0;
        const char *v = nullptr;
        bool link_option = true;
        if (a == "--port") {
            // --port stops at 99 here: Modbus/TCP on any port is asked for with --framing, which
            // settle_link turns into 100.
            if (!(v = value(&status)) || !parse_int(v, 1, 99, &o.port))
                return v ? usage_error("--port takes 1..98 for a serial port or 99 for TCP/IP") : status;
        } else if (a == "--device") {
            if (!(v = value(&status)))
                return status;
            o.device = v;
        } else if (a == "--baud") {
            if (!(v = value(&status)) || !parse_int(v, 50, 4000000, &o.baud))
                return v ? usage_error("--baud takes a baud rate") : status;
            o.baud_given = true;
        } else if (a == "--mode") {
            if (!(v = value(&status)) || !parse_int(v, 0, 3, &o.mode))
                return v ? usage_error("--mode takes 0, 1, 2 or 3") : status;
            o.mode_given = true;
        } else if (a == "--address") {
            if (!(v = value(&status)) || !parse_int(v, 1, 247, &o.address))
                return v ? usage_error("--address takes 1..247") : status;
            o.address_given = true;
        } else if (a == "--ip") {
            if (!(v = value(&status)))
                return status;
            o.ip = v;
            if (o.ip.size() > 15)
                return usage_error("--ip takes an address of up to 15 characters");
        } else if (a == "--tcp-port") {
            if (!(v = value(&status)) || !parse_int(v, 1, 65535, &o.tcp_port))
                return v ? usage_error("--tcp-port takes 1..65535") : status;
        } else if (a == "--framing") {
            if (!(v = value(&status)))
                return status;
            o.framing = v;
            if (o.framing != "modbus-tcp" && o.framing != "rtu")
                return usage_error("--framing takes modbus-tcp or rtu");
        } else {
            link_option = false;
        }
        if (link_option)
            continue;
        // Before the command, --help, --version and unknown options are handled here; the first
        // plain word becomes the command.
        if (command.empty()) {
            if (a == "--help" || a == "-h") {
                help = true;
            } else if (a == "--version") {
                std::printf("zent4-cli %s\n", ZENT4_CLI_VERSION);
                return EXIT_DONE;
            } else if (!a.empty() && a[0] == '-') {
                // A word starting with '-' before the command that is not a link option, --help or
                // --version is refused.
                return usage_error("unknown option " + a);
            } else {
                command = a;
            }
        } else {
            args.push_back(a);
        }
    }
    // --help given before the command prints the general usage even when a command follows.
    if (help || command.empty()) {
        if (!help)
            return usage_error("give a command");
        std::fputs(kUsage, stdout);
        return EXIT_DONE;
    }
    const Command *found = nullptr;
    for (const Command &c : kCommands)
        if (command == c.name)
            found = &c;
    if (!found)
        return usage_error("unknown command " + command);
    // A command's --help is answered before the Qt application or any link exists, even when its
    // other arguments are wrong.
    for (const std::string &a : args)
        if (a == "--help" || a == "-h") {
            for (const CommandHelp &h : kCommandHelp)
                if (command == h.name)
                    std::fputs(h.text, stdout);
            return EXIT_DONE;
        }
    // Made only once a command will run; Ejecutar_Informe's call to
    // QCoreApplication::applicationDirPath needs an application object.
    QCoreApplication app(argc, argv);
    int status = found->run(args);
    // Commands return with the link open; it is closed here once, whichever command ran.
    Quor_Cerrar_Puerto(Puerto);
    return status;
}
