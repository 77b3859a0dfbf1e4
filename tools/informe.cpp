// zent4-report: the commissioning report of `zent4-cli report`, a program of its own so
// that only the report loads Qt's painting and fonts; zent4-cli starts it with the link
// it was given. It reads the meter on the link (the same engine, pauses, identification
// and catalogue as the program), writes the PDF and the meter file beside it, and lists
// the checks on standard output: "check<TAB>verdict<TAB>figure", in English.
#include "informe/comprobaciones.h"
#include "informe/datos_informe.h"
#include "informe/pdf_informe.h"
#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "platform/ini.h"
#include "platform/local_time.h"
#include "platform/port_names.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/tcp_client.h"
#include "tools/argumentos.h"
#include "tools/output_file.h"
#include "tools/result_text.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#ifndef ZENT4_CLI_VERSION
// Fallback for builds that give no version; it shows in --version and, as "zent4-cli v" plus this
// text, in the report header's program line.
#define ZENT4_CLI_VERSION "1.0"
#endif

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_PARTIAL = 1; // written, but some parts could not be read (marked in it)
constexpr int EXIT_USAGE = 2;   // bad usage, or a file that could not be written
constexpr int EXIT_LINK = 3;    // no reply or link failure
constexpr int EXIT_EXCEPTION = 4;

// From 99 up the link is TCP/IP. zent4-cli passes its settled Puerto, which is 100 when --framing
// modbus-tcp was chosen, so --port here accepts 1..100 while zent4-cli's own --port stops at 99.
constexpr int PORT_TCP = 99;
constexpr int PORT_MODBUS_TCP = 100;

// Printed only when this program itself sees --help: zent4-cli answers 'report --help' from its
// own table before it ever starts zent4-report.
const char *const kUsage =
    "usage: zent4-cli [LINK OPTIONS] report -o FILE.pdf [--site S] [--installer I] [--notes N]\n"
    "                 [--language N] [--seconds S]\n"
    "The commissioning report: reads the meter (identity, clock, the live values averaged\n"
    "over 10 s with minimum and maximum, harmonics, energies, demand, the newest 20 events,\n"
    "the whole configuration), checks the installation and writes FILE.pdf in the\n"
    "program's language, with the meter file of the configuration beside it\n"
    "(FILE.zent4.json). The checks go to standard output, one a line:\n"
    "check<TAB>pass|attention|fail|not judged<TAB>figure.\n"
    "  -o FILE.pdf       the report (written atomically); an existing FILE.pdf or\n"
    "                    FILE.zent4.json is replaced only with --force\n"
    "  --force           replace those files\n"
    "  --show-secrets    the access code in the clear (else ****; the meter file keeps it)\n"
    "  --site S, --installer I, --notes N   the header's texts\n"
    "  --language N      the language file's section (1 Spanish, 2 English, 3 German,\n"
    "                    4 Portuguese, 5 Italian); default: the program's choice, else 2\n"
    "  --seconds S       seconds the live values are averaged over (1..60, default 10)\n"
    "This program is zent4-report, which 'zent4-cli report' starts; it takes the same\n"
    "link options (--port 100 is Modbus/TCP framing on any TCP port).\n"
    "Exit status: 0 written, every part read; 1 written, some parts not read (marked in\n"
    "the report); 2 bad usage, an existing file or a file not written (checked before\n"
    "the meter is read); 3 no reply or link failure;\n"
    "4 the meter refused the identification with an exception.\n";

int usage_error(const std::string &message)
{
    std::fprintf(stderr, "zent4-cli: report: %s\nTry 'zent4-cli report --help'.\n", message.c_str());
    return EXIT_USAGE;
}

// Set only by on_signal. The reading's progress callback answers false once it is 1, so
// Leer_Datos_Informe learns of the stop at its next progress step.
volatile std::sig_atomic_t stop_requested = 0;

void on_signal(int)
{
    stop_requested = 1;
}

// The message table of section `language` (1-based); false after a message.
bool load_language(int language)
{
    // The section number is checked against the file's section count first, so a --language above
    // it, such as 7 in a file of five sections, is refused with a message naming the file.
    std::string path = Ruta_Fichero_Idiomas();
    platform::IniFile ini;
    if (!ini.read_file(path) || language > ini.section_count()) {
        std::fprintf(stderr, "zent4-cli: report: no language %d in %s\n", language, path.c_str());
        return false;
    }
    etiqueta = Leer_Textos_Idioma(path.c_str(), language);
    return etiqueta != nullptr;
}

// Falls back to 2 when nothing is stored or the stored text is not a number of at least 1: "abc"
// and "0" both parse to 0 and give 2, while "4" gives 4.
int stored_language()
{
    std::string text;
    if (!platform::settings_read(Clave_Idioma(), VALOR_IDIOMA, &text))
        return 2;
    int n = std::atoi(text.c_str());
    return n >= 1 ? n : 2;
}

const char *verdict_word(Veredicto v)
{
    switch (v) {
    case VEREDICTO_BIEN:
        return "pass";
    case VEREDICTO_ATENCION:
        return "attention";
    case VEREDICTO_FALLO:
        return "fail";
    default:
        return "not judged";
    }
}

// main indexes this table by Comprobacion::tipo, so the entries must stay in the order of the
// check types' numbers.
const char *const kCheckNames[NUM_COMPROBACIONES] = {
    "wiring: CT direction",
    "wiring: voltage on every phase",
    "wiring: swapped phases",
    "wiring: voltage imbalance",
    "wiring: current imbalance",
    "clock",
    "power factor",
    "CT ratio",
    "VT ratio",
    "event interval",
    "event log use",
};

} // namespace

// Order matters: the arguments, both output files and the link choice are all checked before Qt
// starts or the meter is asked anything; then come the language, the link and the reading, and the
// PDF and the checks only after the link is closed.
int main(int argc, char **argv)
{
    platform::console_utf8();
    int port = 0, baud = 9600, mode = 0, address = 1, tcp_port = 502, language = 0, seconds = 10;
    std::string device, ip, out, site, installer, notes;
    bool force = false, show_secrets = false;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return EXIT_DONE;
        }
        if (a == "--version") {
            std::printf("zent4-report %s\n", ZENT4_CLI_VERSION);
            return EXIT_DONE;
        }
        if (a == "report")
            continue; // as zent4-cli names the command
        if (a == "--force") {
            force = true;
            continue;
        }
        if (a == "--show-secrets") {
            show_secrets = true;
            continue;
        }
        // Each remaining option takes the next word as its value. "--site=X" arrives already split
        // in two, because zent4-cli splits the command line before passing it on. A last word
        // starting with '-' is an option without its value; any other last word is a stray
        // argument.
        if (i + 1 >= args.size())
            return usage_error(a.rfind("-", 0) == 0 ? a + " needs a value" : "unexpected argument " + a);
        const char *v = args[++i].c_str();
        bool ok = true;
        if (a == "--port")
            ok = parse_int(v, 1, PORT_MODBUS_TCP, &port);
        else if (a == "--device")
            device = v;
        else if (a == "--baud")
            ok = parse_int(v, 50, 4000000, &baud);
        else if (a == "--mode")
            ok = parse_int(v, 0, 3, &mode);
        else if (a == "--address")
            ok = parse_int(v, 1, 247, &address);
        else if (a == "--ip")
            ip = v;
        else if (a == "--tcp-port")
            ok = parse_int(v, 1, 65535, &tcp_port);
        else if (a == "-o" || a == "--output")
            out = v;
        else if (a == "--site")
            site = v;
        else if (a == "--installer")
            installer = v;
        else if (a == "--notes")
            notes = v;
        else if (a == "--language")
            ok = parse_int(v, 1, 99, &language);
        else if (a == "--seconds")
            ok = parse_int(v, 1, 60, &seconds);
        else
            return usage_error("unexpected argument " + a);
        if (!ok)
            return usage_error(a + ": not a value it takes: " + v);
    }
    if (out.empty())
        return usage_error("give the file: -o FILE.pdf");
    // Both files can be made before the meter is asked anything.
    for (const std::string &path : {out, Ruta_Fichero_Junto(out)}) {
        // dash is false because a PDF has no standard-output form, so "-o -" is refused. The meter
        // file beside it is checked with the same force, and the first refusal exits with status 2
        // before any link is opened.
        std::string refused = cli_output::check(path, force, false);
        if (!refused.empty()) {
            std::fprintf(stderr, "zent4-cli: %s\n", refused.c_str());
            return cli_output::kRefused;
        }
    }
    // The engine opens serial links by number, so a device path is registered as one here;
    // zent4-cli sends --device only for a serial Puerto.
    if (!device.empty() && port < PORT_TCP)
        port = platform::register_serial_device(device, port);
    if (port == 0 && !ip.empty())
        port = PORT_TCP;
    if (port == 0)
        return usage_error("choose a link: --port, --device or --ip");
    if (port >= PORT_TCP && (ip.empty() || ip.size() > 15))
        return usage_error("TCP/IP needs --ip");

        // Fonts need the GUI application; without an X or Wayland display, the offscreen
        // platform (Windows always has its own).
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Made after the cheap checks, so bad usage never starts Qt, and before the language and the
    // PDF, which need its fonts. QT_QPA_PLATFORM must be set before this line, because the
    // platform plugin is chosen when the application is constructed.
    QGuiApplication app(argc, argv);
    if (!load_language(language ? language : stored_language()))
        return EXIT_USAGE;

    Puerto = port;
    Identidad = static_cast<unsigned char>(address);
    Velocidad = baud;
    Modo = mode;
    // Indexed by mode, which parse_int keeps to 0..3. Modes 0 to 2 have one stop bit and Paridad
    // equal to the mode; mode 3 has two stop bits and Paridad 0.
    static const int kParity[] = {0, 1, 2, 0};
    static const int kStops[] = {1, 1, 1, 2};
    Bits = 8;
    Paridad = kParity[mode];
    Stops = kStops[mode];
    std::snprintf(IP, sizeof IP, "%s", ip.c_str());
    TCP_Puerto = port >= PORT_TCP ? tcp_port : 0;
    int opened = Quor_Abrir_Puerto(Puerto, Velocidad, Bits, Paridad, Stops, TCP_Puerto, IP);
    // A negative result is an error code. It is worded by the serial helper below port 99 and by
    // the TCP helper from 99 up, and nothing is read (status 3).
    if (opened < 0) {
        const char *why =
            Puerto < PORT_TCP ? Quor_Texto_Error_Serie(opened) : platform::tcp_error_text(opened);
        std::fprintf(stderr, "zent4-cli: cannot open the link (%s): %s\n", Texto_Enlace_Actual().c_str(),
                     why);
        return EXIT_LINK;
    }

    platform::on_stop_request(on_signal);
    bool terminal = platform::stderr_is_terminal();
    Opciones_Informe opciones;
    opciones.segundos_promedio = seconds;
    Datos_Informe d;
    int r = Leer_Datos_Informe(
        &d, Texto_Enlace_Actual(), opciones, [terminal](int done, int total, const std::string &what) {
            if (terminal && total > 0) {
                constexpr int kWidth = 30;
                // done is clamped to total so the bar never overfills: done 4 of total 12 gives 4
                // * 30 / 12 = 10 '#' cells and 20 blanks, and the part's name is cut or padded to
                // 24 characters.
                int filled = std::min(done, total) * kWidth / total;
                std::fprintf(stderr, "\r[%s%s] %-24.24s",
                             std::string(static_cast<size_t>(filled), '#').c_str(),
                             std::string(static_cast<size_t>(kWidth - filled), ' ').c_str(), what.c_str());
                std::fflush(stderr);
            }
            return stop_requested == 0;
        });
    // Seventy blanks cover the widest bar line, 1 + 30 + 2 + 24 = 57 characters, and the carriage
    // returns leave the cursor at the start of the line for the next message.
    if (terminal)
        std::fprintf(stderr, "\r%70s\r", "");
    // Closed before any outcome is judged, so every return below leaves the link closed and the
    // PDF writing holds no port.
    Quor_Cerrar_Puerto(Puerto);
    // r 0 is the stopped reading: nothing is written, and the status is 3, the same as a link
    // failure.
    if (r == 0) {
        std::fprintf(stderr, "zent4-cli: report: stopped; nothing written\n");
        return EXIT_LINK;
    }
    // Any other result than 1 is a failed identification: -3 exits with 4 and every other value
    // with 3, worded by result_text with the exception's code when there was one.
    if (r != 1) {
        std::fprintf(stderr, "zent4-cli: the meter at address %d does not answer its identification: %s\n",
                     address, result_text(r).c_str());
        return r == -3 ? EXIT_EXCEPTION : EXIT_LINK;
    }

    Cabecera_Informe c;
    c.sitio = site;
    c.instalador = installer;
    c.notas = notes;
    c.programa = std::string("zent4-cli v") + ZENT4_CLI_VERSION;
    c.mostrar_secretos = show_secrets;
    std::time_t now = std::time(nullptr);
    platform::local_time(now, &c.hora);
    std::string meter_file, error;
    if (!Escribir_Informe(d, c, out, &meter_file, &error, force)) {
        // The writer's error names the file it was writing ("PATH: reason").
        std::string path = out, reason = error;
        // Splits the error back into file and reason. With out "a.pdf" and error "a.pdf: the file
        // exists", path is "a.pdf" and reason "the file exists", which becomes the --force hint.
        // An error with neither prefix is reported against out whole.
        for (const std::string &p : {out, Ruta_Fichero_Junto(out)})
            if (error.rfind(p + ": ", 0) == 0) {
                path = p;
                reason = error.substr(p.size() + 2);
            }
        std::fprintf(stderr, "zent4-cli: %s\n",
                     (reason == "the file exists" ? path + " exists: give --force to replace it"
                                                  : cli_output::cannot_write(path, reason))
                         .c_str());
        return EXIT_USAGE;
    }
    // Standard output carries only these tab-separated lines, and only once the PDF is written, so
    // a script can take them as the report's checks.
    for (const Comprobacion &k : Comprobar_Instalacion(d))
        std::printf("%s\t%s\t%s\n", kCheckNames[k.tipo], verdict_word(k.veredicto), k.cifra.c_str());
    std::fprintf(stderr, "zent4-cli: %s (%s, address %d): report written to %s%s%s\n", d.modelo.c_str(),
                 d.enlace.c_str(), d.direccion, out.c_str(), meter_file.empty() ? "" : ", meter file ",
                 meter_file.c_str());
    // A report with unread parts is still written and its checks are printed; only status 1 tells
    // a script that some parts are marked as missing.
    if (!d.Completo()) {
        std::fprintf(stderr, "zent4-cli: report: some parts could not be read; the report marks them\n");
        return EXIT_PARTIAL;
    }
    return EXIT_DONE;
}
