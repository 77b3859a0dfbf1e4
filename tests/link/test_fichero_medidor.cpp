// The meter file's text: written in a stable form that reads back to the same values,
// and every way a file can be wrong answered with a message naming the place.
#include "link/catalogo.h"
#include "link/fichero_medidor.h"

#include <gtest/gtest.h>

namespace {

// A file whose every field holds the lowest value of its range (a meter of type 3).
Fichero_Medidor Fichero_Minimo()
{
    Fichero_Medidor f;
    f.programa = "ZENT4 v1.0";
    f.guardado = "2026-03-01T12:00:00+01:00";
    f.identidad = {"ZENT4-EXT", '3', 7, "tcp 127.0.0.1:1502"};
    for (const Bloque_Registros &b : Bloques_Catalogo()) {
        if (!b.en_fichero)
            continue;
        std::vector<unsigned char> datos(static_cast<size_t>(2 * Registros_Bloque(b)));
        for (const Campo_Registro &c : b.campos) {
            double minimo = 0, maximo = 0;
            Rango_Campo(c, &minimo, &maximo);
            if (!Es_Texto(c))
                Escribir_Campo(b, c, c.formato == FORMATO_FLOAT ? 0.0 : minimo, datos.data());
        }
        f.bloques.push_back(Valores_Bloque(b, datos.data()));
    }
    return f;
}

std::string Sustituir(std::string texto, const std::string &de, const std::string &a)
{
    size_t p = texto.find(de);
    EXPECT_NE(p, std::string::npos) << de;
    if (p != std::string::npos)
        texto.replace(p, de.size(), a);
    return texto;
}

} // namespace

TEST(Fichero_Medidor, TheTextReadsBackToTheSameValuesAndIsWrittenTheSameAgain)
{
    Fichero_Medidor f = Fichero_Minimo();
    // Values that test the number forms: a float with no short decimal form, hundredths.
    const Bloque_Registros &salida = Bloque_Catalogo(BLOQUE_SALIDA_1);
    Bloque_Fichero &s = f.bloques[static_cast<size_t>(BLOQUE_SALIDA_1 - BLOQUE_EQUIPO)];
    ASSERT_EQ(s.id, BLOQUE_SALIDA_1);
    s.valores[static_cast<size_t>(Indice_Campo(salida, "high_limit"))].numero =
        static_cast<double>(1234.5678f);
    s.valores[static_cast<size_t>(Indice_Campo(salida, "delay_s"))].numero = 0.29;
    Bloque_Fichero &red = f.bloques[static_cast<size_t>(BLOQUE_RED - BLOQUE_EQUIPO)];
    red.valores[1].texto = "192.168.1.100";

    std::string texto = Texto_Fichero(f);
    EXPECT_NE(texto.find("      \"high_limit\": 1234.5677,\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("      \"delay_s\": 0.29,\n"), std::string::npos);
    EXPECT_NE(texto.find("      \"hysteresis_pct\": 0.00\n"), std::string::npos);
    EXPECT_NE(texto.find("      \"ip_address\": \"192.168.1.100\",\n"), std::string::npos);
    EXPECT_NE(texto.find("  \"format\": \"zent4-configuration\",\n  \"version\": 1,\n"), std::string::npos);
    // The blocks in the catalogue's order.
    EXPECT_LT(texto.find("\"equipment\""), texto.find("\"network\""));
    EXPECT_LT(texto.find("\"profile_6\""), texto.find("\"holidays\""));

    Fichero_Medidor g;
    std::string error;
    std::vector<std::string> avisos;
    ASSERT_TRUE(Leer_Fichero(texto, &g, &error, &avisos)) << error;
    EXPECT_TRUE(avisos.empty());
    EXPECT_TRUE(Comparar_Ficheros(f, g).empty());
    EXPECT_EQ(g.identidad.modelo, "ZENT4-EXT");
    EXPECT_EQ(g.identidad.tipo, '3');
    EXPECT_EQ(g.identidad.direccion, 7);
    EXPECT_EQ(g.guardado, f.guardado);
    EXPECT_EQ(Texto_Fichero(g), texto);

    // A difference is named by block and field, with both values as the file writes them.
    g.bloques[static_cast<size_t>(BLOQUE_SALIDA_1 - BLOQUE_EQUIPO)].valores[1].numero = 2.5;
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
    f.identidad.modelo = "ZENT\xE9"
                         "4";
    std::string texto = Texto_Fichero(f);
    Fichero_Medidor g;
    std::string error;
    ASSERT_TRUE(Leer_Fichero(texto, &g, &error)) << error;
    EXPECT_EQ(g.identidad.modelo, "ZENT\xEF\xBF\xBD"
                                  "4");
}

TEST(Fichero_Medidor, ABadFileIsRefusedWithAMessageNamingThePlace)
{
    const std::string bueno = Texto_Fichero(Fichero_Minimo());
    struct Caso {
        const char *que;
        std::string texto;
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
        {"mode 3", Sustituir(bueno, "\"mode\": 0", "\"mode\": 3"), "3 is outside 0..2"},
    };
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
    int linea = 1;
    for (size_t i = 0; i < malo.find("\"contrast\""); ++i)
        linea += malo[i] == '\n';
    EXPECT_NE(error.find("(line " + std::to_string(linea) + ")"), std::string::npos) << error;
}

TEST(Fichero_Medidor, UnknownKeysAndBlocksAreNamedInWarningsAndPassedOver)
{
    std::string texto = Texto_Fichero(Fichero_Minimo());
    texto = Sustituir(texto, "\"contrast\": 0,", "\"contrast\": 0, \"brightness\": 3, \"hue\": 1,");
    texto = Sustituir(texto, "\"blocks\": {", "\"blocks\": {\"measurements\": {}, \"solar\": {\"x\": 1},");
    texto = Sustituir(texto, "\"version\": 1,", "\"version\": 1, \"comment\": \"site A\",");
    Fichero_Medidor f;
    std::string error;
    std::vector<std::string> avisos;
    ASSERT_TRUE(Leer_Fichero(texto, &f, &error, &avisos)) << error;
    std::string todos;
    for (const std::string &a : avisos)
        todos += a + "\n";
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
    for (const Bloque_Fichero &b : f.bloques)
        if (Bloque_Disponible(Bloque_Catalogo(b.id), '1', "ZENT4"))
            quedan.push_back(b);
    EXPECT_EQ(f.bloques.size() - quedan.size(), 4u);
    f.bloques = quedan;
    Fichero_Medidor g;
    std::string error;
    EXPECT_TRUE(Leer_Fichero(Texto_Fichero(f), &g, &error)) << error;
    EXPECT_EQ(g.bloques.size(), quedan.size());
}

TEST(Fichero_Medidor, AListOfAddressesTakesRangesAndRefusesWhatIsNoAddress)
{
    std::vector<int> d;
    std::string error;
    ASSERT_TRUE(Leer_Direcciones("1-4,12, 7", &d, &error)) << error;
    EXPECT_EQ(d, (std::vector<int>{1, 2, 3, 4, 12, 7}));
    for (const char *malo : {"", "0", "248", "3-1", "1,,2", "1-", "a", "1;2", "2,1-3"})
        EXPECT_FALSE(Leer_Direcciones(malo, &d, &error)) << malo;
}
