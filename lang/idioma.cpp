#include "lang/idioma.h"

#include "lang/mensajes.h"
#include "platform/ini.h"
#include "platform/settings.h"
#include "platform/ui.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int Panel_Idioma = 0;
int Lista_Idiomas = 0;
int Boton_Aceptar_Idioma = 0;
int Boton_Salir_Idioma = 0;

namespace {

// The notice after a switch, and the entries that say it (and Yes, No) in the new language.
constexpr const char *AVISO_REINICIAR = "Reiniciar el programa para aplicar los cambios";
constexpr int ENTRADA_SI = 405;
constexpr int ENTRADA_NO = 406;
constexpr int ENTRADA_REINICIAR = 421;

} // namespace

namespace {

// Font values of our run-time, in the order they are cleared.
const char *const Fuentes[] = {"MessageBoxFontName", "AppFontName", "DialogFontName", "MenuFontName",
                               "EditorFontName"};

// Section names of the language file, in file order (empty when it cannot be read).
std::vector<std::string> Nombres_Secciones()
{
    std::vector<std::string> nombres;
    platform::IniFile ini;
    if (!ini.read_file(Ruta_Fichero_Idiomas()))
        return nombres;
    for (int i = 1; i <= ini.section_count(); ++i)
        nombres.push_back(*ini.section_name(i));
    return nombres;
}

// The stored number, read as the program always read it: its leading decimal digits
// (with an optional sign); text that does not start with a number reads as 0, and a
// number too large for an int reads as the largest one.
bool Leer_Idioma_Guardado(int *numero)
{
    std::string texto;
    if (!platform::settings_read(Clave_Idioma(), VALOR_IDIOMA, &texto))
        return false;
    if (texto.size() > 299) // the value was read into a 300-byte buffer
        texto.resize(299);
    long valor = std::strtol(texto.c_str(), nullptr, 10);
    if (valor > INT_MAX)
        valor = INT_MAX;
    if (valor < INT_MIN)
        valor = INT_MIN;
    *numero = static_cast<int>(valor);
    return true;
}

void Guardar_Idioma(int numero)
{
    char texto[16];
    std::snprintf(texto, sizeof texto, "%i", numero);
    platform::settings_write(Clave_Idioma(), VALOR_IDIOMA, texto); // a failed write is not reported
}

bool Fichero_Existe(const std::string &ruta)
{
    std::error_code error;
    return std::filesystem::is_regular_file(ruta, error);
}

void Aviso_Fichero_No_Encontrado(const std::string &ruta)
{
    std::string texto = "File not found : " + ruta;
    ui::set_mouse_cursor(ui::CURSOR_NORMAL);
    ui::message_popup("Error", texto.c_str());
}

// What keeps the language file at `ruta` from giving a language, "" when nothing does: it
// cannot be read, it is empty, or no section of it holds texts (a garbage file). Said as
// a missing file is, naming the file.
std::string Defecto_Fichero_Idiomas(const std::string &ruta)
{
    platform::IniFile ini;
    if (!ini.read_file(ruta))
        return "Cannot read the language file : " + ruta;
    for (int i = 1; i <= ini.section_count(); ++i)
        if (ini.raw_value(*ini.section_name(i), "0000"))
            return "";
    std::error_code error;
    if (std::filesystem::file_size(ruta, error) == 0 && !error)
        return "The language file is empty : " + ruta;
    return "The language file holds no language (a [section] of texts numbered 0000, 0001, ...) : " + ruta;
}

// The selector's close box counts as Quit.
int Cerrar_Selector(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    if (event == ui::EVENT_CLOSE)
        Salir_de_Instalacion(panel, control, ui::EVENT_COMMIT, callbackData, eventData1, eventData2);
    return 0;
}

} // namespace

std::string Clave_Idioma()
{
    return std::string("SOFTWARE\\") + NOMBRE_PROGRAMA_IDIOMA + "\\Language";
}

std::string Ruta_Fichero_Idiomas()
{
    // Beside the program, else in the installed data folder; when neither holds it, the
    // path beside the program, which the missing-file message then names.
    return ui::find_program_file("language.ini");
}

bool Comprobar_Fuentes()
{
    std::string fuente;
    if (!platform::settings_read(platform::kRunTimeFontKey, "DialogFontName", &fuente) || fuente.empty())
        return true;
    for (const char *nombre : Fuentes)
        platform::settings_write(platform::kRunTimeFontKey, nombre, "");
    ui::message_popup("Restart", "You must restart your software\nto apply language configuration");
    return false;
}

int Quor_NumeroDeIdiomas(int *count)
{
    if (count)
        *count = static_cast<int>(Nombres_Secciones().size());
    return 0;
}

int Quor_ObtenerIdiomas(char *names)
{
    if (!names)
        return 0;
    std::vector<std::string> nombres = Nombres_Secciones();
    for (size_t i = 0; i < nombres.size() && i < static_cast<size_t>(MAX_IDIOMAS_LISTA); ++i) {
        char *hueco = names + i * LONGITUD_NOMBRE_IDIOMA;
        std::snprintf(hueco, LONGITUD_NOMBRE_IDIOMA, "%s", nombres[i].c_str());
    }
    return 0;
}

namespace {

// The section of the system's language when it is one of the five the program ships
// (the file's section names, Windows-1252), else the first. The language comes from the
// environment as POSIX systems give it (LC_ALL, LC_MESSAGES, LANG: "de_DE.UTF-8").
int Idioma_Del_Sistema(const std::vector<std::string> &nombres)
{
    std::string codigo;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *v = std::getenv(variable);
        if (v && *v) {
            codigo = v;
            break;
        }
    }
    if (codigo.size() < 2)
        return 1;
    codigo = codigo.substr(0, 2);
    static const struct {
        const char *codigo, *seccion;
    } conocidos[] = {{"es", "Espa\xf1ol"},
                     {"en", "English"},
                     {"de", "Deutsch"},
                     {"pt", "Portugu\xeas"},
                     {"it", "Italiano"}};
    for (const auto &c : conocidos)
        if (codigo == c.codigo)
            for (size_t i = 0; i < nombres.size(); ++i)
                if (nombres[i] == c.seccion)
                    return static_cast<int>(i + 1);
    return 1;
}

} // namespace

int Quor_SeleccionarIdioma(int *choice)
{
    // Every section is listed, in file order, each name cut to 99 characters; the list is
    // a drop-down, which fits the small panel whatever the number of languages.
    std::vector<std::string> nombres = Nombres_Secciones();

    Panel_Idioma = ui::new_panel(0, "Idioma / Language", -1, -1, 120, 220);
    if (Panel_Idioma < 0) {
        Panel_Idioma = 0;
        if (choice)
            *choice = -1;
        return -1;
    }
    Lista_Idiomas = ui::new_control(Panel_Idioma, ui::KIND_RING, "", 25, 35);
    ui::set_control_width(Panel_Idioma, Lista_Idiomas, 150);
    Boton_Aceptar_Idioma = ui::new_control(Panel_Idioma, ui::KIND_COMMAND_BUTTON, "OK", 80, 25);
    ui::set_control_width(Panel_Idioma, Boton_Aceptar_Idioma, 75);
    Boton_Salir_Idioma = ui::new_control(Panel_Idioma, ui::KIND_COMMAND_BUTTON, "Quit", 80, 120);
    ui::set_control_width(Panel_Idioma, Boton_Salir_Idioma, 75);
    ui::set_control_callback(Panel_Idioma, Boton_Aceptar_Idioma, AceptarIdioma, nullptr);
    ui::set_default_button(Panel_Idioma, Boton_Aceptar_Idioma); // Enter chooses
    ui::set_control_callback(Panel_Idioma, Boton_Salir_Idioma, Salir_de_Instalacion, nullptr);
    ui::set_panel_callback(Panel_Idioma, Cerrar_Selector, nullptr);

    ui::display_panel(Panel_Idioma);
    for (size_t i = 0; i < nombres.size(); ++i) {
        std::string nombre = nombres[i].substr(0, LONGITUD_NOMBRE_IDIOMA - 1);
        ui::add_list_item(Panel_Idioma, Lista_Idiomas, nombre.c_str(), static_cast<int>(i + 1));
    }
    if (!nombres.empty())
        ui::set_int(Panel_Idioma, Lista_Idiomas, Idioma_Del_Sistema(nombres));

    ui::set_mouse_cursor(ui::CURSOR_NORMAL);
    ui::display_panel(Panel_Idioma);
    int elegido = ui::run_user_interface();

    if (Panel_Idioma > 0 && ui::panel_exists(Panel_Idioma))
        ui::discard_panel(Panel_Idioma);
    Panel_Idioma = 0;
    if (elegido < 1)
        elegido = -1;
    if (choice)
        *choice = elegido;
    return elegido;
}

int AceptarIdioma(int panel, int control, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    // With nothing to choose (a language file without sections) OK does nothing.
    if (ui::list_index(panel, Lista_Idiomas) < 0)
        return 0;
    int valor = 0;
    if (ui::get_int(panel, Lista_Idiomas, &valor) < 0 || valor < 1)
        return 0;
    (void)control;
    ui::discard_panel(panel);
    Panel_Idioma = 0;
    ui::quit_user_interface(valor);
    return 0;
}

int Salir_de_Instalacion(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        ui::quit_user_interface(-1);
    return 0;
}

char **Quor_AsignarIdiomaNUEVO()
{
    if (!Comprobar_Fuentes())
        return nullptr;
    std::string ruta = Ruta_Fichero_Idiomas();
    if (!Fichero_Existe(ruta)) {
        Aviso_Fichero_No_Encontrado(ruta);
        return nullptr;
    }
    std::string defecto = Defecto_Fichero_Idiomas(ruta);
    if (!defecto.empty()) {
        ui::set_mouse_cursor(ui::CURSOR_NORMAL);
        ui::message_popup("Error", defecto.c_str());
        return nullptr;
    }
    int secciones = 0;
    Quor_NumeroDeIdiomas(&secciones);
    int idioma = 0;
    bool leido = Leer_Idioma_Guardado(&idioma);
    if (!leido || idioma < 1 || idioma > secciones) {
        if (Quor_SeleccionarIdioma(&idioma) == -1)
            return nullptr;
        Guardar_Idioma(idioma);
    }
    return Leer_Textos_Idioma(ruta.c_str(), idioma);
}

void Cambiar_Idioma(int k)
{
    if (!Comprobar_Fuentes())
        return;
    std::string ruta = Ruta_Fichero_Idiomas();
    if (!Fichero_Existe(ruta)) {
        Aviso_Fichero_No_Encontrado(ruta);
        return;
    }
    Guardar_Idioma(k); // stored before the section is looked up
    char **tabla = Leer_Textos_Idioma(ruta.c_str(), k);
    if (!tabla)
        return; // the reader has said why; the table in use stays
    etiqueta = tabla;
    // Said in the language just chosen, over the system's own Spanish notice (unless the
    // two are the same). The answers of questions speak it from now on.
    ui::set_question_buttons(Mensaje(ENTRADA_SI), Mensaje(ENTRADA_NO));
    std::string aviso = Mensaje(ENTRADA_REINICIAR);
    if (aviso != AVISO_REINICIAR)
        aviso += std::string("\n\n") + AVISO_REINICIAR;
    ui::message_popup("Advertencia!!!", aviso.c_str());
}

void ZENT4_Cambia_Idioma_ESP(int, int, void *, int)
{
    Cambiar_Idioma(1);
}
void ZENT4_Cambia_Idioma_ENG(int, int, void *, int)
{
    Cambiar_Idioma(2);
}
void ZENT4_Cambia_Idioma_ALE(int, int, void *, int)
{
    Cambiar_Idioma(3);
}
void ZENT4_Cambia_Idioma_POR(int, int, void *, int)
{
    Cambiar_Idioma(4);
}
void ZENT4_Cambia_Idioma_ITA(int, int, void *, int)
{
    Cambiar_Idioma(5);
}

void Registrar_Callbacks_Idioma()
{
    ui::register_menu_callback("ZENT4_Cambia_Idioma_ESP", ZENT4_Cambia_Idioma_ESP);
    ui::register_menu_callback("ZENT4_Cambia_Idioma_ENG", ZENT4_Cambia_Idioma_ENG);
    ui::register_menu_callback("ZENT4_Cambia_Idioma_ALE", ZENT4_Cambia_Idioma_ALE);
    ui::register_menu_callback("ZENT4_Cambia_Idioma_POR", ZENT4_Cambia_Idioma_POR);
    ui::register_menu_callback("ZENT4_Cambia_Idioma_ITA", ZENT4_Cambia_Idioma_ITA);
    ui::register_callback("AceptarIdioma", AceptarIdioma);
    ui::register_callback("Salir_de_Instalacion", Salir_de_Instalacion);
}
