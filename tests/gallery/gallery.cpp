// zent4-gallery OUTDIR [--language N] [--screen WxH] [--panels NAME,NAME...]
//
// Starts the program offscreen against the simulated meter, opens every panel built so
// far the way a user does, and saves a PNG of each into OUTDIR ("01-main.png", ...).
// Ends with 0 when every panel opened and was saved, 1 otherwise. Pop-ups are recorded
// on stderr, not shown. Each new panel adds a step to `vistas` below.
//
// The panels open on a screen of 1920x1200, where each shows whole. --screen gives
// another (a laptop's 1366x768): a panel larger than it opens at its size with scroll
// bars, as a user sees it, and the pictures are named after the screen
// ("17-equipment-1366x768.png"). --panels takes the pictures of those panels only.
#include "app/caminos.h"
#include "app/informe.h"
#include "app/principal.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "meter/simulator.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/wait.h"
#include "lang/idioma.h"
#include "ZENT4_uir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// One picture: `abrir` brings the panel up and returns its handle, `cerrar` leaves it.
struct Vista {
    const char *nombre;
    std::function<int()> abrir;
    std::function<void(int)> cerrar;
};

void esperar(double segundos)
{
    platform::delay(segundos);
}

std::vector<Vista> vistas(uint16_t puerto_medidor, const std::string &salida)
{
    return {
        {"main", [] { return panel_principal; }, nullptr},
        {"main-connected",
         [puerto_medidor] {
             ui::set_int(panel_principal, MAIN_PUERTO, 99);
             ui::set_text(panel_principal, MAIN_IP, "127.0.0.1");
             ui::set_int(panel_principal, MAIN_PUERTO_TCP, puerto_medidor);
             ui::user_commit(panel_principal, MAIN_CONECTAR);
             esperar(0.3);
             return panel_principal;
         },
         nullptr},
        {"about",
         [] {
             ui::user_menu(panel_principal, MAIN_AYUDA);
             return panel_acerca_de;
         },
         [](int p) { ui::user_close(p); }},
        // The commissioning report's dialog after it wrote its report, and the report's
        // first two pages as pdftoppm renders them.
        {"report",
         [salida] {
             ui::user_menu(panel_principal, MAIN_INFORME);
             if (panel_informe <= 0)
                 return -1;
             ui::set_text(panel_informe, INFORME_SITIO, "Planta Norte, cuadro general");
             ui::set_text(panel_informe, INFORME_INSTALADOR, "J. P\xe9rez");
             ui::set_text(panel_informe, INFORME_NOTAS, "Puesta en marcha tras el cambio de trafos");
             std::string pdf = salida + "/report.pdf";
             ui::set_file_dialog_handler(
                 [pdf](bool, const std::string &, const std::string &) { return pdf; });
             Opciones_Informe_Panel.segundos_promedio = 3;
             Escribir_Informe_Panel(panel_informe);
             ui::set_file_dialog_handler(nullptr);
             for (int pagina : {1, 2}) {
                 std::string orden = "pdftoppm -png -r 80 -singlefile -f " + std::to_string(pagina) + " -l " +
                                     std::to_string(pagina) + " '" + pdf + "' '" + salida + "/report-page-" +
                                     std::to_string(pagina) + "'";
                 if (std::system(orden.c_str()) != 0)
                     std::fprintf(stderr, "gallery: pdftoppm did not render page %d\n", pagina);
             }
             return panel_informe;
         },
         [](int) { ui::user_commit(panel_informe, INFORME_SALIR); }},
        // Then every function panel, the way a user reaches it (app/caminos.cpp): a new
        // panel's picture is its line in that table.
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zent4-gallery OUTDIR [--language N]\n");
        return 2;
    }
    std::string salida = argv[1];
    int idioma = 2;
    std::string pantalla, solo;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--language")
            idioma = std::atoi(argv[i + 1]);
        else if (std::string(argv[i]) == "--screen")
            pantalla = argv[i + 1];
        else if (std::string(argv[i]) == "--panels")
            solo = "," + std::string(argv[i + 1]) + ",";
    }
    int ancho = 1920, alto = 1200;
    if (!pantalla.empty() && std::sscanf(pantalla.c_str(), "%dx%d", &ancho, &alto) != 2) {
        std::fprintf(stderr, "gallery: --screen takes WIDTHxHEIGHT, e.g. 1366x768\n");
        return 2;
    }
    std::filesystem::create_directories(salida);
    // The offscreen platform's screen, from a configuration file of its own.
    const char *plataforma = std::getenv("QT_QPA_PLATFORM");
    if (!plataforma || std::string(plataforma) == "offscreen") {
        std::string config = salida + "/.gallery-screen.json";
        std::FILE *f = std::fopen(config.c_str(), "w");
        if (f) {
            std::fprintf(f,
                         "{\"screens\": [{\"name\": \"gallery\", \"x\": 0, \"y\": 0, \"width\": %d, "
                         "\"height\": %d, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                         ancho, alto);
            std::fclose(f);
            ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        }
    }
    ::setenv("ZENT4_POPUPS", "record", 1);
    std::string ajustes = salida + "/.gallery-settings.ini";
    ::setenv("ZENT4_SETTINGS_FILE", ajustes.c_str(), 1);
    if (ui::init(argc, argv) < 0)
        return 1;
    platform::settings_write(Clave_Idioma(), VALOR_IDIOMA, std::to_string(idioma));

    // A meter with every function, so no panel is dimmed away from the gallery.
    meter::Options opciones;
    opciones.name = "ZENT4-EXT";
    opciones.type = '3'; // the field layout of the event log, with its event-fields panel
    meter::Simulator medidor(opciones);
    uint16_t puerto = medidor.listen_tcp(0, true); // RTU frames on any port but 502
    medidor.start();

    if (Arranque_Programa(argc, argv) < 0) {
        std::fprintf(stderr, "gallery: the program did not start\n");
        return 1;
    }
    int fallos = 0;
    int n = 0;
    std::vector<Vista> todas = vistas(puerto, salida);
    for (const Camino_Panel &c : Caminos_Paneles()) {
        const Camino_Panel *camino = &c;
        todas.push_back({c.nombre,
                         [camino] {
                             std::string motivo;
                             if (Recorrer_Camino(*camino, 0.2, &motivo) < 0) {
                                 std::fprintf(stderr, "gallery: %s: %s\n", camino->nombre, motivo.c_str());
                                 return -1;
                             }
                             // Polling panels show live values after a tick or two.
                             esperar(2.2);
                             return *camino->pasos.back().abre;
                         },
                         [camino](int) { Volver_Camino(*camino, 0.2); }});
    }
    std::string sufijo = pantalla.empty() ? "" : "-" + pantalla;
    for (const Vista &v : todas) {
        ++n;
        // The link comes up with the connected main panel, pictured or not.
        bool retratar = solo.empty() || solo.find("," + std::string(v.nombre) + ",") != std::string::npos;
        if (!retratar && std::string(v.nombre) != "main-connected")
            continue;
        int panel = v.abrir();
        if (!retratar)
            continue;
        esperar(0.2);
        char nombre[256];
        std::snprintf(nombre, sizeof nombre, "%s/%02d-%s%s.png", salida.c_str(), n, v.nombre, sufijo.c_str());
        if (panel <= 0 || ui::save_panel_image(panel, nombre) < 0) {
            std::fprintf(stderr, "gallery: %s did not open\n", v.nombre);
            ++fallos;
            continue;
        }
        std::printf("%s\n", nombre);
        if (v.cerrar)
            v.cerrar(panel);
        ui::process_draw_events();
    }
    Cierre_Programa();
    std::filesystem::remove(ajustes);
    std::filesystem::remove(salida + "/.gallery-screen.json");
    return fallos == 0 ? 0 : 1;
}
