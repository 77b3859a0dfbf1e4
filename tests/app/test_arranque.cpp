// Start-up, its failures, and the two ways to quit.
#include "tests/app/entorno.h"

#include "app/principal.h"
#include "app/semaforo.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "platform/tray.h"
#include "ZENT4_uir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>

#include <filesystem>

using namespace ui;
namespace fs = std::filesystem;

namespace {

// Counts the application's top-level widgets that are visible, so a failed start-up can be checked
// to leave nothing on screen.
int ventanas_visibles()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

} // namespace

// Runs the real executable from a fresh folder that holds only the program and language.ini, so
// the resource file cannot be found.
TEST(Arranque_Proceso, WithoutTheResourceFileTheProgramEndsWithMinusOneAndShowsNothing)
{
    std::string dir = Carpeta_Temporal("sin_uir");
    fs::copy_file(ZENT4_EXE, dir + "/ZENT4");
    fs::copy_file(program_dir() + "/language.ini", dir + "/language.ini");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZENT4_POPUPS", "record");
    // Points the child process at a settings file inside the temporary folder, which is removed at
    // the end.
    env.insert("ZENT4_SETTINGS_FILE", QString::fromStdString(dir + "/settings.ini"));
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(dir + "/ZENT4"), {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // A POSIX exit status keeps only the low 8 bits, so a return of -1 reads as 255.
    EXPECT_EQ(p.exitCode(), 255); // -1
    // With pop-ups set to record, this check expects no line on standard error to contain
    // "popup:".
    EXPECT_FALSE(p.readAllStandardError().contains("popup:"));
    fs::remove_all(dir);
}

class Arranque : public Entorno_App {};

TEST_F(Arranque, AMissingResourceFileStopsBeforeTheLanguageAndTheTray)
{
    std::string dir = Carpeta_Temporal("vacia");
    fs::copy_file(program_dir() + "/language.ini", dir + "/language.ini");
    // Start-up within this process then looks in the folder holding only language.ini, not in the
    // program's own folder.
    set_program_dir(dir.c_str());
    EXPECT_EQ(Arrancar(), -1);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(ventanas_visibles(), 0);
    EXPECT_EQ(panel_principal, 0);
    EXPECT_FALSE(platform::tray_exists(icono_comunicaciones_barra_tareas));
    fs::remove_all(dir);
}

TEST_F(Arranque, AMissingLanguageFileEndsWithMinusOneAfterItsMessageAndNoTrayIcon)
{
    std::string dir = Carpeta_Temporal("sin_idiomas");
    fs::copy_file(program_dir() + "/ZENT4.uir", dir + "/ZENT4.uir");
    fs::copy_file(program_dir() + "/trffc_a.ico", dir + "/trffc_a.ico");
    set_program_dir(dir.c_str());
    EXPECT_EQ(Arrancar(), -1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_EQ(popups[0].message, "File not found : " + dir + "/language.ini");
    EXPECT_EQ(ventanas_visibles(), 0);
    EXPECT_EQ(panel_principal, 0);
    EXPECT_FALSE(platform::tray_exists(icono_comunicaciones_barra_tareas));
    fs::remove_all(dir);
}

TEST_F(Arranque, TheMainPanelIsTitledAndLabelledInEveryLanguageWithTheLinkIdle)
{
    const int etiquetados[12] = {MAIN_CONFIGURACION, MAIN_CONSULTA, MAIN_TARIFAS,    MAIN_SALIDAS,
                                 MAIN_REGISTRADOR,   MAIN_PUERTO,   MAIN_VELOCIDAD,  MAIN_FORMATO,
                                 MAIN_DIRECCION,     MAIN_IP,       MAIN_PUERTO_TCP, MAIN_CONECTAR};
    // Languages 1 to 5 each get a full start-up and close, so every pass begins with no main panel
    // and no tray icon.
    for (int idioma = 1; idioma <= 5; ++idioma) {
        SCOPED_TRACE(idioma);
        Guardar_Idioma(idioma);
        ASSERT_EQ(Arrancar(), 0);
        EXPECT_TRUE(popups.empty());
        EXPECT_TRUE(panel_visible(panel_principal));
        EXPECT_EQ(panel_title(panel_principal), "ZENT4 v1.0");
        // Mensaje(n) for n from 0 to 11 must match the order of etiquetados, so that array follows
        // the message numbering.
        for (int n = 0; n < 12; ++n)
            EXPECT_EQ(label(panel_principal, etiquetados[n]), Mensaje(n)) << n;
        // Only the first five entries, the function buttons, are dimmed while the link is idle.
        for (int n = 0; n < 5; ++n)
            EXPECT_TRUE(dimmed(panel_principal, etiquetados[n])) << n;
        EXPECT_TRUE(platform::tray_exists(icono_comunicaciones_barra_tareas));
        EXPECT_EQ(platform::tray_image(icono_comunicaciones_barra_tareas), "trffc_a.ico");
        EXPECT_EQ(platform::tray_tooltip(icono_comunicaciones_barra_tareas), "ZENT4 v1.0");
        // The handles are copied before closing, so the checks after it look at the panel and icon
        // that existed rather than at the globals after shutdown.
        int icono = icono_comunicaciones_barra_tareas;
        int panel = panel_principal;
        Cierre_Programa();
        EXPECT_FALSE(panel_exists(panel));
        EXPECT_FALSE(platform::tray_exists(icono));
    }
}

// Quitting: by the exit button or the close box, with the link open or never opened.
struct Salida {
    const char *nombre;
    // True means the close box is used, and false means the exit button.
    bool cierre; // close box, else exit button
    bool conectado;
};

class Salir : public Entorno_App, public ::testing::WithParamInterface<Salida> {};

TEST_P(Salir, EndsTheLoopAtOnceAndShutsDownInOrder)
{
    const Salida s = GetParam();
    int panel = 0;
    int icono = 0;
    bool cerrado = false;
    int lectura = 0;
    // ZENT4_Principal runs the event loop and returns only when that loop ends. The user's actions
    // are therefore queued to run 20 ms later from inside the loop.
    Despues(20, [&] {
        panel = panel_principal;
        icono = icono_comunicaciones_barra_tareas;
        if (s.conectado) {
            Conectar();
            lectura = Leer();
        }
        if (s.cierre)
            user_close(panel_principal);
        else
            user_commit(panel_principal, MAIN_SALIR);
        cerrado = true;
    });
    QElapsedTimer reloj;
    reloj.start();
    // Static storage gives a writable argv that stays valid, with a null entry after the last
    // argument as a real main receives.
    static char nombre[] = "ZENT4";
    static char *argv[] = {nombre, nullptr};
    EXPECT_EQ(ZENT4_Principal(1, argv), 0);
    EXPECT_TRUE(cerrado);
    // The whole run, including the 20 ms delay, must take under 3 s, so quitting ends the loop
    // without waiting.
    EXPECT_LT(reloj.elapsed(), 3000);
    EXPECT_TRUE(popups.empty()); // no question asked
    EXPECT_EQ(panel_principal, 0);
    EXPECT_FALSE(panel_exists(panel));
    EXPECT_FALSE(platform::tray_exists(icono));
    if (s.conectado) {
        EXPECT_EQ(lectura, 1);
        // A read made after shutdown must not return 1, because the link was closed on the way
        // out.
        EXPECT_NE(Leer(), 1); // the link was closed
    }
}

// The last argument names each instance after its nombre, for example
// Casos/Salir.EndsTheLoopAtOnceAndShutsDownInOrder/CloseBoxConnected.
INSTANTIATE_TEST_SUITE_P(Casos, Salir,
                         ::testing::Values(Salida{"ExitButton", false, false},
                                           Salida{"ExitButtonConnected", false, true},
                                           Salida{"CloseBox", true, false},
                                           Salida{"CloseBoxConnected", true, true}),
                         [](const auto &info) { return std::string(info.param.nombre); });
