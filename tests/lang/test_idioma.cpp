// The choice of language: the stored value, the selector, the font check and the
// switch from the menu bar.
#include "lang/idioma.h"

#include "lang/mensajes.h"
#include "platform/settings.h"
#include "tests/lang/entorno.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The five run-time font settings; the dialog-font test writes each and expects each to be
// emptied.
const char *const Fuentes[] = {"MessageBoxFontName", "AppFontName", "DialogFontName", "MenuFontName",
                               "EditorFontName"};

class Eleccion_Idioma : public Entorno_Idiomas {
protected:
    // Three languages, each with every entry.
    void Tres_Idiomas()
    {
        // Every section holds every entry with texts "<prefix> <n>", so the first entry of a table
        // names the language used: "uno 0", "dos 0" or "tres 0".
        Escribir_Idiomas(Seccion("Uno", NUM_MENSAJES, "uno") + Seccion("Dos", NUM_MENSAJES, "dos") +
                         Seccion("Tres", NUM_MENSAJES, "tres"));
    }
};

// One row of the stored-value table: what is stored before the start, whether the selector must
// come up, and whose texts the table must hold.
struct Caso_Guardado {
    const char *guardado; // nullptr: no value stored
    bool selector;        // the selector is shown (the test then chooses language 3)
    const char *usado;    // prefix of the texts of the table built
};

TEST_F(Eleccion_Idioma, StoredValueIsUsedOnlyWhenItNamesASection)
{
    // Only a value whose leading digits give 1 to 3 selects a section without asking; every other
    // value shows the selector, where language 3 is chosen and stored as "3". For example "2abc"
    // reads as 2, gives "dos 0" and stays stored as "2abc", while "4294967298" does not wrap round
    // to 2.
    const std::vector<Caso_Guardado> casos = {
        {nullptr, true, "tres"},      {"0", true, "tres"}, {"abc", true, "tres"},
        {"-2", true, "tres"},         {"4", true, "tres"}, {"99999999999999999999", true, "tres"},
        {"4294967298", true, "tres"}, // 2^32 + 2: too large, not section 2
        {"", true, "tres"},           {"2", false, "dos"}, {"1", false, "uno"},
        {"2abc", false, "dos"}, // its leading digits count
    };
    Tres_Idiomas();
    // The cases share one fixture, so each first stores or removes the value; otherwise it would
    // inherit the "3" stored by the case before.
    for (const auto &caso : casos) {
        std::string que = caso.guardado ? std::string("stored \"") + caso.guardado + "\"" : "nothing stored";
        if (caso.guardado)
            Guardar_Idioma(caso.guardado);
        else
            platform::settings_remove(Clave_Idioma(), VALOR_IDIOMA);
        Selector_Visto visto;
        // With no action prepared, visto.mostrado stays false, which is what the cases without a
        // selector expect.
        if (caso.selector)
            Preparar_Selector(&visto, 3);
        char **tabla = Quor_AsignarIdiomaNUEVO();
        ASSERT_NE(tabla, nullptr) << que;
        EXPECT_EQ(std::string(tabla[0]), std::string(caso.usado) + " 0") << que;
        EXPECT_EQ(visto.mostrado, caso.selector) << que;
        std::string valor;
        ASSERT_TRUE(Idioma_Guardado(&valor)) << que;
        // After a choice, the chosen number replaces whatever was stored; without one, the stored
        // text is kept as written.
        EXPECT_EQ(valor, caso.selector ? "3" : caso.guardado) << que;
    }
    EXPECT_TRUE(popups.empty());
}

// Quit makes the start return null, stores nothing and leaves Panel_Idioma at 0; the list shows
// the section names in file order with their 1-based numbers as values.
TEST_F(Eleccion_Idioma, SelectorListsTheSectionsAndQuitEndsTheStart)
{
    Tres_Idiomas();
    Selector_Visto visto;
    Preparar_Selector(&visto, -1);
    EXPECT_EQ(Quor_AsignarIdiomaNUEVO(), nullptr);
    ASSERT_TRUE(visto.mostrado);
    EXPECT_EQ(visto.titulo, "Idioma / Language");
    EXPECT_EQ(visto.nombres, (std::vector<std::string>{"Uno", "Dos", "Tres"}));
    EXPECT_EQ(visto.valores, (std::vector<int>{1, 2, 3}));
    std::string valor;
    EXPECT_FALSE(Idioma_Guardado(&valor));
    EXPECT_EQ(Panel_Idioma, 0);
    EXPECT_TRUE(popups.empty());
}

TEST_F(Eleccion_Idioma, AFileWithoutLanguagesIsReportedWithItsPlaceInsteadOfAnEmptySelector)
{
    struct Caso {
        std::string contenido, motivo;
    } casos[] = {
        {"", "The language file is empty : "},
        {"; no languages here\n", "The language file holds no language"},
        {std::string("\x00\x01\xff[\x80\n\x89PNG\r\n\x1a", 13), "The language file holds no language"},
        {"[Solo]\nnombre = valor\n", "The language file holds no language"},
    };
    Selector_Visto visto;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.motivo);
        Escribir_Idiomas(c.contenido);
        // popups and visto carry over between cases, so both are reset for each one.
        popups.clear();
        visto = {};
        Preparar_Selector(&visto, -1);
        EXPECT_EQ(Quor_AsignarIdiomaNUEVO(), nullptr);
        EXPECT_FALSE(visto.mostrado);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, "Error");
        // rfind at position 0 checks that the message starts with the reason.
        EXPECT_EQ(popups[0].message.rfind(c.motivo, 0), 0u) << popups[0].message;
        EXPECT_TRUE(popups[0].message.ends_with(" : " + Ruta_Idiomas())) << popups[0].message;
        std::string valor;
        EXPECT_FALSE(Idioma_Guardado(&valor));
    }
}

TEST_F(Eleccion_Idioma, MoreThanTwentySectionsAreAllListedAndChoosable)
{
    std::string fichero;
    // Section 21 gets a 150-character name to test how long names are cut in both listings.
    const std::string largo(150, 'L');
    for (int i = 1; i <= 25; ++i)
        fichero += Seccion(i == 21 ? largo : "Idioma " + std::to_string(i), NUM_MENSAJES,
                           "texto" + std::to_string(i));
    Escribir_Idiomas(fichero);

    // The names buffer holds twenty names of 99 characters: nothing is written past it
    // (the sanitizer run checks) and long names are cut.
    std::vector<char> nombres(MAX_IDIOMAS_LISTA * LONGITUD_NOMBRE_IDIOMA, '\x7f');
    // Names go into fixed slots of LONGITUD_NOMBRE_IDIOMA bytes, so the 20th name starts at 19 *
    // LONGITUD_NOMBRE_IDIOMA; the 0x7f fill makes a slot the call did not write stand out.
    Quor_ObtenerIdiomas(nombres.data());
    EXPECT_STREQ(&nombres[0], "Idioma 1");
    EXPECT_STREQ(&nombres[19 * LONGITUD_NOMBRE_IDIOMA], "Idioma 20");

    Selector_Visto visto;
    Preparar_Selector(&visto, 25);
    int eleccion = 0;
    // Returns the chosen section number and also writes it through the pointer.
    EXPECT_EQ(Quor_SeleccionarIdioma(&eleccion), 25);
    EXPECT_EQ(eleccion, 25);
    ASSERT_EQ(visto.nombres.size(), 25u);
    EXPECT_EQ(visto.nombres[0], "Idioma 1");
    // Name 21, at index 20, comes up in the selector cut to 99 characters.
    EXPECT_EQ(visto.nombres[20], std::string(99, 'L'));
    EXPECT_EQ(visto.nombres[24], "Idioma 25");
    EXPECT_EQ(visto.valores[24], 25);

    // Section 25 lies past the twenty-name buffer yet still works as a stored value.
    Guardar_Idioma("25");
    char **tabla = Quor_AsignarIdiomaNUEVO();
    ASSERT_NE(tabla, nullptr);
    EXPECT_STREQ(tabla[0], "texto25 0");
}

TEST_F(Eleccion_Idioma, ADialogFontStopsTheStartAndIsCleared)
{
    Tres_Idiomas();
    Guardar_Idioma("2");
    // Sets all five fonts, so the start meets non-empty font settings.
    for (const char *fuente : Fuentes)
        ASSERT_TRUE(platform::settings_write(platform::kRunTimeFontKey, fuente, "Arial"));

    // The start refuses, asks for a restart and empties every font setting, so the next start
    // below goes on with the stored "2".
    EXPECT_EQ(Quor_AsignarIdiomaNUEVO(), nullptr);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Restart");
    EXPECT_EQ(popups[0].message, "You must restart your software\nto apply language configuration");
    for (const char *fuente : Fuentes) {
        std::string valor = "?";
        ASSERT_TRUE(platform::settings_read(platform::kRunTimeFontKey, fuente, &valor)) << fuente;
        EXPECT_EQ(valor, "") << fuente;
    }
    // The next start goes on.
    popups.clear();
    char **tabla = Quor_AsignarIdiomaNUEVO();
    ASSERT_NE(tabla, nullptr);
    EXPECT_STREQ(tabla[0], "dos 0");
    EXPECT_TRUE(popups.empty());

    // A switch meets the same check and changes nothing else.
    etiqueta = tabla;
    // Only the dialog font is set this time, and it alone stops the switch.
    ASSERT_TRUE(platform::settings_write(platform::kRunTimeFontKey, "DialogFontName", "Tahoma"));
    Cambiar_Idioma(3);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Restart");
    EXPECT_EQ(etiqueta, tabla);
    std::string valor;
    ASSERT_TRUE(Idioma_Guardado(&valor));
    // The stored language stays "2", although the switch asked for 3.
    EXPECT_EQ(valor, "2");
}

TEST_F(Eleccion_Idioma, MissingLanguageFileIsReported)
{
    Guardar_Idioma("1");
    // The hourglass is set first, so the check below shows the failed start puts the normal cursor
    // back.
    ui::set_mouse_cursor(ui::CURSOR_HOURGLASS);
    EXPECT_EQ(Quor_AsignarIdiomaNUEVO(), nullptr);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_EQ(popups[0].message, "File not found : " + Ruta_Idiomas());
    EXPECT_EQ(ui::mouse_cursor(), ui::CURSOR_NORMAL);

    popups.clear();
    // A switch without the file fails the same way and keeps the stored value.
    Cambiar_Idioma(2);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, "File not found : " + Ruta_Idiomas());
    std::string valor;
    ASSERT_TRUE(Idioma_Guardado(&valor));
    EXPECT_EQ(valor, "1");
}

// Switching to 2 builds a new table from section 2 and points etiqueta and Mensaje at it, stores
// "2", and warns with entry 421 of the new table followed by the fixed Spanish restart notice; the
// old table stays readable.
TEST_F(Eleccion_Idioma, SwitchReplacesTheTableAndKeepsTheOldOneReadable)
{
    Tres_Idiomas();
    Guardar_Idioma("1");
    char **antigua = Quor_AsignarIdiomaNUEVO();
    ASSERT_NE(antigua, nullptr);
    etiqueta = antigua;

    Cambiar_Idioma(2);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Advertencia!!!");
    // Said in the new language, over the system's Spanish notice.
    EXPECT_EQ(popups[0].message, "dos 421\n\nReiniciar el programa para aplicar los cambios");
    ASSERT_NE(etiqueta, antigua);
    EXPECT_STREQ(Mensaje(0), "dos 0");
    EXPECT_STREQ(antigua[0], "uno 0"); // texts already on screen may still point here
    std::string valor;
    ASSERT_TRUE(Idioma_Guardado(&valor));
    EXPECT_EQ(valor, "2");
}

TEST_F(Eleccion_Idioma, SwitchToAMissingSectionKeepsTheTableAndTheNextStartAsks)
{
    Tres_Idiomas();
    Guardar_Idioma("1");
    etiqueta = Quor_AsignarIdiomaNUEVO();
    char **antes = etiqueta;
    ASSERT_NE(antes, nullptr);

    // Only three sections exist. The value is stored before the lookup fails, so the next start
    // finds "4", takes it as naming no section and shows the selector.
    Cambiar_Idioma(4);
    std::string valor;
    ASSERT_TRUE(Idioma_Guardado(&valor));
    EXPECT_EQ(valor, "4"); // stored before the section is looked up
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_EQ(popups[0].message, "Language section not found at : " + Ruta_Idiomas());
    EXPECT_EQ(etiqueta, antes);
    EXPECT_STREQ(Mensaje(0), "uno 0");

    Selector_Visto visto;
    Preparar_Selector(&visto, 2);
    char **tabla = Quor_AsignarIdiomaNUEVO();
    EXPECT_TRUE(visto.mostrado);
    ASSERT_NE(tabla, nullptr);
    EXPECT_STREQ(tabla[0], "dos 0");
}

// An allocator that always fails; installed through Reservar_Memoria_Textos, it makes building a
// table run out of memory.
void *Sin_Memoria(std::size_t)
{
    return nullptr;
}

TEST_F(Eleccion_Idioma, SwitchThatRunsOutOfMemoryKeepsTheOldTable)
{
    Tres_Idiomas();
    Guardar_Idioma("1");
    etiqueta = Quor_AsignarIdiomaNUEVO();
    char **antes = etiqueta;
    ASSERT_NE(antes, nullptr);

    Reservar_Memoria_Textos = Sin_Memoria;
    Cambiar_Idioma(3);
    // Restored right after the call and before any assertion can end the test, so later tests
    // allocate normally.
    Reservar_Memoria_Textos = std::malloc;
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_EQ(popups[0].message, "Not enough memory");
    EXPECT_EQ(etiqueta, antes);
    // Every entry of the kept table still reads as language 1.
    for (int n = 0; n < NUM_MENSAJES; ++n)
        ASSERT_EQ(std::string(Mensaje(n)), "uno " + std::to_string(n));
}

TEST_F(Eleccion_Idioma, MenuItemsSwitchToTheirLanguages)
{
    std::string fichero;
    for (const char *nombre : {"Es", "En", "De", "Pt", "It"})
        fichero += Seccion(nombre, NUM_MENSAJES, nombre);
    Escribir_Idiomas(fichero);
    // Registers the language callbacks by name; find_menu_callback and find_callback look them up.
    Registrar_Callbacks_Idioma();
    // The menu items map in order to sections 1 to 5, ESP to ITA, which matches the section order
    // written above.
    const std::vector<std::pair<const char *, std::string>> items = {{"ZENT4_Cambia_Idioma_ESP", "Es"},
                                                                     {"ZENT4_Cambia_Idioma_ENG", "En"},
                                                                     {"ZENT4_Cambia_Idioma_ALE", "De"},
                                                                     {"ZENT4_Cambia_Idioma_POR", "Pt"},
                                                                     {"ZENT4_Cambia_Idioma_ITA", "It"}};
    int numero = 0;
    for (const auto &[nombre, idioma] : items) {
        ++numero;
        ui::MenuCallback callback = ui::find_menu_callback(nombre);
        ASSERT_NE(callback, nullptr) << nombre;
        // Called with zeros and null; the only visible effects are the texts from Mensaje and the
        // stored value.
        callback(0, 0, nullptr, 0);
        EXPECT_EQ(std::string(Mensaje(0)), idioma + " 0") << nombre;
        std::string valor;
        ASSERT_TRUE(Idioma_Guardado(&valor));
        EXPECT_EQ(valor, std::to_string(numero)) << nombre;
    }
    // Registration also provides the selector's OK and quit callbacks.
    EXPECT_NE(ui::find_callback("AceptarIdioma"), nullptr);
    EXPECT_NE(ui::find_callback("Salir_de_Instalacion"), nullptr);
}

} // namespace

// The first start: the selector comes up on the system's language when the file has it.
TEST_F(Eleccion_Idioma, TheSelectorStartsOnTheSystemsLanguageWhenItIsOneOfTheFive)
{
    // The five sections use the shipped file's names, written in Windows-1252.
    Escribir_Idiomas(Seccion("Espa\xf1ol", NUM_MENSAJES, "es") + Seccion("English", NUM_MENSAJES, "en") +
                     Seccion("Deutsch", NUM_MENSAJES, "de") + Seccion("Portugu\xeas", NUM_MENSAJES, "pt") +
                     Seccion("Italiano", NUM_MENSAJES, "it"));
    const char *antes = std::getenv("LC_ALL");
    // Copied, because the pointer from getenv may not survive the setenv calls below; LC_ALL is
    // restored at the end for later tests.
    std::string guardado = antes ? antes : "";
    struct Caso {
        const char *entorno, *primera;
    } const casos[] = {
        {"de_DE.UTF-8", "de 0"}, {"pt_BR.UTF-8", "pt 0"}, {"it_IT", "it 0"},
        {"fr_FR.UTF-8", "es 0"}, {"C", "es 0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entorno);
        // Removing the stored value makes every case a first start, which shows the selector.
        platform::settings_remove(Clave_Idioma(), VALOR_IDIOMA);
        ::setenv("LC_ALL", c.entorno, 1);
        Selector_Visto visto;
        Preparar_Selector(&visto, 0); // OK without choosing
        char **tabla = Quor_AsignarIdiomaNUEVO();
        EXPECT_TRUE(visto.mostrado);
        ASSERT_NE(tabla, nullptr);
        // OK was pressed without a choice, so the table is in the language the selector started
        // on.
        EXPECT_STREQ(tabla[0], c.primera);
    }
    if (antes)
        ::setenv("LC_ALL", guardado.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}
