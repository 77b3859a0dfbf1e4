// zent4-link: runs one Modbus transaction through the program's link engine and shows
// what came back. The installer's test centre for a meter that misbehaves.
#include "link/motor.h"
#include "link/protocolo.h"
#include "platform/port_names.h"
#include "platform/system.h"
#include "platform/tcp_client.h"
#include "tools/hexadecimal.h"
#include "tools/result_text.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Printed whole by --help and again after every usage error, so it is the tool's only description
// of the port numbering and the output format.
const char *const kUsage =
    "usage: zent4-link [options] BYTE...\n"
    "Runs one request through the link engine and prints the result and the reply.\n"
    "\n"
    "  --port N       link number: 1..98 a serial port, 99 and above TCP (100 always\n"
    "                 Modbus/TCP framing, 101 always RTU frames)\n"
    "  --device PATH  a serial device by path (e.g. a pseudo-terminal); takes a free\n"
    "                 port number unless --port names one\n"
    "  --baud B       serial baud rate (default 9600)\n"
    "  --mode M       serial frame format: 0 8N1, 1 8O1, 2 8E1, 3 8N2 (default 0)\n"
    "  --ip A         the meter's IP address (TCP); alone it selects port 99\n"
    "  --tcp-port P   the meter's TCP port (default 502: Modbus/TCP framing; any other\n"
    "                 port carries RTU frames)\n"
    "  --hint H       the engine's length hint: total reply length for function 14,\n"
    "                 record data bytes for function 20 (default 0)\n"
    "  --help         this text\n"
    "\n"
    "BYTE...  the request in hex without CRC, e.g. 01 03 00 06 00 50 (two digits a byte)\n"
    "\n"
    "Prints 'result: R' (after a failure with what it means: 'result: -3 exception 2\n"
    "(illegal data address)') and 'reply: ' with the reply bytes in hex; exits 0 when R is 1.\n"
    "Serial port numbers on Linux: see ZENT4_SERIAL_PORTS (e.g. \"7=/dev/pts/5\").\n";

// strtol with base 0 also takes prefixed forms, so "0x10" reads as 16 and "010" as 8. Empty text,
// trailing characters and values outside -2147483647..2147483647 all return false and leave value
// untouched.
bool parse_int(const char *text, int *value)
{
    char *end = nullptr;
    long v = std::strtol(text, &end, 0);
    if (end == text || *end != '\0' || v < -2147483647L || v > 2147483647L)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// Returns exit status 2, which main passes straight back, keeping usage errors apart from link
// failures (status 1).
int fail_usage(const char *message)
{
    std::fprintf(stderr, "zent4-link: %s\n\n%s", message, kUsage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    platform::console_utf8();
    int port = 0;
    std::string device;
    int baud = 9600;
    int mode = 0;
    std::string ip;
    int tcp_port = 502;
    int hint = 0;
    std::vector<unsigned char> request;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the option's value by advancing i past it. When the option is the last argument,
        // the program exits with status 2 at once.
        auto value = [&](const char *name) -> const char * {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zent4-link: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--port") {
            if (!parse_int(value("--port"), &port) || port < 1)
                return fail_usage("--port takes a number from 1 up");
        } else if (arg == "--device") {
            device = value("--device");
        } else if (arg == "--baud") {
            if (!parse_int(value("--baud"), &baud) || baud <= 0)
                return fail_usage("--baud takes a positive number");
        } else if (arg == "--mode") {
            if (!parse_int(value("--mode"), &mode) || mode < 0 || mode > 3)
                return fail_usage("--mode takes 0, 1, 2 or 3");
        } else if (arg == "--ip") {
            ip = value("--ip");
        } else if (arg == "--tcp-port") {
            if (!parse_int(value("--tcp-port"), &tcp_port) || tcp_port < 1 || tcp_port > 65535)
                return fail_usage("--tcp-port takes a number from 1 to 65535");
        } else if (arg == "--hint") {
            if (!parse_int(value("--hint"), &hint))
                return fail_usage("--hint takes a number");
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            return fail_usage(("unknown option " + arg).c_str());
        } else if (!parse_hex(arg, &request)) {
            return fail_usage(("not hex bytes (two digits each): " + arg).c_str());
        }
    }
    // The request is copied into a fixed QUOR_TAM_TRAMA buffer below, and 8 bytes of that buffer
    // are kept free.
    if (request.size() < 2)
        return fail_usage("give the request: at least slave and function code");
    if (request.size() > QUOR_TAM_TRAMA - 8)
        return fail_usage("the request is too long");
    // Fifteen characters is the longest dotted IPv4 address, such as 255.255.255.255.
    if (ip.size() > 15)
        return fail_usage("--ip takes an address of up to 15 characters");

    if (!device.empty()) {
        if (port >= 99)
            return fail_usage("--device names a serial port; --port must be below 99");
        // Passing the current port lets --port choose the number. A result of 0 means no number
        // could be taken.
        port = platform::register_serial_device(device, port);
        if (port == 0)
            return fail_usage("no free serial port number for --device");
    }
    // With only --ip given, the link becomes port 99.
    if (port == 0) {
        if (ip.empty())
            return fail_usage("choose a link: --port, --device or --ip");
        port = 99;
    }

    // Built only after every argument has passed its checks, and kept until main returns.
    QCoreApplication app(argc, argv);

    // Frame formats as the connection panel derives them.
    static const int kParity[] = {0, 1, 2, 0};
    // Both tables are indexed by --mode. For example, mode 3 gives parity 0 with 2 stop bits
    // (8N2), and mode 2 gives parity 2 with 1 stop bit (8E1).
    static const int kStops[] = {1, 1, 1, 2};
    int opened = Quor_Abrir_Puerto(port, baud, 8, kParity[mode], kStops[mode], tcp_port, ip.c_str());
    if (opened < 0) {
        // A negative result is an error code. Ports below 99 are serial and the rest are TCP, so
        // each kind takes its own error text.
        const char *why = port < 99 ? Quor_Texto_Error_Serie(opened) : platform::tcp_error_text(opened);
        std::fprintf(stderr, "zent4-link: cannot open the link: %s\n", why);
        // The result and reply lines are printed even here, so scripts always see the same two
        // lines.
        std::printf("result: %d\nreply: \n", opened);
        return 1;
    }

    unsigned char question[QUOR_TAM_TRAMA] = {};
    unsigned char answer[QUOR_TAM_TRAMA] = {};
    // Both buffers start zeroed. Only the request bytes are copied in, without a CRC, as the usage
    // text asks.
    std::memcpy(question, request.data(), request.size());
    int result = Quor_Transmitir_Modbus(port, question, static_cast<int>(request.size()), answer, hint, 0, "",
                                        tcp_port, ip.c_str());
    // A failure says what it means: an exception by its code and name.
    std::string meaning;
    // The exception number is shown only when the engine recorded one (0 or more). Other failures
    // get the generic result text, and ENLACE_BIEN gets no suffix.
    if (result == ENLACE_EXCEPCION && Quor_Excepcion_Ultima() >= 0)
        meaning = " " + exception_text(Quor_Excepcion_Ultima());
    else if (result != ENLACE_BIEN)
        meaning = " " + result_text(result);
    std::printf("result: %d%s\nreply:", result, meaning.c_str());
    // Longitud_Respuesta gives how many bytes of answer to print.
    for (int k = 0; k < Longitud_Respuesta; ++k)
        std::printf(" %02X", answer[k]);
    std::printf("\n");
    Quor_Cerrar_Puerto(port);
    // The exit status is 0 only for ENLACE_BIEN; every link or exception failure gives 1.
    return result == ENLACE_BIEN ? 0 : 1;
}
