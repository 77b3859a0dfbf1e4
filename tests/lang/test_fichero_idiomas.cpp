// The language file the program ships: five complete sections whose texts fit the
// places they are shown in.
#include "lang/mensajes.h"
#include "platform/ini.h"
#include "tests/lang/entorno.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Where an entry is shown, and how much room it has there: most characters a line
// and most lines. resources/README.md gives the same table.
struct Lugar {
    const char *que;
    // Most bytes a line may hold; it is compared with std::string::size, so each Windows-1252 byte
    // counts as one character.
    size_t ancho;
    // Most lines, counted after splitting the text on newline characters.
    size_t lineas;
};
// The limits each place sets, in bytes per line and lines per text; Lugar_De maps every entry
// number to one of them.
const Lugar Titulo{"panel title", 40, 1};
const Lugar Boton{"button caption", 23, 1};
const Lugar Rotulo{"control caption or heading", 36, 1};
const Lugar Tabla{"table caption", 44, 1};
const Lugar Cabecera{"column header or cell", 20, 1};
const Lugar Fila{"row label", 24, 1};
const Lugar Item{"list item", 24, 1};
const Lugar Explicacion{"explanatory text", 52, 2};
const Lugar Titulo_Aviso{"pop-up caption", 32, 1};
const Lugar Aviso{"pop-up message", 64, 4};
const Lugar Estado{"status text or short caption", 64, 2};

// Scans tramos in order and takes the first range that holds n. Order matters: the last range, 214
// to 899, also covers single entries listed before it such as 280, 290 to 303, 379 and 421, which
// must match first. For example, entry 291 matches 291 to 293 and gets Aviso, four lines of 64,
// while entry 250 falls through to Estado.
const Lugar &Lugar_De(int n)
{
    struct Tramo {
        int desde, hasta;
        const Lugar *lugar;
    };
    static const Tramo tramos[] = {
        {0, 4, &Boton},
        {5, 11, &Rotulo},
        {12, 12, &Titulo},
        {13, 20, &Boton},
        {21, 21, &Titulo},
        {22, 25, &Rotulo},
        {26, 26, &Titulo},
        {27, 40, &Rotulo},
        {41, 41, &Titulo},
        {42, 46, &Rotulo},
        {47, 47, &Titulo},
        {48, 51, &Cabecera},
        {52, 54, &Fila},
        {55, 55, &Titulo},
        {56, 56, &Rotulo},
        {57, 57, &Tabla},
        {58, 58, &Titulo},
        {59, 62, &Rotulo},
        {63, 63, &Titulo},
        {64, 67, &Rotulo},
        {68, 68, &Boton},
        {69, 69, &Titulo},
        {70, 73, &Rotulo},
        {74, 74, &Titulo},
        {75, 76, &Boton},
        {77, 77, &Titulo},
        {78, 84, &Explicacion},
        {85, 85, &Boton},
        {86, 86, &Explicacion},
        {87, 87, &Boton},
        {88, 88, &Explicacion},
        {89, 89, &Boton},
        {90, 92, &Explicacion},
        {93, 93, &Boton},
        {94, 94, &Titulo},
        {95, 98, &Rotulo},
        {99, 99, &Titulo},
        {100, 105, &Rotulo},
        {106, 109, &Item},
        {110, 110, &Rotulo},
        {111, 111, &Titulo},
        {112, 117, &Cabecera},
        {118, 120, &Rotulo},
        {121, 121, &Titulo},
        {122, 138, &Rotulo},
        {139, 139, &Titulo},
        {140, 140, &Rotulo},
        {141, 143, &Item},
        {144, 146, &Rotulo},
        {147, 147, &Explicacion},
        {148, 149, &Rotulo},
        {150, 154, &Boton},
        {155, 155, &Titulo},
        {156, 156, &Rotulo},
        {157, 157, &Boton},
        {158, 158, &Tabla},
        {159, 165, &Cabecera},
        {166, 166, &Tabla},
        {167, 169, &Cabecera},
        {170, 170, &Titulo},
        {171, 171, &Tabla},
        {172, 173, &Cabecera},
        {174, 174, &Tabla},
        {175, 177, &Cabecera},
        {178, 178, &Titulo},
        {179, 179, &Tabla},
        {180, 181, &Cabecera},
        {182, 182, &Tabla},
        {183, 184, &Cabecera},
        {185, 186, &Fila},
        {187, 187, &Titulo},
        {188, 190, &Rotulo},
        {191, 191, &Titulo},
        {192, 194, &Rotulo},
        {195, 196, &Titulo_Aviso},
        {197, 198, &Aviso},
        {199, 199, &Titulo_Aviso},
        {200, 200, &Aviso},
        {201, 201, &Titulo_Aviso},
        {202, 203, &Aviso},
        {204, 204, &Titulo_Aviso},
        {205, 206, &Aviso},
        {207, 207, &Titulo_Aviso},
        {208, 212, &Aviso},
        {213, 213, &Titulo},
        {280, 280, &Titulo_Aviso},
        // The questions before erasing data on the meter, their buttons and their answers.
        {290, 290, &Titulo_Aviso},
        {291, 293, &Aviso},
        {294, 295, &Boton},
        {296, 296, &Estado},
        {297, 297, &Aviso},
        {298, 300, &Boton},
        {301, 302, &Estado},
        {303, 303, &Aviso},
        {379, 379, &Aviso},
        {421, 421, &Aviso},
        {214, 899, &Estado},
    };
    for (const auto &t : tramos)
        if (n >= t.desde && n <= t.hasta)
            return *t.lugar;
    // ADD_FAILURE rather than ASSERT, because a reference must still be returned; the caller keeps
    // checking the remaining entries against Titulo.
    ADD_FAILURE() << "entry " << n << " has no place";
    return Titulo;
}

// Splits on '\n' only: "a\n" gives one line, "" gives none and "a\n\nb" gives three. A '\r' stays
// inside its line and counts toward the width.
std::vector<std::string> Lineas(const std::string &texto)
{
    std::vector<std::string> lineas;
    std::stringstream in(texto);
    std::string linea;
    while (std::getline(in, linea, '\n'))
        lineas.push_back(linea);
    return lineas;
}

// Loads the shipped language file from the path compiled in as ZENT4_LANGUAGE_INI, after the base
// SetUp has isolated the folder and settings.
class Fichero_Entregado : public Entorno_Idiomas {
protected:
    void SetUp() override
    {
        Entorno_Idiomas::SetUp();
        // A failed read here is fatal in SetUp, so each test of this fixture stops before its body
        // runs.
        ASSERT_TRUE(ini.read_file(ZENT4_LANGUAGE_INI));
    }
    platform::IniFile ini;
};

TEST_F(Fichero_Entregado, HasTheFiveLanguagesInOrderEachComplete)
{
    // Names as their speakers write them, in Windows-1252.
    const std::vector<std::string> nombres = {"Espa\xf1ol", "English", "Deutsch", "Portugu\xeas", "Italiano"};
    // Section numbers are 1-based: section_name(1) is the first section in the file.
    ASSERT_EQ(ini.section_count(), 5);
    for (int s = 1; s <= 5; ++s) {
        const std::string &seccion = *ini.section_name(s);
        EXPECT_EQ(seccion, nombres[s - 1]);
        ASSERT_EQ(ini.item_count(seccion), NUM_MENSAJES) << seccion;
        for (int n = 0; n < NUM_MENSAJES; ++n) {
            char tag[8];
            std::snprintf(tag, sizeof tag, "%04d", n);
            // item_tag is 1-based, so item n + 1 must carry tag n: tags run 0000 up to
            // NUM_MENSAJES - 1 in file order, with no gaps.
            ASSERT_EQ(*ini.item_tag(seccion, n + 1), tag) << seccion;
        }
        // Read as the program reads it: no entry is left to a placeholder.
        char **tabla = Leer_Textos_Idioma(ZENT4_LANGUAGE_INI, s);
        ASSERT_NE(tabla, nullptr) << seccion;
        EXPECT_EQ(Longitud_Tabla(tabla), NUM_MENSAJES);
        for (int n = 0; n < NUM_MENSAJES; ++n) {
            // A text that starts with '#' counts as a placeholder here and fails.
            EXPECT_NE(tabla[n][0], '#') << seccion << " entry " << n << ": " << tabla[n];
            // Whole, as written (the cut of overlong texts leaves the shipped file alone).
            char tag[8];
            std::snprintf(tag, sizeof tag, "%04d", n);
            EXPECT_EQ(tabla[n], ini.string_value(seccion, tag)) << seccion << " entry " << n;
        }
    }
    // Reading the shipped file raises no pop-up.
    EXPECT_TRUE(popups.empty());
}

TEST_F(Fichero_Entregado, EveryTextIsPresentAndFitsItsPlace)
{
    // Loops over every section present, not just five, so an extra section is checked too.
    for (int s = 1; s <= ini.section_count(); ++s) {
        const std::string &seccion = *ini.section_name(s);
        for (int n = 0; n < NUM_MENSAJES; ++n) {
            char tag[8];
            std::snprintf(tag, sizeof tag, "%04d", n);
            // A missing entry reads as "" and then fails the emptiness check below instead of
            // stopping the loop.
            std::string texto = ini.string_value(seccion, tag).value_or("");
            // A text made only of blanks, tabs and line ends also counts as empty.
            EXPECT_NE(texto.find_first_not_of(" \t\r\n"), std::string::npos)
                << seccion << " entry " << n << " is empty";
            const Lugar &lugar = Lugar_De(n);
            std::vector<std::string> lineas = Lineas(texto);
            EXPECT_LE(lineas.size(), lugar.lineas)
                << seccion << " entry " << n << " (" << lugar.que << "): " << texto;
            for (const auto &linea : lineas)
                EXPECT_LE(linea.size(), lugar.ancho)
                    << seccion << " entry " << n << " (" << lugar.que << "): " << linea;
        }
    }
}

TEST_F(Fichero_Entregado, IsWindows1252)
{
    // Read as raw bytes, so nothing is converted before the check.
    std::ifstream in(ZENT4_LANGUAGE_INI, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // Bytes that Windows-1252 leaves undefined, and the lead bytes of UTF-8's
        // accented Latin letters followed by a continuation byte.
        EXPECT_FALSE(c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) << "byte " << i;
        // 0xC3 followed by a byte from 0x80 to 0xBF is how UTF-8 writes letters such as é, so the
        // pair is taken as UTF-8; the bound check keeps the read of the next byte inside the
        // buffer.
        if (c == 0xC3 && i + 1 < bytes.size()) {
            unsigned char d = static_cast<unsigned char>(bytes[i + 1]);
            EXPECT_FALSE(d >= 0x80 && d <= 0xBF) << "UTF-8 sequence at byte " << i;
        }
    }
}

} // namespace
