// The Windows side of platform/, under wine: what the Linux tests cannot reach.
#include "lang/mensajes.h"
#include "platform/local_time.h"
#include "platform/port_names.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/xlsx.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A folder of its own under the temporary folder, its name with a space and a letter
// outside ASCII (UTF-8, the programs' code page under their manifest).
class Carpeta : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto u8 = (fs::temp_directory_path() / fs::u8path("zent4 pruebas \xc3\xb1")).u8string();
        ruta.assign(u8.begin(), u8.end());
        fs::remove_all(fs::u8path(ruta));
        fs::create_directories(fs::u8path(ruta));
    }
    void TearDown() override { fs::remove_all(fs::u8path(ruta)); }
    std::string en(const std::string &nombre) const { return ruta + "\\" + nombre; }
    static std::string leer(const std::string &ruta)
    {
        std::ifstream f(fs::u8path(ruta), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static void escribir(const std::string &ruta, const std::string &texto)
    {
        std::ofstream(fs::u8path(ruta), std::ios::binary) << texto;
    }
    std::string ruta;
};

TEST(Manifiesto, TheProgramsCodePageIsUtf8)
{
    EXPECT_EQ(GetACP(), 65001u);
}

TEST_F(Carpeta, ANoReplaceRenameMovesToAFreeNameAndRefusesATakenOne)
{
    escribir(en("nuevo.part"), "new");
    escribir(en("ajeno \xc3\xa9.csv"), "someone else's");
    std::string motivo;
    bool existe = true;
    EXPECT_TRUE(platform::rename_no_replace(en("nuevo.part"), en("libre \xc3\xa9.csv"), &motivo, &existe));
    EXPECT_FALSE(existe);
    EXPECT_EQ(leer(en("libre \xc3\xa9.csv")), "new");
    EXPECT_FALSE(fs::exists(fs::u8path(en("nuevo.part"))));

    escribir(en("otro.part"), "other");
    EXPECT_FALSE(platform::rename_no_replace(en("otro.part"), en("ajeno \xc3\xa9.csv"), &motivo, &existe));
    EXPECT_TRUE(existe);
    EXPECT_FALSE(motivo.empty());
    EXPECT_EQ(leer(en("ajeno \xc3\xa9.csv")), "someone else's");
    EXPECT_EQ(leer(en("otro.part")), "other");
}

// The export's placement: a file that takes the name while the workbook is written is
// kept, and the export says the name was taken.
TEST_F(Carpeta, AnExportNeverReplacesANameTakenWhileItWasWritten)
{
    platform::Sheet hoja;
    hoja.name = "Events";
    hoja.captions = {"a", "b"};
    hoja.rows = {{platform::Cell::of_text("1"), platform::Cell::of_text("2")}};
    for (const char *extension : {".xlsx", ".csv"}) {
        SCOPED_TRACE(extension);
        std::string destino = en(std::string("eventos") + extension);
        platform::set_before_placing_hook([&](const std::string &r) {
            if (r == destino)
                escribir(r, "someone else's");
        });
        std::string motivo;
        bool tomado = false;
        bool hecho = std::string(extension) == ".csv" ? platform::write_csv(destino, hoja, &motivo, &tomado)
                                                      : platform::write_xlsx(destino, hoja, &motivo, &tomado);
        platform::set_before_placing_hook(nullptr);
        EXPECT_FALSE(hecho);
        EXPECT_TRUE(tomado) << motivo;
        EXPECT_EQ(leer(destino), "someone else's");
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::u8path(ruta)), fs::directory_iterator()), 1)
            << "the temporary file is left behind";
        fs::remove(fs::u8path(destino));
        EXPECT_TRUE(std::string(extension) == ".csv" ? platform::write_csv(destino, hoja, &motivo)
                                                     : platform::write_xlsx(destino, hoja, &motivo))
            << motivo;
        EXPECT_GT(fs::file_size(fs::u8path(destino)), 0u);
    }
}

TEST(HoraLocal, MatchesTheSystemsOwnConversion)
{
    std::time_t t = 1718000000; // June 2024
    std::tm a{};
    ASSERT_TRUE(platform::local_time(t, &a));
    SYSTEMTIME utc{}, local{};
    FILETIME ft;
    ULARGE_INTEGER u;
    u.QuadPart = (static_cast<unsigned long long>(t) + 11644473600ULL) * 10000000ULL;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &utc));
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
    EXPECT_EQ(a.tm_year + 1900, local.wYear);
    EXPECT_EQ(a.tm_mon + 1, local.wMonth);
    EXPECT_EQ(a.tm_mday, local.wDay);
    EXPECT_EQ(a.tm_hour, local.wHour);
    EXPECT_EQ(a.tm_min, local.wMinute);
}

TEST(Puertos, SerialPortNumbersAreComNames)
{
    EXPECT_EQ(platform::serial_device_for_port(1), "COM1");
    EXPECT_EQ(platform::serial_device_for_port(98), "COM98");
    EXPECT_EQ(platform::serial_device_for_port(99), "");
    EXPECT_EQ(platform::serial_port_for_device("COM7"), 7);
}

TEST(Registro, SettingsLiveInTheRegistry)
{
    ASSERT_EQ(std::getenv("ZENT4_SETTINGS_FILE"), nullptr);
    const std::string clave = "SOFTWARE\\ZENT4 tests\\Language";
    ASSERT_TRUE(platform::settings_write(clave, "Language", "3"));
    std::string v;
    EXPECT_TRUE(platform::settings_read(clave, "Language", &v));
    EXPECT_EQ(v, "3");
    QSettings maquina(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ZENT4 tests\\Language"),
                      QSettings::NativeFormat);
    QSettings usuario(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\ZENT4 tests\\Language"),
                      QSettings::NativeFormat);
    EXPECT_TRUE(maquina.value("Language").toString() == "3" || usuario.value("Language").toString() == "3");
    EXPECT_TRUE(platform::settings_remove(clave, "Language"));
    EXPECT_FALSE(platform::settings_read(clave, "Language", &v));
}

// The language file is Windows-1252 whatever the system's code page: its letters reach
// the screen as written.
TEST(Idiomas, TheLanguageFileIsReadAsWindows1252)
{
    std::string fichero = ui::find_program_file(ZENT4_LANGUAGE_FILE);
    char **espanol = Leer_Textos_Idioma(fichero.c_str(), 1);
    ASSERT_NE(espanol, nullptr);
    std::string todo;
    for (int i = 0; i < Longitud_Tabla(espanol); ++i)
        todo += ui::utf8_text(espanol[i] ? espanol[i] : "") + "\n";
    EXPECT_NE(todo.find("Espa\xc3\xb1"
                        "a"),
              std::string::npos)
        << "n with tilde";
    EXPECT_NE(todo.find("\xc3\xb3n"), std::string::npos) << "o with acute";
    char **aleman = Leer_Textos_Idioma(fichero.c_str(), 3);
    ASSERT_NE(aleman, nullptr);
    todo.clear();
    for (int i = 0; i < Longitud_Tabla(aleman); ++i)
        todo += ui::utf8_text(aleman[i] ? aleman[i] : "") + "\n";
    EXPECT_NE(todo.find("\xc3\xbc"), std::string::npos) << "u with umlaut";
}

// A child program with arguments holding spaces and letters outside ASCII: they arrive
// as given and its exit status comes back.
TEST_F(Carpeta, AChildRunsInPlaceWithItsArgumentsWholeAndItsStatusReturns)
{
    std::string salida = en("args \xc3\xb1.txt");
    std::string programa = QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
    std::string motivo;
    int estado =
        platform::run_in_place(programa, {"--echo-args", salida, "J. P\xc3\xa9rez", "a \"b\" c"}, &motivo);
    EXPECT_EQ(estado, 7) << motivo;
    EXPECT_EQ(leer(salida), "J. P\xc3\xa9rez\na \"b\" c\n");
    EXPECT_EQ(platform::run_in_place(en("missing.exe"), {}, &motivo), -1);
    EXPECT_FALSE(motivo.empty());
}

} // namespace
