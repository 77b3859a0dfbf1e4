/*
 * Downloads the meter's event log and writes it as a workbook, a CSV file or CSV on standard
 * output. cmd_events turns the arguments into a Pedido_Eventos (the newest N records, or a from/to
 * span) and checks that the output can be made before the link is opened. It then loads the
 * English captions and runs Descargar_Eventos, whose progress callback also carries back the stop
 * flag that a signal sets. The rows fetched are written to a temporary file, which is then put in
 * place or copied to standard output. The exit status is chosen from how far the download got.
 */
#include "tools/cli_events.h"

#include "lang/mensajes.h"
#include "link/copia_medidor.h"
#include "link/descarga_eventos.h"
#include "link/exportar_eventos.h"
#include "link/identificacion.h"
#include "panels/common/textos_libro.h"
#include "platform/local_time.h"
#include "platform/system.h"
#include "platform/text_file.h"
#include "platform/ui.h"
#include "tools/output_file.h"
#include "tools/result_text.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>

const char *const kEventsHelp =
    "usage: zent4-cli [LINK OPTIONS] events [--last N | --from \"YYYY-MM-DD HH:MM\" --to \"YYYY-MM-DD "
    "HH:MM\"]\n"
    "                 -o FILE.xlsx|FILE.csv|- [--force]\n"
    "Downloads the meter's event log as the program's logger panel does (the same\n"
    "requests) and writes it as the program exports it: FILE.xlsx is the workbook (the\n"
    "meter's sheet, then the records' sheet), FILE.csv the records alone. Captions come\n"
    "from the English section of the language file.\n"
    "  --last N     the newest N records, oldest first (default 10, as the program); on\n"
    "               the meters that keep a month area each, back into the months before\n"
    "  --from/--to  every record between the two times, which may lie in different months\n"
    "               (at most twelve: the meter keeps a year)\n"
    "  -o FILE      the file to write; - writes the CSV to standard output\n"
    "  --force      replace FILE when it exists (else it is refused, status 2)\n"
    "An empty log gives the captions alone (status 0). A download cut short (the link\n"
    "lost, records that could not be read, Ctrl-C or SIGTERM) writes the rows fetched so\n"
    "far, says how many of how many, notes it in the workbook's meter sheet, and exits 1\n"
    "(3 when not one record could be read).\n";

namespace {

// The tool's exit statuses this command ends with besides the link's.
constexpr int kExitPartial = 1; // stopped: the rows fetched so far were written
// Also returned when the captions cannot be read, and when the download ends with no link error
// but nothing to write.
constexpr int kExitFile = 2;    // the file exists, or could not be written

// The stop flag is a volatile sig_atomic_t so the signal handler can set it. The download's
// progress callback reads it on each report.
volatile sig_atomic_t events_stop = 0;

void stop_events(int)
{
    // Only sets the flag. The download ends at its next progress report, not inside the handler.
    events_stop = 1;
}

// "YYYY-MM-DD HH:MM" into the selection's day, month, hour and minute.
bool parse_moment(const std::string &text, Momento_Eventos *m)
{
    // Every field starts at 0 so that failed conversions leave known values.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    char end = 0;
    // The trailing %c makes any text after the minutes count: with something after them sscanf
    // returns 6, not 5, and the moment is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour, &minute, &end) != 5)
        return false;
    // Any day from 1 to 31 is accepted whatever the month.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || hour < 0 || minute < 0)
        return false;
    // Only years from 2000 to 2255 are accepted; others are refused before the request is built.
    if (year < 2000 || year > 2255)
        return false;
    *m = {day, month, hour, minute, year};
    return true;
}

bool ends_with(const std::string &s, const std::string &tail)
{
    // The strict > means a name must have something before the extension. ".csv" alone (size 4,
    // tail 4) gives false.
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// DESCARGA_HECHA and DESCARGA_LOG_VACIO never reach here because the caller handles them first.
// Every other unnamed outcome falls to the default.
const char *why_nothing(Fin_Descarga fin)
{
    switch (fin) {
    case DESCARGA_SIN_INTERVALO:
        return "the record interval (register 2052) could not be read";
    case DESCARGA_SIN_REGISTRO:
        return "this meter's type has no event log";
    case DESCARGA_INTERVALO_CERO:
        return "the meter's record interval is 0: its records cannot be addressed";
    case DESCARGA_SIN_SELLO:
        return "the newest record's time stamp could not be read";
    case DESCARGA_SELLO_NO_VALIDO:
        return "the newest record's time stamp is not a date";
    case DESCARGA_SIN_CAMPOS:
        return "the event field codes (registers 2300-2316) could not be read";
    default:
        return "the selection lies outside the log";
    }
}

} // namespace

int cmd_events(const std::vector<std::string> &args, const CliTool &tool)
{
    // These defaults are the request made when neither --last nor --from/--to is given: the newest
    // 10 records.
    Pedido_Eventos pedido;
    pedido.modo = EVENTOS_ULTIMOS;
    pedido.numero = 10;
    bool last = false, from = false, to = false, force = false;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // An option given as the last word, with no value after it, fails this test and ends as an
        // unexpected argument.
        bool has_value = i + 1 < args.size();
        if (a == "--last" && has_value) {
            char *end = nullptr;
            long long n = std::strtoll(args[++i].c_str(), &end, 10);
            // The empty check is needed because strtoll on "" leaves end at a '\0' and returns 0,
            // which would pass the other tests.
            if (*end || args[i].empty() || n < 0 || n > 119601)
                return tool.usage_error("events: --last takes a number of records, 0 to 119601");
            pedido.numero = n;
            last = true;
        } else if (a == "--from" && has_value) {
            if (!parse_moment(args[++i], &pedido.desde))
                return tool.usage_error("events: --from takes \"YYYY-MM-DD HH:MM\"");
            from = true;
        } else if (a == "--to" && has_value) {
            if (!parse_moment(args[++i], &pedido.hasta))
                return tool.usage_error("events: --to takes \"YYYY-MM-DD HH:MM\"");
            to = true;
        } else if ((a == "-o" || a == "--output") && has_value) {
            out = args[++i];
        } else if (a == "--force") {
            force = true;
        } else {
            return tool.usage_error("events: unexpected argument " + a);
        }
    }
    // One of --from or --to without the other is refused.
    if (from != to)
        return tool.usage_error("events: --from and --to go together");
    if (last && from)
        return tool.usage_error("events: choose --last or --from/--to, not both");
    if (from)
        pedido.modo = EVENTOS_POR_FECHA;
    const bool to_stdout = out == "-";
    // Standard output is always CSV. A name such as "log.txt" is neither and is refused.
    bool xlsx = ends_with(out, ".xlsx"), csv = ends_with(out, ".csv") || to_stdout;
    if (!xlsx && !csv)
        return tool.usage_error("events: -o names the file to write, FILE.xlsx or FILE.csv (or - for CSV "
                                "on standard output)");
    // The file can be made before the meter is asked anything.
    std::string refused = cli_output::check(out, force, true);
    // Refused here, before the link is opened, so the meter is never asked for a file that could
    // not be written.
    if (!refused.empty()) {
        std::fprintf(stderr, "zent4-cli: %s\n", refused.c_str());
        return cli_output::kRefused;
    }

    // The captions as the program's English texts give them.
    std::string language = ui::find_program_file("language.ini");
    // Section 2 of the language file supplies the captions; on failure nothing has touched the
    // link yet.
    char **texts = Leer_Textos_Idioma(language.c_str(), 2);
    if (!texts) {
        std::fprintf(stderr, "zent4-cli: the English texts of %s cannot be read (the captions)\n",
                     language.c_str());
        return kExitFile;
    }
    etiqueta = texts;

    // A nonzero status already had its message printed by the tool.
    int status = tool.open_and_identify();
    if (status != 0)
        return status;

    // The handler is registered only after the link is open and identified.
    platform::on_stop_request(stop_events);
    Avisos_Descarga avisos;
    // Each report shows requests done against the total and the rows kept so far.
    avisos.avance = [&tool](const Eventos_Descargados &d, const Fila_Evento *) {
        tool.progress(static_cast<int>(d.pedidos), static_cast<int>(d.total),
                      std::to_string(d.filas.size()) + " records");
        return events_stop != 0;
    };
    Eventos_Descargados d;
    Fin_Descarga fin = Descargar_Eventos(pedido, avisos, &d);
    // When the download ends before its total, the bar is driven to full so it closes.
    if (d.total > d.pedidos)
        tool.progress(static_cast<int>(d.total), static_cast<int>(d.total), "");
    if (fin == DESCARGA_LOG_VACIO) {
        std::fprintf(stderr, "zent4-cli: the event log is empty\n");
    } else if (fin != DESCARGA_HECHA) {
        std::fprintf(stderr, "zent4-cli: %s", why_nothing(fin));
        // A fallo of 1 is treated as no link failure. Any other value adds the result text and
        // decides the status through exit_for. With fallo 1, an invalid stamp maps through
        // exit_for(-2) and every other outcome gives kExitFile.
        if (d.fallo != 1)
            std::fprintf(stderr, ": %s", result_text(d.fallo).c_str());
        std::fprintf(stderr, "\n");
        if (d.fallo != 1)
            return tool.exit_for(d.fallo);
        return fin == DESCARGA_SELLO_NO_VALIDO ? tool.exit_for(-2) : kExitFile;
    }

    // How far it got: the whole selection, or where and why it ended early.
    const long long rows = static_cast<long long>(d.filas.size());
    // Precedence: a link failure, then a stop request, then records that could not be read. Only
    // the first that applies is reported.
    std::string short_of; // empty when complete
    if (d.fallo != 1)
        short_of = "the download stopped at record " + std::to_string(d.pedidos) + " of " +
                   std::to_string(d.total) + ": " + result_text(d.fallo);
    else if (d.parada)
        short_of = "the download was stopped at record " + std::to_string(d.pedidos) + " of " +
                   std::to_string(d.total);
    else if (d.fallidos > 0)
        short_of = std::to_string(d.fallidos) + " of " + std::to_string(d.total) +
                   " records could not be read: " + result_text(d.primer_fallo);

    // The local time of the download goes on the workbook's meter sheet.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    platform::local_time(now, &local);
    Textos_Libro_Eventos t = Textos_Libro();
    platform::Sheet records = Hoja_Eventos(d, t);
    std::string reason;
    // For standard output the temporary goes in the system temporary folder, under the file name
    // temporary_beside gives for "events.csv". Otherwise it sits beside the destination so
    // put_in_place can move it there.
    std::string temporary =
        to_stdout ? (std::filesystem::temp_directory_path() /
                     std::filesystem::path(cli_output::temporary_beside("events.csv")).filename())
                        .string()
                  : cli_output::temporary_beside(out);
    bool written;
    if (xlsx) {
        platform::Sheet meter = Hoja_Equipo(t, Texto_Hora_Descarga(local));
        // The incomplete note is added to the workbook only; the CSV holds the records alone.
        // Example: 40 rows of 100 with a stop request gives "incomplete: 40 of 100 records; the
        // download was stopped at record …".
        if (!short_of.empty())
            meter.rows.push_back(
                {platform::Cell::of_text("Download"),
                 platform::Cell::of_text("incomplete: " + std::to_string(rows) + " of " +
                                         std::to_string(d.total) + " records; " + short_of)});
        written = platform::write_xlsx(temporary, {meter, records}, &reason);
    } else {
        written = platform::write_csv(temporary, records, &reason);
    }
    std::string message;
    // The CSV is read back and written to "-". The temporary is removed whether or not that
    // succeeds.
    if (written && to_stdout) {
        std::string text, error;
        written = platform::read_text_file(temporary, &text, &error) &&
                  cli_output::write_text("-", text, false, &message);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    } else if (written) {
        // Placing honours --force again, since the name may have been taken while the file was
        // written.
        written = cli_output::put_in_place(temporary, out, force, &message);
    } else {
        // A failed write may leave a partial temporary, so it is removed too.
        message = cli_output::cannot_write(out, xlsx ? "the workbook could not be made"
                                                     : "the file could not be made");
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    if (!written) {
        std::fprintf(stderr, "zent4-cli: %s\n", message.c_str());
        return kExitFile;
    }
    const std::string where = to_stdout ? "standard output" : out;
    if (short_of.empty()) {
        std::fprintf(stderr, "zent4-cli: %lld records in %s\n", rows, where.c_str());
        return 0;
    }
    // The partial summary gives the rows written against d.total, then short_of.
    std::fprintf(stderr, "zent4-cli: %s: %lld of %lld records written; %s\n", where.c_str(), rows, d.total,
                 short_of.c_str());
    // With no rows, unreadable records and no stop request, the status comes from the link's
    // result: fallo if set, else the first record's failure. Every other partial case exits
    // kExitPartial.
    if (rows == 0 && d.fallidos > 0 && !d.parada)
        return tool.exit_for(d.fallo != 1 ? d.fallo : d.primer_fallo);
    return kExitPartial;
}
