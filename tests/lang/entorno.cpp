/*
 * Each language test gets its own empty program folder and settings file, and pop-ups are recorded
 * in the fixture instead of being shown; TearDown undoes each of these. Preparar_Selector stores
 * one action in accion_selector and posts a zero-delay timer, so the action runs once the code
 * under test turns its event loop inside the selector. The timer moves the action out before
 * running it, so each prepared action runs at most once. generacion lets a later follow-up timer
 * tell whether the test that scheduled it has ended.
 */
#include "tests/lang/entorno.h"

#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "platform/settings.h"

#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// Counts SetUp calls in this process, so successive tests in one run get different folder names.
int contador = 0;
// The selector action of the running test; cleared when the test ends, so a timer
// left over from a test whose selector never came up does nothing later.
std::function<void()> accion_selector;
// The 50 ms follow-up timer captures this value and compares it when it fires; a mismatch means
// its test is over.
int generacion = 0; // changes when a test ends
} // namespace

void Entorno_Idiomas::SetUp()
{
    // Process id plus counter: with pid 4321 and the third test, the folder is
    // <TempDir>zent4_idiomas_4321_3, so parallel processes and successive tests do not share a
    // folder.
    carpeta = ::testing::TempDir() + "zent4_idiomas_" + std::to_string(::getpid()) + "_" +
              std::to_string(++contador);
    // Removes anything left under the same name by an earlier run before creating the folder
    // afresh.
    std::filesystem::remove_all(carpeta);
    std::filesystem::create_directories(carpeta);
    ui::set_program_dir(carpeta.c_str());
    ::setenv("ZENT4_SETTINGS_FILE", (carpeta + "/settings.ini").c_str(), 1);
    // The handler captures this fixture, so TearDown must clear it before the fixture is
    // destroyed.
    ui::set_popup_handler([this](const std::string &title, const std::string &message) {
        popups.push_back({title, message});
    });
    etiqueta = nullptr;
}

void Entorno_Idiomas::TearDown()
{
    accion_selector = nullptr;
    ++generacion;
    ui::set_popup_handler(nullptr);
    ui::set_program_dir(nullptr);
    ::unsetenv("ZENT4_SETTINGS_FILE");
    etiqueta = nullptr;
    std::filesystem::remove_all(carpeta);
}

void Entorno_Idiomas::Escribir_Idiomas(const std::string &contenido)
{
    // Binary mode writes the bytes as given, with no line-end translation, so tests can write
    // CR-only ends or Windows-1252 bytes.
    std::ofstream out(Ruta_Idiomas(), std::ios::binary);
    out << contenido;
}

bool Entorno_Idiomas::Idioma_Guardado(std::string *valor) const
{
    // Cleared first, so a caller that reuses a string does not see an earlier value alongside a
    // false result.
    valor->clear();
    return platform::settings_read(Clave_Idioma(), VALOR_IDIOMA, valor);
}

void Entorno_Idiomas::Guardar_Idioma(const std::string &valor) const
{
    // An ASSERT inside a void helper returns only from this helper; the calling test goes on after
    // a failed write.
    ASSERT_TRUE(platform::settings_write(Clave_Idioma(), VALOR_IDIOMA, valor));
}

std::string Seccion(const std::string &nombre, int items, const std::string &prefijo)
{
    std::string texto = "[" + nombre + "]\n";
    for (int n = 0; n < items; ++n) {
        char tag[16];
        // Zero-padded four-digit tags: three items with prefix "uno" give "0000 = uno 0", "0001 =
        // uno 1" and "0002 = uno 2".
        std::snprintf(tag, sizeof tag, "%04d", n);
        texto += std::string(tag) + " = " + prefijo + " " + std::to_string(n) + "\n";
    }
    return texto;
}

void Preparar_Selector(Selector_Visto *visto, int elegir)
{
    // Captures the pointer, so visto must outlive the moment the selector runs.
    accion_selector = [visto, elegir] {
        if (Panel_Idioma <= 0)
            return; // the selector never came up: the test sees mostrado == false
        visto->mostrado = true;
        visto->titulo = ui::panel_title(Panel_Idioma);
        int n = ui::list_count(Panel_Idioma, Lista_Idiomas);
        for (int i = 0; i < n; ++i) {
            visto->nombres.push_back(ui::list_item_text(Panel_Idioma, Lista_Idiomas, i));
            visto->valores.push_back(ui::list_item_value(Panel_Idioma, Lista_Idiomas, i));
        }
        // Negative: presses Quit without choosing anything.
        if (elegir < 0) {
            ui::user_commit(Panel_Idioma, Boton_Salir_Idioma);
            return;
        }
        if (elegir == 0) {
            ui::user_commit(Panel_Idioma, Boton_Aceptar_Idioma);
            // After OK without a choice, waits 50 ms and checks whether the panel is still up; the
            // captured generation makes the check do nothing once the test has ended.
            QTimer::singleShot(50, [visto, g = generacion] {
                if (g != generacion)
                    return;
                visto->sigue_tras_ok = Panel_Idioma > 0 && ui::panel_exists(Panel_Idioma);
                if (visto->sigue_tras_ok)
                    ui::user_commit(Panel_Idioma, Boton_Salir_Idioma);
            });
            return;
        }
        // Sets the list to the value elegir, then presses OK.
        ui::set_int(Panel_Idioma, Lista_Idiomas, elegir);
        ui::user_commit(Panel_Idioma, Boton_Aceptar_Idioma);
    };
    // Delay 0 fires on the next turn of the event loop, which is the selector's own loop; if no
    // selector comes up, TearDown clears the action and a stale timer finds nothing to run.
    QTimer::singleShot(0, [] {
        if (accion_selector) {
            // Moved out and cleared before it runs, so any other queued timer finds nothing and
            // the action runs only once.
            auto accion = std::move(accion_selector);
            accion_selector = nullptr;
            accion();
        }
    });
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0); // no screen needed, also when listing tests
    // The UI layer must be running before any test posts a timer; if it fails to start, the
    // program ends with 1 without running tests.
    if (ui::init(argc, argv) < 0)
        return 1;
    return RUN_ALL_TESTS();
}
