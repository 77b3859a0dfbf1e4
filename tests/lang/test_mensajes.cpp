// The message table: reading a section, what a short or gapped section leaves, the
// placeholders, and running out of memory.
#include "lang/mensajes.h"

#include "tests/lang/entorno.h"

#include <cstdlib>
#include <string>

namespace {

// Adds nothing to Entorno_Idiomas; the tests use its file writer (Escribir_Idiomas, Seccion,
// Ruta_Idiomas), the recorded popups and the global table pointer etiqueta.
class Tabla_Mensajes : public Entorno_Idiomas {};

TEST_F(Tabla_Mensajes, FullSectionGivesEveryEntryItsText)
{
    // Sections are chosen by position in the file, counted from 1, so section 2 is "Dos" and every
    // entry must carry its text rather than "Uno"'s.
    Escribir_Idiomas(Seccion("Uno", NUM_MENSAJES, "uno") + Seccion("Dos", NUM_MENSAJES, "dos"));
    char **tabla = Leer_Textos_Idioma(Ruta_Idiomas().c_str(), 2);
    ASSERT_NE(tabla, nullptr);
    // A section with exactly NUM_MENSAJES numbered entries gives a table of exactly that length,
    // with nothing added.
    EXPECT_EQ(Longitud_Tabla(tabla), NUM_MENSAJES);
    for (int n = 0; n < NUM_MENSAJES; ++n)
        ASSERT_EQ(std::string(tabla[n]), "dos " + std::to_string(n)) << n;
    EXPECT_TRUE(popups.empty());
}

TEST_F(Tabla_Mensajes, OverlongTextsAreCutAndOthersKeptWhole)
{
    const std::string largo(100000, 'x');
    // Exactly at the limit: it must survive whole, while the same text plus one 'k' (entry 0002)
    // loses only that 'k'.
    const std::string justo(LONGITUD_MAXIMA_TEXTO, 'j');
    // 299 characters and an escape: 300 once the escape is translated.
    const std::string con_escape = std::string(LONGITUD_MAXIMA_TEXTO - 1, 'e') + "\\n";
    Escribir_Idiomas("[S]\n0000 = " + largo + "\n0001 = " + justo + "\n0002 = " + justo +
                     "k\n0003 = " + con_escape + "\n0004 = Salir\n");
    char **tabla = Leer_Textos_Idioma(Ruta_Idiomas().c_str(), 1);
    ASSERT_NE(tabla, nullptr);
    EXPECT_EQ(std::string(tabla[0]), largo.substr(0, LONGITUD_MAXIMA_TEXTO));
    EXPECT_EQ(std::string(tabla[1]), justo);
    EXPECT_EQ(std::string(tabla[2]), justo);
    // The limit is measured on the translated text, so the two source characters of the escape
    // count as one and nothing is cut.
    EXPECT_EQ(std::string(tabla[3]), std::string(LONGITUD_MAXIMA_TEXTO - 1, 'e') + "\n");
    EXPECT_EQ(std::string(tabla[4]), "Salir");
    EXPECT_TRUE(popups.empty());
}

// One file's content, the section to read from it, the expected table length and the entries to
// check; que labels every failure message.
struct Caso_Lectura {
    const char *que;
    std::string fichero;
    int seccion;
    int longitud;                                      // entries of the table
    std::vector<std::pair<int, std::string>> esperado; // entry -> text
};

TEST_F(Tabla_Mensajes, ShortGappedAndOddSectionsLeaveVisiblePlaceholders)
{
    // Placeholders are "#" plus the index in four digits. With the gap, 0006 is present but 0005
    // is missing, so reading stops and 5 and 6 both become placeholders. Unnumbered items add
    // entries beyond NUM_MENSAJES. Tags such as "1" or "001" do not match 0001.
    const std::vector<Caso_Lectura> casos = {
        {"a gap stops the reading",
         "[S]\n0000 = a\n0001 = b\n0002 = c\n0003 = d\n0004 = e\n0006 = g\n",
         1,
         NUM_MENSAJES,
         {{0, "a"}, {4, "e"}, {5, "#0005"}, {6, "#0006"}, {NUM_MENSAJES - 1, "#0899"}}},
        {"a short section",
         Seccion("S", 10, "t"),
         1,
         NUM_MENSAJES,
         {{9, "t 9"}, {10, "#0010"}, {NUM_MENSAJES - 1, "#0899"}}},
        {"extra items that are not numbered make the table longer",
         Seccion("S", NUM_MENSAJES, "t") + "title = x\nnote = y\n",
         1,
         NUM_MENSAJES + 2,
         {{0, "t 0"},
          {NUM_MENSAJES - 1, "t " + std::to_string(NUM_MENSAJES - 1)},
          {NUM_MENSAJES, "#0900"},
          {NUM_MENSAJES + 1, "#0901"}}},
        {"tags are matched as written",
         "[S]\n0000 = a\n1 = one\n001 = one again\n",
         1,
         NUM_MENSAJES,
         {{0, "a"}, {1, "#0001"}}},
        {"escapes are translated",
         "[S]\n0000 = one\\ntwo\n0001 = \\x41\\\\\n",
         1,
         NUM_MENSAJES,
         {{0, "one\ntwo"}, {1, "A\\"}}},
        {"sections count in file order",
         Seccion("Zulu", 2, "z") + Seccion("Alfa", 2, "a") + Seccion("Mike", 2, "m"),
         2,
         NUM_MENSAJES,
         {{0, "a 0"}, {1, "a 1"}, {2, "#0002"}}},
        {"an empty section", "[S]\n", 1, NUM_MENSAJES, {{0, "#0000"}, {NUM_MENSAJES - 1, "#0899"}}},
        {"CR line ends",
         "[Uno]\r0000 = u\r[Dos]\r0000 = d0\r0001 = d1\r",
         2,
         NUM_MENSAJES,
         {{0, "d0"}, {1, "d1"}, {2, "#0002"}}},
    };
    for (const auto &caso : casos) {
        Escribir_Idiomas(caso.fichero);
        char **tabla = Leer_Textos_Idioma(Ruta_Idiomas().c_str(), caso.seccion);
        ASSERT_NE(tabla, nullptr) << caso.que;
        EXPECT_EQ(Longitud_Tabla(tabla), caso.longitud) << caso.que;
        for (int n = 0; n < caso.longitud; ++n)
            ASSERT_NE(tabla[n], nullptr) << caso.que << ", entry " << n;
        for (const auto &[n, texto] : caso.esperado)
            EXPECT_EQ(std::string(tabla[n]), texto) << caso.que << ", entry " << n;
        // Pointing etiqueta at the table checks that Mensaje returns the same text as the table
        // for each expected entry.
        etiqueta = tabla;
        for (const auto &[n, texto] : caso.esperado)
            EXPECT_EQ(std::string(Mensaje(n)), texto) << caso.que << ", Mensaje(" << n << ")";
    }
    EXPECT_TRUE(popups.empty());
}

TEST_F(Tabla_Mensajes, MensajeNeverFailsWhateverItIsAsked)
{
    etiqueta = nullptr;
    EXPECT_STREQ(Mensaje(5), "#0005");
    // A negative index still gives a placeholder: -1 is padded to four characters, giving "-001".
    EXPECT_STREQ(Mensaje(-1), "#-001");
    Escribir_Idiomas(Seccion("S", 3, "t"));
    etiqueta = Leer_Textos_Idioma(Ruta_Idiomas().c_str(), 1);
    ASSERT_NE(etiqueta, nullptr);
    EXPECT_STREQ(Mensaje(2), "t 2");
    EXPECT_STREQ(Mensaje(3), "#0003");
    // The table holds 3 texts and placeholders up to NUM_MENSAJES, so index NUM_MENSAJES lies past
    // its end and still gets a placeholder.
    EXPECT_STREQ(Mensaje(NUM_MENSAJES), "#0900");
    // Large indexes are not truncated: 1 << 30 = 1073741824 appears in full.
    EXPECT_STREQ(Mensaje(1 << 30), "#1073741824");
    // The same placeholder text every time: callers may keep the pointer.
    EXPECT_EQ(Mensaje(NUM_MENSAJES), Mensaje(NUM_MENSAJES));
    // A table that was not read here is trusted for the entries the program uses only.
    static char texto[] = "mine";
    static char *propia[NUM_MENSAJES] = {};
    propia[7] = texto;
    etiqueta = propia;
    EXPECT_STREQ(Mensaje(7), "mine");
    EXPECT_STREQ(Mensaje(8), "#0008");
    EXPECT_STREQ(Mensaje(NUM_MENSAJES + 1), "#0901");
}

TEST_F(Tabla_Mensajes, MissingSectionOrFileShowsTheMessageAndBuildsNothing)
{
    Escribir_Idiomas(Seccion("Uno", 3, "t"));
    // The file has only section 1, so 0, 2 and -1 all miss it.
    for (int seccion : {0, 2, -1}) {
        popups.clear();
        // Setting the hourglass first shows that a failed read puts the cursor back to normal.
        ui::set_mouse_cursor(ui::CURSOR_HOURGLASS);
        EXPECT_EQ(Leer_Textos_Idioma(Ruta_Idiomas().c_str(), seccion), nullptr);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, "Error");
        EXPECT_EQ(popups[0].message, "Language section not found at : " + Ruta_Idiomas());
        EXPECT_EQ(ui::mouse_cursor(), ui::CURSOR_NORMAL);
    }
    popups.clear();
    // A missing file reports the same message as a missing section.
    std::string ausente = carpeta + "/missing.ini";
    EXPECT_EQ(Leer_Textos_Idioma(ausente.c_str(), 1), nullptr);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, "Language section not found at : " + ausente);
}

// Fails the allocation number `fallo` (from 0) and every one after it.
int asignaciones = 0;
int fallo = 0;
// Counts every call. Calls numbered below fallo get malloc; later calls get null. For example,
// with fallo = 2, calls 0 and 1 succeed and call 2 onward fails.
void *Asignar_Con_Fallo(std::size_t bytes)
{
    return asignaciones++ >= fallo ? nullptr : std::malloc(bytes);
}

TEST_F(Tabla_Mensajes, RunningOutOfMemoryAnywhereBuildsNoTable)
{
    // Three items read, the rest placeholders: every kind of allocation is met.
    Escribir_Idiomas(Seccion("S", 3, "t"));
    // Each pass fails from a different allocation onward. Every pass must still end with a null
    // table and a single "Not enough memory" popup.
    for (fallo = 0; fallo < 10; ++fallo) {
        asignaciones = 0;
        popups.clear();
        Reservar_Memoria_Textos = Asignar_Con_Fallo;
        char **tabla = Leer_Textos_Idioma(Ruta_Idiomas().c_str(), 1);
        // The hook goes back to malloc before any assertion, so a failing ASSERT cannot leave it
        // installed for later tests.
        Reservar_Memoria_Textos = std::malloc;
        EXPECT_EQ(tabla, nullptr) << "allocation " << fallo;
        ASSERT_EQ(popups.size(), 1u) << "allocation " << fallo;
        EXPECT_EQ(popups[0].title, "Error");
        EXPECT_EQ(popups[0].message, "Not enough memory");
    }
}

} // namespace
