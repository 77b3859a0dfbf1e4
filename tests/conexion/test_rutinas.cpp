// Pure routines of the connection area: weekday, two-digit texts, tail copies, record sizes.
#include <gtest/gtest.h>

#include <cstring>

#include "panels/common/reloj.h"
#include "link/identificacion.h"

TEST(DiaSemana, KnownDates)
{
    struct Caso {
        int dia, mes, anio, esperado;
    } casos[] = {
        {1, 1, 2000, 6},                    // Saturday
        {29, 2, 2024, 4},                   // Thursday, leap day
        {1, 13, 2024, 0},                   // month out of range
        {0, 0, 2024, 0},   {5, 3, 2024, 2}, // Tuesday
        {31, 12, 1999, 5},                  // Friday
        {1, 3, 2100, 1},                    // Monday: 2100 is no leap year
        {13, 12, 2026, 0},                  // Sunday
    };
    for (const auto &c : casos)
        EXPECT_EQ(Dia_Semana(c.dia, c.mes, c.anio), c.esperado) << c.dia << "/" << c.mes << "/" << c.anio;
}

TEST(TextoDosCifras, PadsBelowTen)
{
    EXPECT_STREQ(Texto_Dos_Cifras(0), "00");
    EXPECT_STREQ(Texto_Dos_Cifras(7), "07");
    EXPECT_STREQ(Texto_Dos_Cifras(12), "12");
    EXPECT_STREQ(Texto_Dos_Cifras(255), "255");
    // Several texts in one expression stay distinct.
    const char *a = Texto_Dos_Cifras(1);
    const char *b = Texto_Dos_Cifras(2);
    EXPECT_STREQ(a, "01");
    EXPECT_STREQ(b, "02");
}

TEST(RelojPC, FillsRecordAndTexts)
{
    Fecha_Hora r{};
    Leer_Reloj_PC(&r);
    EXPECT_GE(r.anio, 2024);
    EXPECT_EQ(r.dia_semana, Dia_Semana(r.dia, r.mes, r.anio));
    char esperado[16];
    std::snprintf(esperado, sizeof esperado, "%02d/%02d/%d", r.dia, r.mes, r.anio);
    EXPECT_STREQ(r.texto_fecha, esperado);
    std::snprintf(esperado, sizeof esperado, "%02d:%02d:%02d", r.hora, r.minuto, r.segundo);
    EXPECT_STREQ(r.texto_hora_completa, esperado);
}

TEST(CopiarDesde, Tails)
{
    char destino[32] = "untouched";
    EXPECT_EQ(Copiar_Desde("0: V1 (V)", destino, 3), 1);
    EXPECT_STREQ(destino, "V1 (V)");
    std::strcpy(destino, "untouched");
    EXPECT_EQ(Copiar_Desde("0: V1 (V)", destino, 9), 0);
    EXPECT_STREQ(destino, "untouched");
    EXPECT_EQ(Copiar_Desde("abc", destino, 7), 1);
    EXPECT_STREQ(destino, "");
}

TEST(RegistrosPorEvento, ByType)
{
    struct Caso {
        char tipo;
        int registros;
    } casos[] = {{'1', 13}, {'2', 13}, {'3', 38}, {'4', 38}, {'5', -1}, {'\0', -1}};
    for (const auto &c : casos) {
        Tipo_Equipo = c.tipo;
        EXPECT_EQ(Registros_Por_Evento(), c.registros) << c.tipo;
    }
}

TEST(LeerRegistroEvento, ARecordTooLongForTheReplyBufferIsNotAskedFor)
{
    // No link is open: a request that went out would fail with -1 at the write.
    Tipo_Equipo = '3';
    unsigned char destino[512];
    EXPECT_EQ(Leer_Registro_Evento(0, 1, destino, 0, 0, 200, "", 0, ""), ENLACE_CANTIDAD_RECHAZADA);
    EXPECT_EQ(Leer_Registro_Evento(0, 1, destino, 0, 0, -1, "", 0, ""), ENLACE_CANTIDAD_RECHAZADA);
    EXPECT_EQ(Leer_Registro_Evento(0, 1, destino, 0, 0, 38, "", 0, ""), ENLACE_SIN_RESPUESTA);
}

// ---- Blocks of registers as data: the codecs every panel shares.

#include "link/bloques.h"

TEST(Centesimas, ARegisterReadAndSentBackUnchangedWritesTheSameValue)
{
    // A panel field holds the value in single precision, as it was shown.
    for (int r = 0; r <= 65535; ++r) {
        float mostrado = static_cast<float>(Registro_A_Centesimas(static_cast<uint16_t>(r)));
        ASSERT_EQ(Centesimas_A_Registro(mostrado), r) << r;
        ASSERT_EQ(Centesimas_A_Registro(Registro_A_Centesimas(static_cast<uint16_t>(r))), r) << r;
    }
    struct Caso {
        double valor;
        int registro;
    } casos[] = {{0.29, 29},  {1.13, 113},     {1.005, 100}, {0.53, 53},
                 {1.05, 105}, {655.35, 65535}, {-1, 0},      {700, 65535}};
    for (const Caso &c : casos)
        EXPECT_EQ(Centesimas_A_Registro(c.valor), c.registro) << c.valor;
}
