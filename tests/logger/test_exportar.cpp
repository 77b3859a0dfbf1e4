// The export of the record table: an .xlsx workbook read back with openpyxl, the CSV
// beside it, the name, no overwriting, and a failure named in a pop-up.
#include "tests/app/entorno.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ZENT4_uir.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "lang/textos.h"
#include "panels/logger/registrador.h"
#include "platform/xlsx.h"

using namespace ui;
namespace fs = std::filesystem;

namespace {

// Debian's python3 with its openpyxl (scripts/setup.sh installs python3-openpyxl).
QJsonObject Leer_Xlsx(const std::string &ruta, const std::string &hoja = "")
{
    // Runs the reader script on the file, with the sheet name as a second argument when one is
    // given, each quoted in single quotes. The script's stdout is read as a JSON object, and the
    // tests use its "rows" and "sheets" keys.
    std::string orden = "/usr/bin/python3 " + std::string(ZENT4_SOURCE_DIR) + "/tests/logger/leer_xlsx.py '" +
                        ruta + "'" + (hoja.empty() ? "" : " '" + hoja + "'");
    FILE *f = popen(orden.c_str(), "r");
    // Without a process, the empty object gives zero rows, which the tests' row-count asserts
    // report.
    if (!f)
        return {};
    std::string salida;
    char buffer[4096];
    size_t n;
    // Reads the script's stdout in 4 KiB pieces until EOF.
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        salida.append(buffer, n);
    pclose(f);
    // Output that is not a JSON object also gives an empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(salida)).object();
}

// Names are sorted, so a ".csv" file comes before the ".xlsx" file with the same stem: index 0 is
// the CSV and index 1 the workbook.
std::vector<std::string> Ficheros(const std::string &carpeta)
{
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(carpeta))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Leer_Fichero(const std::string &ruta)
{
    // Binary mode keeps the CSV's "\r\n" line ends as written.
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

// Starts the app for each test and points exports at a folder through ZENT4_EXPORT_DIR.
class Exportar : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
        // "salida" inside the temporary folder is not made here. One test puts a plain file at
        // that path instead.
        carpeta = Carpeta_Temporal("exportar") + "/salida";
        ::setenv("ZENT4_EXPORT_DIR", carpeta.c_str(), 1);
    }
    // The variable and both hooks are reset so that the next test does not inherit them.
    void TearDown() override
    {
        ::unsetenv("ZENT4_EXPORT_DIR");
        set_desktop_handler(nullptr);
        platform::set_before_placing_hook(nullptr);
        Entorno_App::TearDown();
    }

    void Abrir_Y_Descargar(bool descargar = true)
    {
        // Type '3' with one day of history and a clock fixed at 10 March 2026, 12:30. The newest
        // record is therefore 12:30, and the downloads below are reproducible.
        meter::Options o = Opciones_Medidor("ZENT4-EXT", '3');
        o.history = true;
        o.history_days = 1;
        o.start_clock = meter::CivilTime{2026, 3, 10, 12, 30, 0};
        Conectar_Con_Interruptor(o);
        // Register 2300 holds the first field's code, which captions column 7. Code 30 gives the
        // phase-angle caption checked below.
        medidor->set_register(2300, 30); // a caption with a degree sign
        Pulsar(panel_principal, MAIN_REGISTRADOR);
        ASSERT_GT(panel_registrador, 0);
        // With descargar false the table stays empty, for tests that change the meter before
        // downloading.
        if (descargar)
            Descargar();
    }

    // Three records, 11:00 to 11:30.
    void Descargar()
    {
        // By-records mode: three records starting on day 10 at 11:00, the 11:00, 11:15 and 11:30
        // rows.
        set_int(panel_registrador, REGISTRADOR_POR_REGISTROS, 1);
        Pulsar(panel_registrador, REGISTRADOR_POR_REGISTROS);
        set_int(panel_registrador, REGISTRADOR_REG_NUMERO, 3);
        set_int(panel_registrador, REGISTRADOR_REG_DIA, 10);
        set_int(panel_registrador, REGISTRADOR_REG_HORA, 11);
        set_int(panel_registrador, REGISTRADOR_REG_MINUTO, 0);
        Pulsar(panel_registrador, REGISTRADOR_DESCARGAR);
        // The helper fails the test here unless exactly three rows arrived.
        ASSERT_EQ(row_count(panel_registrador, REGISTRADOR_TABLA), 3);
    }

    std::string carpeta;
};

TEST_F(Exportar, WorkbookHoldsTheCaptionsAndTheRowsExactly)
{
    Abrir_Y_Descargar();
    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    EXPECT_TRUE(popups.empty());
    auto nombres = Ficheros(carpeta);
    // One export writes two files: a workbook and a CSV.
    ASSERT_EQ(nombres.size(), 2u);
    std::smatch m;
    // The workbook name is "KV7_", three numeric groups of 2, 2 and 4 digits joined by '-', then
    // two 1- or 2-digit groups joined by '_'.
    ASSERT_TRUE(
        std::regex_match(nombres[1], m, std::regex(R"(KV7_(\d\d)-(\d\d)-(\d{4})_(\d{1,2})_(\d{1,2})\.xlsx)")))
        << nombres[1];
    // The CSV has the same stem: size() - 5 strips ".xlsx".
    EXPECT_EQ(nombres[0], nombres[1].substr(0, nombres[1].size() - 5) + ".csv");
    std::string ruta = carpeta + "/" + nombres[1];
    EXPECT_EQ(Ultima_Exportacion(), ruta);
    EXPECT_NE(status_text(panel_registrador).find(ruta), std::string::npos);
    EXPECT_TRUE(visible(panel_registrador, REGISTRADOR_ABRIR_CARPETA));

    // With no sheet named, the reader gives the records sheet: the caption row plus three records.
    QJsonObject hoja = Leer_Xlsx(ruta);
    QJsonArray filas = hoja["rows"].toArray();
    ASSERT_EQ(filas.size(), 4) << "openpyxl could not read " << ruta;
    // The meter's sheet comes first; the records keep their sheet.
    QJsonArray hojas = hoja["sheets"].toArray();
    ASSERT_EQ(hojas.size(), 2);
    EXPECT_EQ(hojas[0].toString().toStdString(), Mensaje(414));
    EXPECT_EQ(hojas[1].toString().toStdString(), "Sheet1");
    // The meter's sheet holds six name/value pairs in this order: model, Mensaje(8) with "1",
    // type, connection, a date-time and a time zone.
    QJsonArray equipo = Leer_Xlsx(ruta, Mensaje(414))["rows"].toArray();
    ASSERT_EQ(equipo.size(), 6);
    auto par = [&equipo](int f) {
        QJsonArray p = equipo[f].toArray();
        return std::make_pair(p[0].toString().toStdString(), p[1].toString().toStdString());
    };
    EXPECT_EQ(par(0), std::make_pair(std::string(Mensaje(TEXTO_MODELO)), std::string("ZENT4-EXT")));
    EXPECT_EQ(par(1), std::make_pair(std::string(Mensaje(8)), std::string("1")));
    EXPECT_EQ(par(2), std::make_pair(std::string(Mensaje(TEXTO_TIPO)), std::string("3")));
    EXPECT_EQ(par(3).first, Mensaje(417));
    EXPECT_EQ(par(3).second, "127.0.0.1:" + std::to_string(TCP_Puerto) + ", " + Mensaje(219));
    EXPECT_EQ(par(4).first, Mensaje(418));
    // The value has the form dd/dd/dddd dd:dd:dd.
    EXPECT_TRUE(std::regex_match(par(4).second, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")))
        << par(4).second;
    EXPECT_EQ(par(5).first, Mensaje(419));
    EXPECT_EQ(par(5).second.substr(0, 3), "UTC");
    QJsonArray cabecera = filas[0].toArray();
    EXPECT_EQ(cabecera[0].toString().toStdString(), utf8_text(Mensaje(112)));
    // Index 6 is column 7, captioned by field code 30. In the workbook the degree sign is UTF-8.
    EXPECT_EQ(cabecera[6].toString().toStdString(), " Phase angle of V1 ( °)");
    EXPECT_EQ(cabecera[7].toString().toStdString(), "V2 (V)");
    // The table has 23 columns, so any workbook cell from index 23 on is empty.
    for (int c = 23; c < cabecera.size(); ++c)
        EXPECT_TRUE(cabecera[c].isNull()) << c;
    for (int f = 1; f <= 3; ++f) {
        QJsonArray fila = filas[f].toArray();
        // Columns 1 to 6 hold integers and are compared as numbers.
        for (int c = 1; c <= 6; ++c) {
            int v = -1;
            get_cell_int(panel_registrador, REGISTRADOR_TABLA, f, c, &v);
            EXPECT_EQ(fila[c - 1].toDouble(), v) << f << "," << c;
        }
        for (int c = 7; c <= 23; ++c) {
            // The value the table shows, not the widened float's digits.
            std::string visto;
            get_cell_text(panel_registrador, REGISTRADOR_TABLA, f, c, &visto);
            // Value columns must match the table's text read as a double, so a float widened to
            // double (230.1f becoming 230.100006...) would fail.
            EXPECT_EQ(fila[c - 1].toDouble(), std::strtod(visto.c_str(), nullptr)) << f << "," << c;
        }
    }
    EXPECT_EQ(filas[1].toArray()[3].toDouble(), 11); // hour of the first row

    // The CSV beside it: UTF-8, the same cells.
    std::string csv = Leer_Fichero(carpeta + "/" + nombres[0]);
    std::istringstream lineas(csv);
    std::string linea;
    std::getline(lineas, linea);
    EXPECT_NE(linea.find("\" Phase angle of V1 ( °)\""), std::string::npos);
    std::getline(lineas, linea);
    // The first record's row starts 26,3,10,11,0,0, the same as the table's first six cells (year
    // 26, month 3, day 10, 11:00).
    EXPECT_EQ(linea.rfind("26,3,10,11,0,0,", 0), 0u) << linea;

    // A second export in the same minute gets a name of its own.
    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    nombres = Ficheros(carpeta);
    // A second export in the same minute adds two more files, and both take the "_2" suffix.
    EXPECT_EQ(nombres.size(), 4u);
    EXPECT_NE(std::string(Ultima_Exportacion()), ruta);
    EXPECT_NE(std::string(Ultima_Exportacion()).find("_2.xlsx"), std::string::npos);
}

// The export of a table whose download a lost reply cut short says so in the meter's sheet
// and in its message.
TEST_F(Exportar, APartialTableSaysSoInTheMeterSheetAndInTheMessage)
{
    Abrir_Y_Descargar();
    medidor->clear_requests();
    Pulsar(panel_registrador, REGISTRADOR_DESCARGAR);
    size_t pedidos = medidor->requests().size();
    ASSERT_GE(pedidos, 3u);
    // The same download again, the second of its three records unanswered.
    medidor->set_fault_at({meter::Fault::Silent}, {static_cast<int>(pedidos) - 1, -1});
    Pulsar(panel_registrador, REGISTRADOR_DESCARGAR);
    // The second record's reply is missing, so one row is kept.
    ASSERT_EQ(row_count(panel_registrador, REGISTRADOR_TABLA), 1);
    EXPECT_EQ(status_text(panel_registrador), "Download stopped at record 2 of 3: no reply");

    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    const std::string parcial = "Partial table: download stopped at record 2 of 3";
    EXPECT_EQ(status_text(panel_registrador).rfind(parcial, 0), 0u) << status_text(panel_registrador);
    QJsonArray equipo = Leer_Xlsx(Ultima_Exportacion(), Mensaje(414))["rows"].toArray();
    // Seven rows: the six pairs plus a note that the table is partial.
    ASSERT_EQ(equipo.size(), 7);
    EXPECT_EQ(equipo[6].toArray()[0].toString().toStdString(), parcial);

    // A whole download again: the next export says nothing of the kind.
    Pulsar(panel_registrador, REGISTRADOR_DESCARGAR);
    ASSERT_EQ(row_count(panel_registrador, REGISTRADOR_TABLA), 3);
    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    EXPECT_EQ(status_text(panel_registrador).find("Partial"), std::string::npos);
    // A whole download drops the note again: six rows.
    EXPECT_EQ(Leer_Xlsx(Ultima_Exportacion(), Mensaje(414))["rows"].toArray().size(), 6);
}

TEST_F(Exportar, TheTableShowsEachValueWithItsColumnsDecimalsExactlyAsExported)
{
    // Nothing is downloaded yet, because the field codes and values must be set first.
    Abrir_Y_Descargar(false);
    // V1, I1, EP+ and PF1 in the first four columns, with values %g would round or turn
    // into exponents.
    const int codigos[] = {0, 6, 52, 22};
    const float valores[] = {100001.5f, 1234567.125f, 12345678.0f, -0.875f};
    const char *vistos[] = {"100001.50", "1234567.125", "12345678.00", "-0.875"};
    for (int k = 0; k < 4; ++k) {
        // Registers 2300 to 2303 give columns 7 to 10 these codes.
        medidor->set_register(static_cast<uint16_t>(2300 + k), static_cast<uint16_t>(codigos[k]));
        for (uint32_t i = 0; i < 12; ++i)
            ASSERT_TRUE(medidor->set_event_value(i, codigos[k], valores[k]));
    }
    Descargar();
    for (int k = 0; k < 4; ++k) {
        std::string visto;
        // Row 2, columns 7 to 10: each value is shown to the decimals its column uses, for example
        // 100001.5 as "100001.50".
        get_cell_text(panel_registrador, REGISTRADOR_TABLA, 2, 7 + k, &visto);
        EXPECT_EQ(visto, vistos[k]) << k;
    }
    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    ASSERT_TRUE(popups.empty());

    // Every value cell of the CSV is the text the table shows; the workbook holds its number.
    std::string ruta = Ultima_Exportacion();
    // The CSV is found from the workbook's path by replacing ".xlsx" with ".csv".
    std::istringstream csv(Leer_Fichero(ruta.substr(0, ruta.size() - 5) + ".csv"));
    QJsonArray filas = Leer_Xlsx(ruta)["rows"].toArray();
    ASSERT_EQ(filas.size(), 4);
    std::string linea;
    // The caption line is skipped.
    std::getline(csv, linea);
    for (int f = 1; f <= 3; ++f) {
        ASSERT_TRUE(std::getline(csv, linea));
        std::vector<std::string> campos;
        // Lines end in "\r\n", so each line is cut at '\r' before it is split.
        std::stringstream partes(linea.substr(0, linea.find('\r')));
        // Fields are split at commas, since the value cells here hold no comma.
        for (std::string campo; std::getline(partes, campo, ',');)
            campos.push_back(campo);
        ASSERT_GE(campos.size(), 23u) << linea;
        for (int c = 7; c <= 23; ++c) {
            std::string visto;
            get_cell_text(panel_registrador, REGISTRADOR_TABLA, f, c, &visto);
            EXPECT_EQ(campos[c - 1], visto) << f << "," << c;
            EXPECT_EQ(filas[f].toArray()[c - 1].toDouble(), std::strtod(visto.c_str(), nullptr))
                << f << "," << c;
        }
    }
}

TEST_F(Exportar, ANameTakenWhileTheFilesAreWrittenIsNeverReplaced)
{
    Abrir_Y_Descargar();
    for (const char *extension : {".xlsx", ".csv"}) {
        SCOPED_TRACE(extension);
        // Each pass starts without the folder, so the three files counted at the end are this
        // pass's only.
        fs::remove_all(carpeta);
        // Someone else's file takes the name between its choice and the file's placing.
        std::string ajeno;
        platform::set_before_placing_hook([&](const std::string &ruta) {
            // Only the first path with this extension gets the foreign file. ajeno stays set, so
            // the hook does nothing on later calls.
            if (ajeno.empty() && ruta.size() > 5 && ruta.ends_with(extension)) {
                ajeno = ruta;
                std::ofstream(ruta) << "someone else's";
            }
        });
        Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
        platform::set_before_placing_hook(nullptr);
        ASSERT_FALSE(ajeno.empty());
        // The foreign file keeps its content: the export never wrote over it.
        EXPECT_EQ(Leer_Fichero(ajeno), "someone else's");
        EXPECT_TRUE(popups.empty());
        // Both files move on together to the next free name.
        std::string ruta = Ultima_Exportacion();
        EXPECT_NE(ruta.find("_2.xlsx"), std::string::npos) << ruta;
        EXPECT_TRUE(fs::is_regular_file(ruta.substr(0, ruta.size() - 5) + ".csv"));
        // Three files: the foreign one plus the workbook and CSV under "_2".
        EXPECT_EQ(Ficheros(carpeta).size(), 3u);
    }
}

TEST_F(Exportar, AWorkbookWrittenAndACsvThatFailedAreBothNamed)
{
    Abrir_Y_Descargar();
    // The CSV's temporary file cannot be made: a folder holds its name.
    platform::set_before_placing_hook([](const std::string &ruta) {
        if (ruta.ends_with(".xlsx")) {
            fs::path p(ruta);
            fs::create_directories(p.parent_path() / ("." + p.stem().string() + ".csv.part"));
        }
    });
    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    platform::set_before_placing_hook(nullptr);
    std::string libro = Ultima_Exportacion();
    ASSERT_FALSE(libro.empty());
    // The workbook is still written, and its path is kept as the last export.
    EXPECT_TRUE(fs::is_regular_file(libro));
    std::string csv = libro.substr(0, libro.size() - 5) + ".csv";
    EXPECT_FALSE(fs::exists(csv));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(TEXTO_EXPORTACION_PARCIAL));
    std::string esperado = std::string(Mensaje(TEXTO_EXPORTACION_FALLIDA)) + "\n" + csv + "\n\n";
    // The pop-up message starts with the failure text, the CSV's path and a blank line, and later
    // names the workbook under the exported text.
    EXPECT_EQ(popups[0].message.rfind(esperado, 0), 0u) << popups[0].message;
    EXPECT_NE(popups[0].message.find(std::string(Mensaje(TEXTO_EXPORTADO)) + "\n" + libro),
              std::string::npos);
    EXPECT_NE(status_text(panel_registrador).find(libro), std::string::npos);
    // The open-file button comes up because a workbook exists, even though the CSV failed.
    EXPECT_TRUE(visible(panel_registrador, REGISTRADOR_ABRIR_FICHERO));
}

TEST_F(Exportar, OpenButtonsHandTheWorkbookAndItsFolderToTheDesktop)
{
    std::vector<std::string> abiertos;
    bool hay_programa = true;
    // Records each path handed to the desktop and answers whether a program took it.
    set_desktop_handler([&](const std::string &ruta) {
        abiertos.push_back(ruta);
        return hay_programa;
    });
    Abrir_Y_Descargar();
    // Both open buttons stay hidden until an export has been written.
    EXPECT_FALSE(visible(panel_registrador, REGISTRADOR_ABRIR_FICHERO));
    EXPECT_FALSE(visible(panel_registrador, REGISTRADOR_ABRIR_CARPETA));
    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    std::string ruta = Ultima_Exportacion();
    ASSERT_FALSE(ruta.empty());
    EXPECT_TRUE(visible(panel_registrador, REGISTRADOR_ABRIR_FICHERO));
    Pulsar(panel_registrador, REGISTRADOR_ABRIR_FICHERO);
    Pulsar(panel_registrador, REGISTRADOR_ABRIR_CARPETA);
    // The file button hands over the workbook's path, and the folder button hands over the export
    // folder.
    EXPECT_EQ(abiertos, (std::vector<std::string>{ruta, carpeta}));
    EXPECT_TRUE(fs::is_regular_file(abiertos[0]));
    EXPECT_NE(status_text(panel_registrador).find(ruta), std::string::npos);

    // No program for it on the desktop: the status says so.
    hay_programa = false;
    Pulsar(panel_registrador, REGISTRADOR_ABRIR_FICHERO);
    // A false answer from the handler shows in the status line only: no pop-up.
    EXPECT_EQ(status_text(panel_registrador), Mensaje(TEXTO_SIN_PROGRAMA));
    EXPECT_TRUE(popups.empty());

    // Without a handler nothing is launched under tests: the path is only recorded.
    set_desktop_handler(nullptr);
    clear_recorded_desktop_opens();
    Pulsar(panel_registrador, REGISTRADOR_ABRIR_FICHERO);
    // Without a handler, the path goes to a list that the test reads and then clears.
    EXPECT_EQ(recorded_desktop_opens(), std::vector<std::string>{ruta});
    clear_recorded_desktop_opens();
}

TEST_F(Exportar, AnEmptyTableWritesOnlyTheCaptions)
{
    Abrir_Y_Descargar(false);
    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    // An empty table still gives a workbook: only the caption row.
    QJsonObject hoja = Leer_Xlsx(Ultima_Exportacion());
    QJsonArray filas = hoja["rows"].toArray();
    ASSERT_EQ(filas.size(), 1);
    // Index 5 is column 6, captioned by Mensaje(117) in UTF-8.
    EXPECT_EQ(filas[0].toArray()[5].toString().toStdString(), utf8_text(Mensaje(117)));
}

TEST_F(Exportar, AFailedSaveNamesThePathAndLeavesNoFile)
{
    Abrir_Y_Descargar();
    // The export folder is taken by a plain file.
    fs::create_directories(fs::path(carpeta).parent_path());
    // A plain file where the export folder should be makes creating that folder fail.
    std::ofstream(carpeta) << "x";
    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(TEXTO_TITULO_EXPORTACION));
    EXPECT_NE(popups[0].message.find(carpeta), std::string::npos);
    // A failed export leaves the last export empty.
    EXPECT_EQ(Ultima_Exportacion(), std::string());

    // A folder that cannot be written: the pop-up names the file, and no part is left.
    fs::remove(carpeta);
    fs::create_directories(carpeta);
    // Read and search rights but no write right, so no file can be made in the folder.
    fs::permissions(carpeta, fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores the permission bits, so the checks below are skipped when running as root.
    bool root = ::geteuid() == 0;
    popups.clear();
    Pulsar(panel_registrador, REGISTRADOR_EXPORTAR);
    // Write rights come back before any assert, so a failing assert does not leave a folder that
    // cannot be cleaned up.
    fs::permissions(carpeta, fs::perms::owner_all);
    if (!root) {
        ASSERT_EQ(popups.size(), 1u);
        // The pop-up names the file it tried to make in the folder, and no partial file is left.
        EXPECT_NE(popups[0].message.find(carpeta + "/KV7_"), std::string::npos);
        EXPECT_TRUE(Ficheros(carpeta).empty());
    }
}

TEST(Hoja, WriterRefusesToOverwriteAndWritesShortestFloats)
{
    std::string carpeta = Carpeta_Temporal("hoja");
    platform::Sheet hoja;
    // Captions are quoted, and an empty caption is written as an empty field.
    hoja.captions = {"a", "", "c"};
    hoja.rows = {{platform::Cell::of_int(7), platform::Cell::of_float(230.1f),
                  platform::Cell::of_float(std::numeric_limits<float>::quiet_NaN())}};
    std::string motivo;
    std::string ruta = carpeta + "/h.csv";
    ASSERT_TRUE(platform::write_csv(ruta, hoja, &motivo)) << motivo;
    // Lines end in "\r\n". 230.1f is written as 230.1, its shortest form, not the widened double's
    // digits. The NaN becomes an empty cell.
    EXPECT_EQ(Leer_Fichero(ruta), "\"a\",,\"c\"\r\n7,230.1,\r\n");
    // A second write to an existing path is refused, and the file keeps its content.
    EXPECT_FALSE(platform::write_csv(ruta, hoja, &motivo));
    EXPECT_EQ(Leer_Fichero(ruta), "\"a\",,\"c\"\r\n7,230.1,\r\n");
    ASSERT_TRUE(platform::write_xlsx(carpeta + "/h.xlsx", hoja, &motivo)) << motivo;
    EXPECT_FALSE(platform::write_xlsx(carpeta + "/h.xlsx", hoja, &motivo));
    QJsonArray filas = Leer_Xlsx(carpeta + "/h.xlsx")["rows"].toArray();
    ASSERT_EQ(filas.size(), 2);
    // The workbook holds the same shortest number, which reads back as the double 230.1.
    EXPECT_EQ(filas[1].toArray()[1].toDouble(), 230.1);
    // The NaN cell comes back empty.
    EXPECT_TRUE(filas[1].toArray()[2].isNull());
    // Since h.xlsx and h.csv both exist, the next free stem for both extensions is "h_2", returned
    // without an extension.
    EXPECT_EQ(platform::free_path(carpeta, "h", {".xlsx", ".csv"}), carpeta + "/h_2");
}
