// The logger panel and the event-field panel on real widgets, offscreen, against the
// simulated meter with a fixed start clock: 10 March 2026, 12:30, records every 15
// minutes, so the newest record is day 10, 12:30 (index 0) and the slots are known.
#include "tests/app/entorno.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>

#include "ZENT4_uir.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "lang/sustitucion.h"
#include "panels/logger/campos_eventos.h"
#include "panels/logger/registrador.h"
#include "lang/textos.h"
#include "platform/wait.h"

using namespace ui;

namespace {

constexpr int IDENT = 0xFF00;

struct Fecha_Panel {
    int dia, mes, hora, minuto;
};

// What a download sent after the identification and interval reads: one entry per
// function-20 request (its four addressing bytes as one number) or per other read
// (function*100000 + first register), in order.
std::vector<long long> Pedidos(const std::vector<meter::Request> &r)
{
    std::vector<long long> out;
    for (const meter::Request &q : r)
        out.push_back(q.function == 20 ? static_cast<long long>(q.address) : q.function * 100000LL + q.first);
    return out;
}

long long Leer3(int reg)
{
    return 3 * 100000LL + reg;
}

// Field layout: index and registers wanted. Energy layout: month area and slot.
long long Campo(long long indice, int registros = 38)
{
    return (indice << 8) | registros;
}

long long Energia(long long area, long long slot)
{
    return (area << 16) | slot;
}

} // namespace

class Registrador : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
    }

    static meter::Options Opciones(char tipo, bool historia = true)
    {
        meter::Options o = Opciones_Medidor("ZENT4-EXT", tipo);
        o.history = historia;
        o.history_days = 2;
        o.start_clock = meter::CivilTime{2026, 3, 10, 12, 30, 0};
        return o;
    }

    void Abrir(char tipo, bool historia = true)
    {
        Conectar_Con_Interruptor(Opciones(tipo, historia));
        ASSERT_TRUE(medidor);
        // Field codes 0..16 unless a test says otherwise.
        for (int k = 0; k < 17; ++k)
            medidor->set_register(static_cast<uint16_t>(2300 + k), static_cast<uint16_t>(k));
        Pulsar(panel_principal, MAIN_REGISTRADOR);
        ASSERT_GT(panel_registrador, 0);
    }

    void Fecha(int dia, int mes, int hora, int minuto, int hdia, int hmes, int hhora, int hminuto)
    {
        set_int(panel_registrador, REGISTRADOR_POR_FECHA, 1);
        Pulsar(panel_registrador, REGISTRADOR_POR_FECHA);
        const int desde[] = {REGISTRADOR_DESDE_DIA, REGISTRADOR_DESDE_MES, REGISTRADOR_DESDE_HORA,
                             REGISTRADOR_DESDE_MINUTO};
        const int hasta[] = {REGISTRADOR_HASTA_DIA, REGISTRADOR_HASTA_MES, REGISTRADOR_HASTA_HORA,
                             REGISTRADOR_HASTA_MINUTO};
        const int d[] = {dia, mes, hora, minuto}, h[] = {hdia, hmes, hhora, hminuto};
        for (int k = 0; k < 4; ++k) {
            set_int(panel_registrador, desde[k], d[k]);
            set_int(panel_registrador, hasta[k], h[k]);
        }
    }

    void Por_Registros(int n, int dia, int mes, int hora, int minuto)
    {
        set_int(panel_registrador, REGISTRADOR_POR_REGISTROS, 1);
        Pulsar(panel_registrador, REGISTRADOR_POR_REGISTROS);
        set_int(panel_registrador, REGISTRADOR_REG_NUMERO, n);
        set_int(panel_registrador, REGISTRADOR_REG_DIA, dia);
        set_int(panel_registrador, REGISTRADOR_REG_MES, mes);
        set_int(panel_registrador, REGISTRADOR_REG_HORA, hora);
        set_int(panel_registrador, REGISTRADOR_REG_MINUTO, minuto);
    }

    // Presses Download with a clean request history; returns what was sent.
    std::vector<long long> Descargar(int boton = REGISTRADOR_DESCARGAR)
    {
        medidor->clear_requests();
        // As the user presses it: the download runs as a callback, so what the user
        // does meanwhile waits in the queues.
        user_commit(panel_registrador, boton);
        return Pedidos(medidor->requests());
    }

    int Filas() { return row_count(panel_registrador, REGISTRADOR_TABLA); }

    int Celda(int fila, int columna)
    {
        int v = -1;
        get_cell_int(panel_registrador, REGISTRADOR_TABLA, fila, columna, &v);
        return v;
    }

    std::string Rotulo(int columna) { return column_label(panel_registrador, REGISTRADOR_TABLA, columna); }
    std::string Estado() { return status_text(panel_registrador); }

    // The time stamps of the rows as "day hh:mm".
    std::vector<std::string> Sellos()
    {
        std::vector<std::string> out;
        for (int f = 1; f <= Filas(); ++f) {
            char t[32];
            std::snprintf(t, sizeof t, "%d %02d:%02d", Celda(f, 3), Celda(f, 4), Celda(f, 5));
            out.push_back(t);
        }
        return out;
    }
};

// ------------------------------------------------------------------ selection modes

TEST_F(Registrador, FieldLayoutByDateFetchesTheFourIntervalsOldestFirst)
{
    Abrir('3');
    medidor->set_register(2300, 5);
    medidor->set_register(2301, 10);
    medidor->set_register(2302, 30);
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    auto p = Descargar();
    // Start slot 905, end slot 908, newest slot 914: indices 9, 8, 7, 6.
    std::vector<long long> esperado = {Leer3(IDENT), Leer3(2052), Campo(0, 4), Leer3(2300),
                                       Campo(9),     Campo(8),    Campo(7),    Campo(6)};
    EXPECT_EQ(p, esperado);
    EXPECT_EQ(Sellos(), (std::vector<std::string>{"10 10:15", "10 10:30", "10 10:45", "10 11:00"}));
    EXPECT_EQ(Celda(1, 1), 26);
    EXPECT_EQ(Celda(1, 2), 3);
    EXPECT_EQ(Rotulo(7), "V31(V)");
    EXPECT_EQ(Rotulo(8), " P1 (kW)");
    EXPECT_EQ(Rotulo(9), " Phase angle of V1 ( \xB0)"); // the program's texts are Windows-1252
    EXPECT_EQ(Rotulo(23), " Q3 (kvar)");                // field 17 holds code 16
    EXPECT_EQ(Rotulo(1), Mensaje(112));
    for (int c = 7; c <= 23; ++c)
        EXPECT_TRUE(column_visible(panel_registrador, REGISTRADOR_TABLA, c)) << c;
    double v = 0;
    get_cell_double(panel_registrador, REGISTRADOR_TABLA, 1, 7, &v);
    EXPECT_GT(v, 100.0); // a voltage
}

TEST_F(Registrador, EnergyLayoutByDateSendsTheMonthAreaAndSlots)
{
    Abrir('1');
    EXPECT_FALSE(visible(panel_registrador, REGISTRADOR_CAMPOS));
    EXPECT_TRUE(visible(panel_registrador, REGISTRADOR_NUMERO)); // the last records of this layout too
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    auto p = Descargar();
    std::vector<long long> esperado = {Leer3(IDENT),    Leer3(2052),     Energia(0xFFFF, 0), Leer3(2300),
                                       Energia(2, 905), Energia(2, 906), Energia(2, 907),    Energia(2, 908)};
    EXPECT_EQ(p, esperado);
    EXPECT_EQ(Sellos(), (std::vector<std::string>{"10 10:15", "10 10:30", "10 10:45", "10 11:00"}));
    const char *energias[] = {"kWh+", "kWh-", "kvarh+", "kvarh-", "kVAh"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Rotulo(7 + k), energias[k]);
    for (int c = 12; c <= 23; ++c)
        EXPECT_FALSE(column_visible(panel_registrador, REGISTRADOR_TABLA, c)) << c;
}

// A range over the end of a month reads each month in its own area: the end of February
// (28 days in 2026: last slot 27 * 96 + 95 = 2687), then March from slot 0.
TEST_F(Registrador, EnergyLayoutByDateGoesOnIntoTheNextMonth)
{
    Abrir('1');
    Fecha(28, 2, 23, 30, 1, 3, 0, 15);
    set_int(panel_registrador, REGISTRADOR_DESDE_ANO, 2026);
    set_int(panel_registrador, REGISTRADOR_HASTA_ANO, 2026);
    auto p = Descargar();
    EXPECT_EQ(std::vector<long long>(p.begin() + 4, p.end()),
              (std::vector<long long>{Energia(1, 2686), Energia(1, 2687), Energia(2, 0), Energia(2, 1)}));
}

TEST_F(Registrador, LastRecordsAreTheDefaultAndTheColumnsAreCaptionedBeforeADownload)
{
    Abrir('3');
    int v = -1;
    get_int(panel_registrador, REGISTRADOR_ULTIMOS, &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(label(panel_registrador, REGISTRADOR_ULTIMOS), Mensaje(411));
    EXPECT_FALSE(dimmed(panel_registrador, REGISTRADOR_NUMERO));
    EXPECT_TRUE(dimmed(panel_registrador, REGISTRADOR_REG_DIA));
    EXPECT_TRUE(dimmed(panel_registrador, REGISTRADOR_DESDE_DIA));
    // The value columns say what they will hold before anything is downloaded.
    EXPECT_EQ(Filas(), 0);
    EXPECT_EQ(Rotulo(7), "V1 (V)");
    EXPECT_EQ(Rotulo(23), " Q3 (kvar)");

    // By records on and off again: back to the last records.
    set_int(panel_registrador, REGISTRADOR_POR_REGISTROS, 1);
    Pulsar(panel_registrador, REGISTRADOR_POR_REGISTROS);
    get_int(panel_registrador, REGISTRADOR_ULTIMOS, &v);
    EXPECT_EQ(v, 0);
    set_int(panel_registrador, REGISTRADOR_POR_REGISTROS, 0);
    Pulsar(panel_registrador, REGISTRADOR_POR_REGISTROS);
    get_int(panel_registrador, REGISTRADOR_ULTIMOS, &v);
    EXPECT_EQ(v, 1);
    // Its own switch cannot be turned off: one way is always chosen.
    set_int(panel_registrador, REGISTRADOR_ULTIMOS, 0);
    Pulsar(panel_registrador, REGISTRADOR_ULTIMOS);
    get_int(panel_registrador, REGISTRADOR_ULTIMOS, &v);
    EXPECT_EQ(v, 1);

    // The energy layout: its five energies.
    Desconectar_Con_Interruptor();
    Pulsar(panel_registrador, REGISTRADOR_SALIR);
    Abrir('2');
    EXPECT_EQ(Rotulo(7), "kWh+");
    EXPECT_EQ(Rotulo(11), "kVAh");
    EXPECT_FALSE(column_visible(panel_registrador, REGISTRADOR_TABLA, 12));
}

TEST_F(Registrador, ByRecordsAndLastRecordsInBothLayouts)
{
    Abrir('3');
    Por_Registros(3, 10, 3, 10, 15);
    auto p = Descargar();
    EXPECT_EQ(std::vector<long long>(p.begin() + 4, p.end()),
              (std::vector<long long>{Campo(9), Campo(8), Campo(7)}));

    // The last N records: the newest ones, oldest first, no more than the log holds.
    set_int(panel_registrador, REGISTRADOR_POR_REGISTROS, 0);
    Pulsar(panel_registrador, REGISTRADOR_POR_REGISTROS);
    EXPECT_FALSE(dimmed(panel_registrador, REGISTRADOR_NUMERO));
    EXPECT_TRUE(dimmed(panel_registrador, REGISTRADOR_REG_NUMERO));
    set_int(panel_registrador, REGISTRADOR_NUMERO, 2);
    p = Descargar();
    std::vector<long long> esperado = {Leer3(IDENT), Leer3(2052), Campo(0, 4), Leer3(2050),
                                       Leer3(2300),  Campo(1),    Campo(0)};
    EXPECT_EQ(p, esperado);
    EXPECT_EQ(Sellos(), (std::vector<std::string>{"10 12:15", "10 12:30"}));
    set_int(panel_registrador, REGISTRADOR_NUMERO, 100000);
    p = Descargar();
    EXPECT_EQ(static_cast<long long>(p.size()), 5 + medidor->event_count());

    // The energy layout by records: the month area from the start month.
    Desconectar_Con_Interruptor();
    Pulsar(panel_registrador, REGISTRADOR_SALIR);
    Abrir('2');
    Por_Registros(2, 10, 3, 10, 15);
    p = Descargar();
    EXPECT_EQ(std::vector<long long>(p.begin() + 4, p.end()),
              (std::vector<long long>{Energia(2, 905), Energia(2, 906)}));
    // The last records of the energy layout: the newest record's month, up to its slot
    // (day 10, 12:30 is slot 9 * 96 + 50 = 914).
    set_int(panel_registrador, REGISTRADOR_POR_REGISTROS, 0);
    Pulsar(panel_registrador, REGISTRADOR_POR_REGISTROS);
    set_int(panel_registrador, REGISTRADOR_NUMERO, 3);
    p = Descargar();
    EXPECT_EQ(std::vector<long long>(p.begin() + 4, p.end()),
              (std::vector<long long>{Energia(2, 912), Energia(2, 913), Energia(2, 914)}));
    EXPECT_EQ(Sellos(), (std::vector<std::string>{"10 12:00", "10 12:15", "10 12:30"}));
}

TEST_F(Registrador, SwitchesKeepAtMostOneOn)
{
    Abrir('3');
    set_int(panel_registrador, REGISTRADOR_POR_REGISTROS, 1);
    Pulsar(panel_registrador, REGISTRADOR_POR_REGISTROS);
    EXPECT_FALSE(dimmed(panel_registrador, REGISTRADOR_REG_DIA));
    EXPECT_TRUE(dimmed(panel_registrador, REGISTRADOR_DESDE_DIA));
    EXPECT_TRUE(dimmed(panel_registrador, REGISTRADOR_NUMERO));
    set_int(panel_registrador, REGISTRADOR_POR_FECHA, 1);
    Pulsar(panel_registrador, REGISTRADOR_POR_FECHA);
    int r = -1;
    get_int(panel_registrador, REGISTRADOR_POR_REGISTROS, &r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(dimmed(panel_registrador, REGISTRADOR_REG_DIA));
    EXPECT_FALSE(dimmed(panel_registrador, REGISTRADOR_HASTA_MINUTO));
    set_int(panel_registrador, REGISTRADOR_POR_FECHA, 0);
    Pulsar(panel_registrador, REGISTRADOR_POR_FECHA);
    EXPECT_TRUE(dimmed(panel_registrador, REGISTRADOR_HASTA_MINUTO));
    EXPECT_FALSE(dimmed(panel_registrador, REGISTRADOR_NUMERO));
}

// ------------------------------------------------------------------ checks

TEST_F(Registrador, RefusedSelectionsLeaveTheTableAndSayWhy)
{
    Abrir('3');
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    Descargar();
    ASSERT_EQ(Filas(), 4);
    struct Caso {
        const char *que;
        Fecha_Panel desde, hasta;
    } casos[] = {
        {"starts after the newest record", {10, 3, 13, 0}, {10, 3, 14, 0}},
    };
    for (const Caso &c : casos) {
        Fecha(c.desde.dia, c.desde.mes, c.desde.hora, c.desde.minuto, c.hasta.dia, c.hasta.mes, c.hasta.hora,
              c.hasta.minuto);
        auto p = Descargar();
        EXPECT_EQ(p.size(), 3u) << c.que; // identification, interval, time stamp: no record
        EXPECT_EQ(Filas(), 4) << c.que;
        EXPECT_EQ(Estado(), Mensaje(TEXTO_SELECCION_FUERA)) << c.que;
    }
    // The index bound: 119600 is asked for, 119601 is not. Newest slot 914; a start of
    // day -1235, -8:30 gives slot -118686.
    Por_Registros(1, -1235, 3, -8, 30);
    auto p = Descargar();
    EXPECT_EQ(p.back(), Campo(119600));
    set_int(panel_registrador, REGISTRADOR_REG_MINUTO, 15);
    p = Descargar();
    EXPECT_EQ(p.size(), 3u);
}

// "By date" from a day that does not exist is refused before anything is sent, naming the
// field; a range that holds no record says so with its bounds, not "finished".
TEST_F(Registrador, AnImpossibleDateIsRefusedBeforeSendingAndAnEmptyRangeSaysSo)
{
    Abrir('3');
    Fecha(31, 2, 10, 0, 10, 3, 11, 0);
    int anio = 0;
    get_int(panel_registrador, REGISTRADOR_DESDE_ANO, &anio);
    EXPECT_TRUE(Descargar().empty());
    char fecha[32];
    std::snprintf(fecha, sizeof fecha, "31/02/%04d", anio);
    EXPECT_EQ(Estado(), Con_Textos(TEXTO_FECHA_NO_EXISTE, {Mensaje(119), fecha}));
    EXPECT_EQ(Estado(), std::string("The date in \"From\" does not exist: ") + fecha);

    Fecha(10, 3, 10, 0, 31, 4, 11, 0); // 31 April
    get_int(panel_registrador, REGISTRADOR_HASTA_ANO, &anio);
    EXPECT_TRUE(Descargar().empty());
    std::snprintf(fecha, sizeof fecha, "31/04/%04d", anio);
    EXPECT_EQ(Estado(), Con_Textos(TEXTO_FECHA_NO_EXISTE, {Mensaje(120), fecha}));

    // Records every 15 minutes: none between 10:16 and 10:29.
    Fecha(10, 3, 10, 16, 10, 3, 10, 29);
    Descargar();
    EXPECT_EQ(Filas(), 0);
    EXPECT_EQ(Estado(), "No records between 10/03 10:16 and 10/03 10:29.");
}

// A download that a lost reply cuts short says at which record and why, not "finished".
TEST_F(Registrador, ADownloadCutShortSaysAtWhichRecordAndWhy)
{
    Abrir('3');
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    // Requests 5 to 8 are the four records: the third gets no reply.
    medidor->set_fault_at({meter::Fault::Silent}, {7, -1});
    Descargar();
    EXPECT_EQ(Filas(), 2);
    EXPECT_EQ(Estado(), "Download stopped at record 3 of 4: no reply");
}

TEST_F(Registrador, MonthAreasOutsideTheYearAreRefused)
{
    Abrir('1');
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    Descargar();
    ASSERT_EQ(Filas(), 4);
    Por_Registros(2, 10, 13, 10, 15); // month 13: area 12
    EXPECT_EQ(Descargar().size(), 3u);
    Fecha(10, 0, 10, 7, 10, 3, 11, 0); // month 0: no such date, nothing is sent
    EXPECT_TRUE(Descargar().empty());
    Fecha(10, 4, 10, 7, 10, 3, 11, 0); // backwards
    EXPECT_EQ(Descargar().size(), 3u);
    EXPECT_EQ(Filas(), 4);
    EXPECT_EQ(Estado(), Mensaje(TEXTO_SELECCION_FUERA));
}

TEST_F(Registrador, FieldLoopStopsAtTheNewestRecord)
{
    Abrir('3');
    Por_Registros(10, 10, 3, 12, 0); // index 2, ten records wanted
    auto p = Descargar();
    EXPECT_EQ(std::vector<long long>(p.begin() + 4, p.end()),
              (std::vector<long long>{Campo(2), Campo(1), Campo(0)}));
    for (const meter::Request &r : medidor->requests())
        EXPECT_FALSE(r.function == 20 && (r.address >> 8) == 0xFFFFFF);
    EXPECT_EQ(Sellos(), (std::vector<std::string>{"10 12:00", "10 12:15", "10 12:30"}));
}

TEST_F(Registrador, IntervalZeroEmptyLogAndFailedTimeStampEndTheSelection)
{
    Abrir('3');
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    Descargar();
    ASSERT_EQ(Filas(), 4);

    medidor->set_fault_at({meter::Fault::Exception}, {3, -1}); // the time-stamp query
    auto p = Descargar();
    EXPECT_EQ(p.size(), 3u);
    EXPECT_EQ(Filas(), 4);
    EXPECT_EQ(Estado(), Mensaje(TEXTO_SIN_SELLO));

    medidor->set_register(2052, (1 << 8) | 0);
    p = Descargar();
    EXPECT_EQ(p.size(), 2u); // no slot arithmetic, no time-stamp query
    EXPECT_EQ(Filas(), 4);
    EXPECT_EQ(Estado(), Mensaje(TEXTO_INTERVALO_CERO));
}

TEST_F(Registrador, TheEnergyLayoutDownloadsWhateverTheTimeStampQueryAnswers)
{
    // It addresses its records by calendar: the newest one's time stamp is not needed.
    Abrir('1');
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    medidor->set_fault_at({meter::Fault::Exception}, {3, -1}); // the time-stamp query
    EXPECT_EQ(Descargar().size(), 8u);
    EXPECT_EQ(Filas(), 4);
    ASSERT_TRUE(medidor->blank_event_index(0)); // the query answers an empty stamp
    EXPECT_EQ(Descargar().size(), 8u);
    EXPECT_EQ(Sellos(), (std::vector<std::string>{"10 10:15", "10 10:30", "10 10:45", "10 11:00"}));
}

TEST_F(Registrador, ResetThenTheEmptyLogEmptiesTheTable)
{
    Abrir('3');
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    Descargar();
    ASSERT_EQ(Filas(), 4);
    medidor->clear_requests();
    set_popup_choice(1); // reset without export
    Pulsar(panel_registrador, REGISTRADOR_RESET);
    set_popup_choice(-1);
    auto r = medidor->requests();
    ASSERT_GE(r.size(), 2u);
    EXPECT_TRUE(r[0].touches(2059)); // the access code
    EXPECT_EQ(r[1].function, 0x0E);  // the clearing command
    EXPECT_EQ(r[1].frame.at(6), 7);  // command 7
    EXPECT_EQ(medidor->event_count(), 0);
    EXPECT_EQ(Filas(), 0);
    EXPECT_EQ(Estado(), Mensaje(TEXTO_LOG_VACIO));
    // No record request went out once the log was seen empty.
    for (size_t k = 2; k < r.size(); ++k)
        EXPECT_FALSE(r[k].function == 20 && (r[k].address & 0xFF) == 38);
}

// Clearing the log asks first, naming what is lost and offering to export the table
// before: Cancel (the default) sends nothing; Export clears only after a good export.
TEST_F(Registrador, ClearingTheLogAsksFirstAndClearsAfterAnExportOnlyWhenItWasWritten)
{
    Abrir('3');
    EXPECT_TRUE(destructive(panel_registrador, REGISTRADOR_RESET));
    const int eventos = medidor->event_count();
    ASSERT_GT(eventos, 0);

    // Export before anything was downloaded: an empty table saves nothing, so nothing
    // is cleared.
    medidor->clear_requests();
    set_popup_choice(0);
    Pulsar(panel_registrador, REGISTRADOR_RESET);
    set_popup_choice(-1);
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(medidor->event_count(), eventos);
    EXPECT_EQ(Estado(), Mensaje(TEXTO_TABLA_VACIA_SIN_BORRAR));

    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    Descargar();
    ASSERT_EQ(Filas(), 4);
    std::string pregunta = Mensaje(PREGUNTA_BORRAR_EVENTOS);
    pregunta.replace(pregunta.find("%1"), 2, "4"); // the rows an export would save

    // Cancel.
    popups.clear();
    medidor->clear_requests();
    Pulsar(panel_registrador, REGISTRADOR_RESET);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(290));
    EXPECT_EQ(popups[0].message, pregunta);
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(medidor->event_count(), eventos);
    EXPECT_EQ(Filas(), 4);
    EXPECT_EQ(Estado(), Mensaje(TEXTO_EVENTOS_NO_BORRADOS));

    // Export where no folder can be made (under a plain file): the export fails, says so,
    // and nothing is cleared.
    std::string carpeta = Carpeta_Temporal("borrar");
    std::ofstream(carpeta + "/fichero") << "x";
    ::setenv("ZENT4_EXPORT_DIR", (carpeta + "/fichero/salida").c_str(), 1);
    popups.clear();
    set_popup_choice(0);
    Pulsar(panel_registrador, REGISTRADOR_RESET);
    ASSERT_EQ(popups.size(), 2u); // the question, the failed export
    EXPECT_EQ(popups[1].title, Mensaje(TEXTO_TITULO_EXPORTACION));
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(medidor->event_count(), eventos);
    EXPECT_EQ(Filas(), 4);
    EXPECT_EQ(Estado(), Mensaje(TEXTO_EXPORTACION_SIN_BORRAR));

    // Export into a folder that takes it: the workbook and the CSV are written, then the
    // log is cleared and downloaded again.
    ::setenv("ZENT4_EXPORT_DIR", (carpeta + "/salida").c_str(), 1);
    Pulsar(panel_registrador, REGISTRADOR_RESET);
    set_popup_choice(-1);
    ::unsetenv("ZENT4_EXPORT_DIR");
    std::string exportado = Ultima_Exportacion();
    ASSERT_FALSE(exportado.empty());
    EXPECT_EQ(exportado.rfind(carpeta + "/salida/", 0), 0u) << exportado;
    EXPECT_TRUE(std::filesystem::exists(exportado));
    EXPECT_TRUE(std::filesystem::exists(exportado.substr(0, exportado.size() - 5) + ".csv"));
    auto r = medidor->requests();
    ASSERT_GE(r.size(), 2u);
    EXPECT_TRUE(r[0].touches(2059));
    EXPECT_EQ(r[1].function, 0x0E);
    EXPECT_EQ(r[1].frame.at(6), 7);
    EXPECT_EQ(medidor->event_count(), 0);
    EXPECT_EQ(Filas(), 0);
    std::filesystem::remove_all(carpeta);
}

// ------------------------------------------------------------------ the loop

TEST_F(Registrador, UnreadableAndEmptyAddresses)
{
    Abrir('3');
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    // Requests 5 and 6 are the first two records (9, 8); 8 is the fourth (6).
    medidor->set_fault_at({meter::Fault::Exception}, {5, -1});
    medidor->set_fault_at({meter::Fault::Exception}, {6, -1});
    medidor->set_fault_at({meter::Fault::Exception}, {8, -1});
    auto p = Descargar();
    EXPECT_EQ(p.size(), 8u);
    EXPECT_EQ(Sellos(), (std::vector<std::string>{"10 10:45"}));

    // An empty record mid-range: no row, the later ones are still fetched.
    ASSERT_TRUE(medidor->blank_event_index(8));
    p = Descargar();
    EXPECT_EQ(p.size(), 8u);
    EXPECT_EQ(Sellos(), (std::vector<std::string>{"10 10:15", "10 10:45", "10 11:00"}));
}

TEST_F(Registrador, StopEndsTheLoopAfterTheRequestInFlightEvenAmongEmptyRecords)
{
    Abrir('3');
    // Records from day 1 on: the log holds two days, so the first ~780 addresses are empty.
    Por_Registros(900, 1, 3, 0, 0);
    EXPECT_FALSE(visible(panel_registrador, REGISTRADOR_PROGRESO)); // idle: no bar
    bool atenuados = false, barra = false;
    int valor = -1, maximo = -1;
    // Stop once the loop runs (the bar comes up after the selection's reads).
    std::function<void()> mirar = [&] {
        if (!visible(panel_registrador, REGISTRADOR_PROGRESO) && medidor->requests().size() < 20) {
            Despues(0, mirar);
            return;
        }
        atenuados =
            dimmed(panel_registrador, REGISTRADOR_DESCARGAR) &&
            dimmed(panel_registrador, REGISTRADOR_RESET) && dimmed(panel_registrador, REGISTRADOR_EXPORTAR) &&
            dimmed(panel_registrador, REGISTRADOR_CAMPOS) && dimmed(panel_registrador, REGISTRADOR_SALIR);
        barra = visible(panel_registrador, REGISTRADOR_PROGRESO);
        progress(panel_registrador, REGISTRADOR_PROGRESO, &valor, &maximo);
        user_commit(panel_registrador, REGISTRADOR_PARAR);
    };
    Despues(0, mirar);
    auto p = Descargar();
    EXPECT_TRUE(atenuados);
    // The bar runs over the addresses the selection asks for, and goes when it ends.
    EXPECT_TRUE(barra);
    EXPECT_EQ(valor, 0);
    EXPECT_EQ(maximo, 900);
    EXPECT_FALSE(visible(panel_registrador, REGISTRADOR_PROGRESO));
    progress(panel_registrador, REGISTRADOR_PROGRESO, &valor, &maximo);
    EXPECT_EQ(valor, 1);
    EXPECT_EQ(p.size(), 5u); // one record request
    EXPECT_EQ(Filas(), 0);
    std::string parada = Mensaje(TEXTO_DESCARGA_PARADA);
    parada.replace(parada.find("%1"), 2, "0");
    EXPECT_EQ(Estado(), parada);
    EXPECT_FALSE(dimmed(panel_registrador, REGISTRADOR_DESCARGAR));

    // The close box stops a download too, and leaves the panel open.
    Despues(0, [&] { user_close(panel_registrador); });
    p = Descargar();
    EXPECT_EQ(p.size(), 5u);
    EXPECT_TRUE(panel_exists(panel_registrador));
    EXPECT_TRUE(panel_visible(panel_registrador));
}

TEST_F(Registrador, LayoutFollowsTheTypeReadAtTheDownload)
{
    Abrir('3');
    medidor->set_type('1');
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    auto p = Descargar();
    EXPECT_EQ(std::vector<long long>(p.begin() + 4, p.end()),
              (std::vector<long long>{Energia(2, 905), Energia(2, 906), Energia(2, 907), Energia(2, 908)}));
    EXPECT_EQ(Rotulo(7), "kWh+");
}

TEST(Slots, WholeMinutesAgreeWithTheCalendarFormulaForEveryDivisorOf60)
{
    for (int iv : {1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60})
        for (int d : {1, 2, 31})
            for (int h = 0; h < 24; ++h)
                for (int m = 0; m < 60; ++m) {
                    long long inicio = static_cast<long long>(60.0 * (24 * (d - 1) + h) / iv) +
                                       static_cast<long long>(std::ceil(static_cast<double>(m) / iv));
                    long long fin = static_cast<long long>(60.0 * (24 * (d - 1) + h) / iv) + m / iv;
                    ASSERT_EQ(Slot_Inicio(d, h, m, iv), inicio) << iv << " " << d << " " << h << ":" << m;
                    ASSERT_EQ(Slot_Fin(d, h, m, iv), fin) << iv << " " << d << " " << h << ":" << m;
                }
    EXPECT_EQ(Slot_Inicio(3, 10, 7, 15), 233); // 10:15
    EXPECT_EQ(Slot_Fin(3, 11, 0, 15), 236);
    // Interval 7: 01:00 lies between the records of 00:56 (slot 8) and 01:03 (slot 9).
    EXPECT_EQ(Slot_Inicio(1, 1, 0, 7), 9);
    EXPECT_EQ(Slot_Fin(1, 1, 0, 7), 8);
}

// ------------------------------------------------------------------ field codes

TEST_F(Registrador, CodeAbove60GetsACaptionAndAnItemOfItsOwn)
{
    Abrir('3');
    medidor->set_register(2300, 75);
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    Descargar();
    ASSERT_EQ(Filas(), 4);
    EXPECT_EQ(Rotulo(7), "? (75)");

    Pulsar(panel_registrador, REGISTRADOR_CAMPOS);
    ASSERT_GT(panel_campos_eventos, 0);
    int primero = panel_campos_eventos;
    EXPECT_TRUE(panel_visible(panel_registrador));
    // The 61 codes but the two reserved ones (40 and 45), and the unknown code read.
    EXPECT_EQ(list_count(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_1), 60);
    EXPECT_EQ(list_count(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_2), 59);
    for (int i = 0; i < list_count(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_2); ++i)
        EXPECT_EQ(list_item_text(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_2, i).find("Reserved"),
                  std::string::npos);
    int v = -1;
    get_int(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_1, &v);
    EXPECT_EQ(v, 75);
    get_int(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_2, &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(list_item_text(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_2, 1), "1: V2 (V)");
    // A second press shows the same panel.
    Pulsar(panel_registrador, REGISTRADOR_CAMPOS);
    EXPECT_EQ(panel_campos_eventos, primero);

    // Send untouched but for field 2 (the user sends without export): one write of 17
    // registers at 2300.
    set_int(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_2, 52);
    medidor->clear_requests();
    set_popup_choice(1);
    Pulsar(panel_campos_eventos, CAMPOS_EVENTOS_ENVIAR);
    std::vector<meter::Request> r;
    for (const auto &q : medidor->requests())
        if (q.function != 3)
            r.push_back(q);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].function, 16);
    EXPECT_EQ(r[0].first, 2300);
    ASSERT_EQ(r[0].values.size(), 17u);
    EXPECT_EQ(r[0].values[0], 75);
    EXPECT_EQ(r[0].values[1], 52);
    EXPECT_EQ(r[0].values[16], 16);
    EXPECT_EQ(panel_campos_eventos, 0);
    EXPECT_EQ(Refrescar_Eventos, 1);
    // The logger's timer downloads again, once.
    Tick(panel_registrador, REGISTRADOR_TEMPORIZADOR);
    EXPECT_EQ(Refrescar_Eventos, 0);
    EXPECT_EQ(Rotulo(8), " EP+ (kWh)");
    medidor->clear_requests();
    Tick(panel_registrador, REGISTRADOR_TEMPORIZADOR);
    EXPECT_TRUE(medidor->requests().empty());
}

TEST_F(Registrador, ANewFieldListWarnsThatTheStoredRecordsWereTakenWithTheOldOne)
{
    Abrir('3');
    Fecha(10, 3, 10, 7, 10, 3, 11, 0);
    Descargar();
    ASSERT_GT(Filas(), 0);
    uint32_t guardados =
        (static_cast<uint32_t>(medidor->get_register(2050)) << 16) | medidor->get_register(2051);
    ASSERT_GT(guardados, 0u);
    Pulsar(panel_registrador, REGISTRADOR_CAMPOS);
    ASSERT_GT(panel_campos_eventos, 0);
    auto Lista_Escrita = [&] {
        for (const auto &q : medidor->requests())
            if (q.function == 16 && q.first == 2300)
                return true;
        return false;
    };

    // Cancel is the default: nothing written, the panel stays.
    set_int(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_2, 52);
    popups.clear();
    medidor->clear_requests();
    Pulsar(panel_campos_eventos, CAMPOS_EVENTOS_ENVIAR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Con_Textos(PREGUNTA_CAMPOS_EVENTOS, {std::to_string(guardados)}));
    EXPECT_FALSE(Lista_Escrita());
    ASSERT_GT(panel_campos_eventos, 0);
    EXPECT_EQ(status_text(panel_campos_eventos), Mensaje(TEXTO_CAMPOS_NO_ENVIADOS));

    // Export first: the logger's table goes to a file, then the list.
    std::string carpeta = Carpeta_Temporal("campos");
    ::setenv("ZENT4_EXPORT_DIR", carpeta.c_str(), 1);
    std::string antes = Ultima_Exportacion();
    set_popup_choice(0);
    Pulsar(panel_campos_eventos, CAMPOS_EVENTOS_ENVIAR);
    set_popup_choice(-1);
    ::unsetenv("ZENT4_EXPORT_DIR");
    EXPECT_NE(std::string(Ultima_Exportacion()), antes);
    EXPECT_TRUE(std::filesystem::exists(Ultima_Exportacion()));
    EXPECT_TRUE(Lista_Escrita());
    EXPECT_EQ(panel_campos_eventos, 0);

    // The list as read goes without a question; a change not sent asks on Exit.
    Pulsar(panel_registrador, REGISTRADOR_CAMPOS);
    ASSERT_GT(panel_campos_eventos, 0);
    set_int(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_3, 52);
    popups.clear();
    Pulsar(panel_campos_eventos, CAMPOS_EVENTOS_SALIR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Mensaje(PREGUNTA_DESCARTAR_CAMBIOS));
    ASSERT_GT(panel_campos_eventos, 0); // No is the default: the panel stays
    set_popup_answer(true);
    Pulsar(panel_campos_eventos, CAMPOS_EVENTOS_SALIR);
    set_popup_answer(false);
    EXPECT_EQ(panel_campos_eventos, 0);
    Pulsar(panel_registrador, REGISTRADOR_CAMPOS); // opened again: read again
    ASSERT_GT(panel_campos_eventos, 0);
    popups.clear();
    medidor->clear_requests();
    Pulsar(panel_campos_eventos, CAMPOS_EVENTOS_ENVIAR);
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(Lista_Escrita());
}

TEST_F(Registrador, EventFieldsNotReadCannotBeSent)
{
    Abrir('3');
    medidor->set_fault_at({meter::Fault::Exception}, {-1, 2300});
    Pulsar(panel_registrador, REGISTRADOR_CAMPOS);
    ASSERT_GT(panel_campos_eventos, 0);
    EXPECT_EQ(list_count(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_1), 0);
    EXPECT_TRUE(dimmed(panel_campos_eventos, CAMPOS_EVENTOS_ENVIAR));
    EXPECT_EQ(status_text(panel_campos_eventos), Mensaje(215));
    medidor->clear_requests();
    Pulsar(panel_campos_eventos, CAMPOS_EVENTOS_SALIR);
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(Refrescar_Eventos, 0);
    EXPECT_EQ(panel_title(panel_registrador), Mensaje(111));
}
