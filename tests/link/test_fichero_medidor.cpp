// The meter file's text: written in a stable form that reads back to the same values,
// and every way a file can be wrong answered with a message naming the place.
#include "link/catalogo.h"
#include "link/fichero_medidor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// A file whose every field holds the lowest value of its range (a meter of type 3).
Fichero_Medidor Fichero_Minimo()
{
    // Fichero_Minimo gives the other tests a file with every block the catalogue marks en_fichero,
    // in catalogue order, each decoded from register bytes that Escribir_Campo filled field by
    // field.
    Fichero_Medidor f;
    f.programa = "ZENT4 v1.0";
    f.guardado = "2026-03-01T12:00:00+01:00";
    f.identidad = {"ZENT4-EXT", '3', 7, "tcp 127.0.0.1:1502"};
    // Blocks not marked en_fichero are skipped, so f.bloques holds only file blocks; the tests
    // below index it by id minus BLOQUE_EQUIPO, which relies on those blocks having consecutive
    // ids in catalogue order.
    for (const Bloque_Registros &b : Bloques_Catalogo()) {
        if (!b.en_fichero)
            continue;
        // Two bytes per register: a block of 5 registers gets a buffer of 10 bytes, all zero to
        // begin with.
        std::vector<unsigned char> datos(static_cast<size_t>(2 * Registros_Bloque(b)));
        for (const Campo_Registro &c : b.campos) {
            double minimo = 0, maximo = 0;
            // Rango_Campo gives the field's bounds; every non-text field that is not a float takes
            // its lowest value, while floats take 0.0 rather than a minimum of -3.4028235e+38.
            Rango_Campo(c, &minimo, &maximo);
            // Text fields are left as the zero bytes of the buffer.
            if (!Es_Texto(c))
                Escribir_Campo(b, c, c.formato == FORMATO_FLOAT ? 0.0 : minimo, datos.data());
        }
        // Valores_Bloque decodes the filled buffer into the values the file holds.
        f.bloques.push_back(Valores_Bloque(b, datos.data()));
    }
    return f;
}

// Sustituir replaces only the first occurrence of de. If de is absent, the test fails without
// stopping and the text comes back unchanged, so a mistyped pattern in a case is reported rather
// than silently testing the good file.
std::string Sustituir(std::string texto, const std::string &de, const std::string &a)
{
    size_t p = texto.find(de);
    EXPECT_NE(p, std::string::npos) << de;
    if (p != std::string::npos)
        texto.replace(p, de.size(), a);
    return texto;
}

} // namespace

// Round trip of the written text, plus how a difference between two files is reported.
TEST(Fichero_Medidor, TheTextReadsBackToTheSameValuesAndIsWrittenTheSameAgain)
{
    Fichero_Medidor f = Fichero_Minimo();
    // Values that test the number forms: a float with no short decimal form, hundredths.
    const Bloque_Registros &salida = Bloque_Catalogo(BLOQUE_SALIDA_1);
    // The ASSERT confirms that the index derived from the id points at the block with that id.
    Bloque_Fichero &s = f.bloques[static_cast<size_t>(BLOQUE_SALIDA_1 - BLOQUE_EQUIPO)];
    ASSERT_EQ(s.id, BLOQUE_SALIDA_1);
    // 1234.5678 has no exact float, so the stored float is written in its shortest float form,
    // 1234.5677, as checked below.
    s.valores[static_cast<size_t>(Indice_Campo(salida, "high_limit"))].numero =
        static_cast<double>(1234.5678f);
    // delay_s is a hundredths field: 0.29 is written with two decimals, and 2.5 comes out as
    // "2.50" at the end of the test.
    s.valores[static_cast<size_t>(Indice_Campo(salida, "delay_s"))].numero = 0.29;
    Bloque_Fichero &red = f.bloques[static_cast<size_t>(BLOQUE_RED - BLOQUE_EQUIPO)];
    // Index 1 of the network block is ip_address, which is the key checked in the written text
    // below.
    red.valores[1].texto = "192.168.1.100";

    std::string texto = Texto_Fichero(f);
    EXPECT_NE(texto.find("      \"high_limit\": 1234.5677,\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("      \"delay_s\": 0.29,\n"), std::string::npos);
    // No trailing comma: hysteresis_pct closes its block, and a zero hundredths value still gets
    // two decimals.
    EXPECT_NE(texto.find("      \"hysteresis_pct\": 0.00\n"), std::string::npos);
    EXPECT_NE(texto.find("      \"ip_address\": \"192.168.1.100\",\n"), std::string::npos);
    EXPECT_NE(texto.find("  \"format\": \"zent4-configuration\",\n  \"version\": 1,\n"), std::string::npos);
    // The blocks in the catalogue's order.
    EXPECT_LT(texto.find("\"equipment\""), texto.find("\"network\""));
    EXPECT_LT(texto.find("\"profile_6\""), texto.find("\"holidays\""));

    Fichero_Medidor g;
    std::string error;
    std::vector<std::string> avisos;
    // Warnings are optional; a file that Texto_Fichero wrote must give none.
    ASSERT_TRUE(Leer_Fichero(texto, &g, &error, &avisos)) << error;
    EXPECT_TRUE(avisos.empty());
    EXPECT_TRUE(Comparar_Ficheros(f, g).empty());
    EXPECT_EQ(g.identidad.modelo, "ZENT4-EXT");
    EXPECT_EQ(g.identidad.tipo, '3');
    EXPECT_EQ(g.identidad.direccion, 7);
    EXPECT_EQ(g.guardado, f.guardado);
    // Writing the read-back file gives identical text, so the form is stable and not merely
    // readable.
    EXPECT_EQ(Texto_Fichero(g), texto);

    // A difference is named by block and field, with both values as the file writes them.
    g.bloques[static_cast<size_t>(BLOQUE_SALIDA_1 - BLOQUE_EQUIPO)].valores[1].numero = 2.5;
    // One entry per differing field, naming the block id and the field's index in the catalogue
    // block, with both values in the file's own number form.
    auto d = Comparar_Ficheros(f, g);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].bloque, BLOQUE_SALIDA_1);
    EXPECT_EQ(salida.campos[static_cast<size_t>(d[0].campo)].clave, "delay_s");
    EXPECT_EQ(d[0].valor_a, "0.29");
    EXPECT_EQ(d[0].valor_b, "2.50");
}

TEST(Fichero_Medidor, AModelTextThatIsNotUtf8IsSavedWithAReplacementCharacter)
{
    // A meter's identification text is single bytes: 0xE9 alone is no UTF-8.
    Fichero_Medidor f = Fichero_Minimo();
    // The literal is split so that the hex escape stops at E9; written as one literal, the
    // following '4' would be read as part of the escape.
    f.identidad.modelo = "ZENT\xE9"
                         "4";
    std::string texto = Texto_Fichero(f);
    Fichero_Medidor g;
    std::string error;
    ASSERT_TRUE(Leer_Fichero(texto, &g, &error)) << error;
    // The lone byte becomes the three-byte UTF-8 replacement character, and the bytes around it
    // are kept.
    EXPECT_EQ(g.identidad.modelo, "ZENT\xEF\xBF\xBD"
                                  "4");
}

TEST(Fichero_Medidor, ABadFileIsRefusedWithAMessageNamingThePlace)
{
    // Every case but the first four corrupts one spot of this good text through Sustituir. The
    // line numbers in the expected messages depend on the layout Texto_Fichero writes, so they
    // move if the catalogue or the writer's layout changes.
    const std::string bueno = Texto_Fichero(Fichero_Minimo());
    struct Caso {
        const char *que;
        std::string texto;
        // Matched with find, so a fragment only has to appear somewhere in the error. The derived
        // bounds are 655.35 for 65535 hundredths, 0..65535 for a whole register and 1..256 for a
        // tariff. A key given twice is refused at every level: the top, a block and the blocks
        // themselves, where "periods" is added in front of the real one.
        const char *mensaje; // a part of the message expected
    } casos[] = {
        {"garbage", "PK\x03\x04 not json", "not a meter file: parse error at line 1"},
        {"empty", "", "not a meter file"},
        {"truncated", bueno.substr(0, bueno.size() / 2), "not a meter file: parse error at line"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"another format", Sustituir(bueno, "zent4-configuration", "zent4-events"), "\"format\" is not"},
        {"unknown version", Sustituir(bueno, "\"version\": 1", "\"version\": 2"),
         "version 2 is not known (this program reads version 1)"},
        {"no version", Sustituir(bueno, "\"version\": 1", "\"version\": \"1\""), "no version number"},
        {"no identity", Sustituir(bueno, "\"meter\"", "\"metre\""), "which meter"},
        {"missing block", Sustituir(bueno, "\"holidays\"", "\"holiday\""), "block \"holidays\" is missing"},
        {"missing key", Sustituir(bueno, "\"ct_primary_a\"", "\"ct_primary\""),
         "key \"ct_primary_a\" is missing"},
        {"wrong type", Sustituir(bueno, "\"pulse_width_ms\": 0", "\"pulse_width_ms\": \"0\""),
         "block \"equipment\", key \"pulse_width_ms\" (line 24): a number is expected"},
        {"out of range", Sustituir(bueno, "\"contrast\": 0", "\"contrast\": 256"),
         "key \"contrast\" (line 40): 256 is outside 0..255"},
        {"not whole", Sustituir(bueno, "\"contrast\": 0", "\"contrast\": 1.5"), "1.5 is not a whole number"},
        {"hundredths too big", Sustituir(bueno, "\"active_price_t1\": 0.00", "\"active_price_t1\": 700"),
         "700 is outside 0..655.35"},
        {"tariff 0", Sustituir(bueno, "\"point_2.tariff\": 1", "\"point_2.tariff\": 0"),
         "block \"profile_1\", key \"point_2.tariff\""},
        {"bad address", Sustituir(bueno, "\"subnet_mask\": \"0.0.0.0\"", "\"subnet_mask\": \"255.255.0\""),
         "\"255.255.0\" is not a dotted address"},
        {"mode beyond the register", Sustituir(bueno, "\"mode\": 0", "\"mode\": 65536"),
         "65536 is outside 0..65535"},
        {"tariff beyond the byte", Sustituir(bueno, "\"point_2.tariff\": 1", "\"point_2.tariff\": 257"),
         "257 is outside 1..256"},
        // Numbers no double holds, wherever they stand, and keys given twice.
        {"overflow", Sustituir(bueno, "\"contrast\": 0", "\"contrast\": 1e400"),
         "block \"display\", key \"contrast\" (line 40): number overflow parsing '1e400'"},
        {"negative overflow", Sustituir(bueno, "\"high_limit\": 0", "\"high_limit\": -1e400"),
         "key \"high_limit\" (line"},
        {"overflow under an unknown key",
         Sustituir(bueno, "\"contrast\": 0,", "\"contrast\": 0, \"x\": 1e400,"),
         "block \"display\", key \"x\" (line 40): number overflow"},
        {"overflow at the top", Sustituir(bueno, "\"version\": 1,", "\"version\": 1, \"n\": [2e999],"),
         "key \"n\" (line 3): number overflow"},
        {"float beyond FLT_MAX", Sustituir(bueno, "\"high_limit\": 0", "\"high_limit\": 3.5e38"),
         "3.5e+38 is outside -3.4028235e+38..3.4028235e+38"},
        {"key twice", Sustituir(bueno, "\"contrast\": 0,", "\"contrast\": 0, \"contrast\": 5,"),
         "block \"display\", key \"contrast\" (line 40): the key is given twice"},
        {"block twice", Sustituir(bueno, "\"blocks\": {", "\"blocks\": {\"periods\": {},"),
         "block \"periods\""},
        {"top key twice", Sustituir(bueno, "\"version\": 1,", "\"version\": 1, \"version\": 1,"),
         "key \"version\" (line 3): the key is given twice"},
    };
    // Each case reads into a fresh file; it must be refused, and its message must contain the
    // expected fragment.
    for (const Caso &c : casos) {
        Fichero_Medidor f;
        std::string error;
        EXPECT_FALSE(Leer_Fichero(c.texto, &f, &error)) << c.que;
        EXPECT_NE(error.find(c.mensaje), std::string::npos) << c.que << ": " << error;
    }
    // The place of a value: the line of its key.
    Fichero_Medidor f;
    std::string error;
    std::string malo = Sustituir(bueno, "\"contrast\": 0", "\"contrast\": 256");
    ASSERT_FALSE(Leer_Fichero(malo, &f, &error));
    // The expected line is counted independently: one plus the newlines before the first
    // "contrast" key, which is the line of the key holding the bad value.
    int linea = 1;
    for (size_t i = 0; i < malo.find("\"contrast\""); ++i)
        linea += malo[i] == '\n';
    EXPECT_NE(error.find("(line " + std::to_string(linea) + ")"), std::string::npos) << error;
}

TEST(Fichero_Medidor, UnknownKeysAndBlocksAreNamedInWarningsAndPassedOver)
{
    std::string texto = Texto_Fichero(Fichero_Minimo());
    // Two unknown keys in one block come in a single warning that lists them in the order given.
    texto = Sustituir(texto, "\"contrast\": 0,", "\"contrast\": 0, \"brightness\": 3, \"hue\": 1,");
    // Each unknown block is named, whether it is empty or holds keys.
    texto = Sustituir(texto, "\"blocks\": {", "\"blocks\": {\"measurements\": {}, \"solar\": {\"x\": 1},");
    texto = Sustituir(texto, "\"version\": 1,", "\"version\": 1, \"comment\": \"site A\",");
    Fichero_Medidor f;
    std::string error;
    std::vector<std::string> avisos;
    ASSERT_TRUE(Leer_Fichero(texto, &f, &error, &avisos)) << error;
    std::string todos;
    for (const std::string &a : avisos)
        todos += a + "\n";
    // Four in all: one for the display block's keys, one for each unknown block and one for the
    // unknown top-level key.
    EXPECT_EQ(avisos.size(), 4u) << todos;
    EXPECT_NE(todos.find("block \"display\": unknown keys passed over: \"brightness\", \"hue\""),
              std::string::npos)
        << todos;
    EXPECT_NE(todos.find("unknown block \"solar\""), std::string::npos);
    EXPECT_NE(todos.find("unknown block \"measurements\""), std::string::npos);
    EXPECT_NE(todos.find("unknown key \"comment\""), std::string::npos);
}

TEST(Fichero_Medidor, ABlockAMeterOfThatKindLacksMayBeMissing)
{
    // A plain model of type 1: no outputs, no emission parameters, no event fields.
    Fichero_Medidor f = Fichero_Minimo();
    f.identidad.modelo = "ZENT4";
    f.identidad.tipo = '1';
    std::vector<Bloque_Fichero> quedan;
    // Bloque_Disponible decides for each block by type and model; for type 1 it rejects four of
    // the file's blocks.
    for (const Bloque_Fichero &b : f.bloques)
        if (Bloque_Disponible(Bloque_Catalogo(b.id), '1', "ZENT4"))
            quedan.push_back(b);
    EXPECT_EQ(f.bloques.size() - quedan.size(), 4u);
    f.bloques = quedan;
    Fichero_Medidor g;
    std::string error;
    // A file without those blocks still reads, because its identity says type 1, and only the
    // blocks that were written come back.
    EXPECT_TRUE(Leer_Fichero(Texto_Fichero(f), &g, &error)) << error;
    EXPECT_EQ(g.bloques.size(), quedan.size());
}

TEST(Fichero_Medidor, AListOfAddressesTakesRangesAndRefusesWhatIsNoAddress)
{
    // Ranges expand in place and the order given is kept; a space after a comma is accepted.
    std::vector<int> d;
    std::string error;
    ASSERT_TRUE(Leer_Direcciones("1-4,12, 7", &d, &error)) << error;
    EXPECT_EQ(d, (std::vector<int>{1, 2, 3, 4, 12, 7}));
    // Refused: empty text, the out-of-range addresses 0 and 248, a reversed range, an empty item,
    // an open range, a letter, a semicolon, and an address given twice (2 in "2,1-3").
    for (const char *malo : {"", "0", "248", "3-1", "1,,2", "1-", "a", "1;2", "2,1-3"})
        EXPECT_FALSE(Leer_Direcciones(malo, &d, &error)) << malo;
}

// What a meter can hold, the file holds and gives back byte for byte: the largest
// floats, a negative zero, codes no panel list has, a period start never programmed.
TEST(Fichero_Medidor, WhatTheRegistersHoldGoesThroughTheFileByteForByte)
{
    // registro is the first register number, and each entry of valores goes into the next register
    // in turn.
    struct Caso {
        int bloque;
        int registro;
        std::vector<uint16_t> valores;
    } casos[] = {
        {BLOQUE_SALIDA_1, 2080, {0x7F7F, 0xFFFF}},     // high_limit FLT_MAX
        {BLOQUE_SALIDA_1, 2082, {0xFF7F, 0xFFFF}},     // low_limit -FLT_MAX
        {BLOQUE_SALIDA_2, 2089, {0x8000, 0x0000}},     // high_limit -0.0
        {BLOQUE_SALIDA_2, 2091, {0x0000, 0x0001}},     // low_limit the smallest subnormal
        {BLOQUE_SALIDA_2, 2086, {9}},                  // a function no list has
        {BLOQUE_TARIFAS, 2069, {300, 1, 13}},          // 300 tariffs, the switch holding 1
        {BLOQUE_TARIFAS, 2096, {3}},                   // tariff mode 3
        {BLOQUE_PERFIL_1 + 1, 2173, {0x0607, 0xFF00}}, // tariff bytes 6, 7, 255
        {BLOQUE_PERIODOS, 2098, {0x0000, 0x0D20}},     // starts never programmed, month 13
        {BLOQUE_CAMPOS_EVENTOS, 2300, {65535}},
    };
    // Built here by hand instead of with Fichero_Minimo, so that every block starts from zero
    // bytes.
    Fichero_Medidor f;
    f.programa = "ZENT4 v1.0";
    f.guardado = "2026-03-01T12:00:00+01:00";
    f.identidad = {"ZENT4-EXT", '3', 1, "prueba"};
    // std::map iterates by ascending block id, which sets the order in which the blocks are pushed
    // below.
    std::map<int, std::vector<unsigned char>> bytes;
    for (const Bloque_Registros &b : Bloques_Catalogo())
        if (b.en_fichero) {
            // Zero bytes, except that address fields get a dotted text so that the file written
            // from them reads back.
            bytes[b.id].assign(static_cast<size_t>(2 * Registros_Bloque(b)), 0);
            // Texts the format reads back: an address needs its dots.
            for (const Campo_Registro &c : b.campos)
                if (c.formato == FORMATO_DIRECCION)
                    Escribir_Campo_Texto(b, c, "10.0.0.1", bytes[b.id].data());
        }
    for (const Caso &c : casos) {
        const Bloque_Registros &b = Bloque_Catalogo(c.bloque);
        for (size_t k = 0; k < c.valores.size(); ++k) {
            // Posicion_Registro gives the register's byte offset in the block's buffer; a negative
            // offset means the register is not in that block.
            int p = Posicion_Registro(b, c.registro + static_cast<int>(k));
            ASSERT_GE(p, 0) << b.nombre << " " << c.registro;
            // High byte first: 0x7F7F goes in as 0x7F then 0x7F.
            bytes[c.bloque][static_cast<size_t>(p)] = static_cast<unsigned char>(c.valores[k] >> 8);
            bytes[c.bloque][static_cast<size_t>(p) + 1] = static_cast<unsigned char>(c.valores[k] & 0xFF);
        }
    }
    for (auto &[id, datos] : bytes)
        f.bloques.push_back(Valores_Bloque(Bloque_Catalogo(id), datos.data()));

    std::string texto = Texto_Fichero(f);
    // FLT_MAX is written in its shortest exact form, and the negative zero keeps its sign in the
    // text.
    EXPECT_NE(texto.find("\"high_limit\": 3.4028235e+38"), std::string::npos);
    EXPECT_NE(texto.find("\"high_limit\": -0.0"), std::string::npos);
    Fichero_Medidor g;
    std::string error;
    ASSERT_TRUE(Leer_Fichero(texto, &g, &error)) << error;
    EXPECT_TRUE(Comparar_Ficheros(f, g).empty());
    // Coded over what the meter holds, nothing changes: not the sign of a zero, not a
    // switch register holding 1 (read as off), not a code outside the lists.
    for (const Bloque_Fichero &fb : g.bloques) {
        const Bloque_Registros &b = Bloque_Catalogo(fb.id);
        // Coded over a copy of the very bytes the values came from, with the last argument true.
        std::vector<unsigned char> datos = bytes[fb.id];
        Codificar_Bloque(b, fb, datos.data(), true);
        EXPECT_EQ(datos, bytes[fb.id]) << b.nombre;
    }
    // Over another meter's bytes the file's values are coded: -0.0 with its sign.
    const Bloque_Registros &s2 = Bloque_Catalogo(BLOQUE_SALIDA_2);
    std::vector<unsigned char> otro(static_cast<size_t>(2 * Registros_Bloque(s2)), 0);
    // Coded over zero bytes with false, the result still equals the original bytes, so -0.0, the
    // subnormal and the codes outside the lists all come from the file's values.
    Codificar_Bloque(s2, *g.Bloque(BLOQUE_SALIDA_2), otro.data(), false);
    EXPECT_EQ(otro, bytes[BLOQUE_SALIDA_2]);
}

TEST(Fichero_Medidor, AnUnchangedSwitchGoesBackAsReadAndAChangedOneAsTheMeterSaysOn)
{
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_TARIFAS);
    // Five registers starting at 2069: bytes 0-1 hold 2, and bytes 2-3 hold 1, the switch read as
    // off.
    unsigned char datos[10] = {0, 2, 0, 1, 0, 6, 0, 2, 0x01, 0x05}; // 2070 holds 1: off
    Bloque_Fichero f = Valores_Bloque(b, datos);
    // Field 0 is the first register, so its new value 3 lands in its low byte, escritos[1].
    f.valores[0].numero = 3; // another field changes
    unsigned char escritos[10];
    std::memcpy(escritos, datos, sizeof datos);
    Codificar_Bloque(b, f, escritos, false);
    // The switch's value was not touched, so the 1 that was read stays, even though it reads as
    // off.
    EXPECT_EQ(escritos[3], 1);
    EXPECT_EQ(escritos[1], 3);
    f.valores[1].numero = 1; // switched on
    Codificar_Bloque(b, f, escritos, false);
    // Once the switch is changed to on, the register gets the meter's on value 0x55 in its low
    // byte.
    EXPECT_EQ(escritos[3], 0x55);
}
