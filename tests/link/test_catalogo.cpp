// The catalogue of the meter's blocks as data: every field sits in its block's registers
// with a key of its own, no two fields share a bit, and each format reads and writes
// exactly its bytes.
#include "link/catalogo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

namespace {

// Accepts a key only if it starts with a lowercase letter and holds nothing but lowercase letters,
// digits, underscores and dots, so dotted keys such as "point_5.tariff" pass while "profile-3" or
// an empty string fail; each char is cast to unsigned char because the ctype calls take only
// values representable as unsigned char or EOF.
bool Snake_Case(const std::string &clave)
{
    if (clave.empty() || !std::islower(static_cast<unsigned char>(clave[0])))
        return false;
    for (char c : clave)
        if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) &&
            c != '_' && c != '.')
            return false;
    return true;
}

// The bits of the block's data a field covers (byte index x 8 + bit).
std::set<int> Bits(const Bloque_Registros &b, const Campo_Registro &c)
{
    // Posicion_Registro turns a register number into a byte offset in the block's data; in the
    // hand-built block below, register 40 opens the second run at byte 18.
    int p = Posicion_Registro(b, c.registro);
    std::set<int> bits;
    // Adds all eight bits of n whole bytes starting at byte desde.
    auto bytes = [&](int desde, int n) {
        for (int i = desde; i < desde + n; ++i)
            for (int k = 0; k < 8; ++k)
                bits.insert(8 * i + k);
    };
    switch (c.formato) {
    // Registers are big-endian, so the high byte is the register's first byte and the low byte its
    // second.
    case FORMATO_BYTE_ALTO:
        bytes(p, 1);
        break;
    case FORMATO_BYTE_BAJO:
        bytes(p + 1, 1);
        break;
    // caracteres holds the bit number 0..15: bits 0..7 sit in the low byte p + 1 and bits 8..15 in
    // the high byte p, so bit 15 maps to 8 * p + 7 and bit 0 to 8 * (p + 1).
    case FORMATO_BIT:
        bits.insert(8 * (p + (c.caracteres < 8 ? 1 : 0)) + c.caracteres % 8);
        break;
    default:
        // Every other format covers both bytes of each of its registers, for example 4 bytes for a
        // two-register value.
        bytes(p, 2 * Registros_Campo(c));
        break;
    }
    return bits;
}

} // namespace

TEST(Catalogo, EveryFieldLiesInItsBlockWithAKeyOfItsOwnAndNoSharedBit)
{
    std::set<std::string> nombres;
    for (const Bloque_Registros &b : Bloques_Catalogo()) {
        SCOPED_TRACE(b.nombre);
        // Comparing addresses proves Bloque_Catalogo(id) hands back the very entry the list holds,
        // not a copy.
        EXPECT_EQ(&Bloque_Catalogo(b.id), &b);
        EXPECT_TRUE(Snake_Case(b.nombre));
        // insert reports false for a name already seen, so a duplicate block name fails here.
        EXPECT_TRUE(nombres.insert(b.nombre).second);
        EXPECT_FALSE(b.campos.empty());
        EXPECT_FALSE(b.descripcion.empty());
        for (const Tramo_Registros &t : b.tramos) {
            EXPECT_GE(t.cantidad, 1);
            EXPECT_LE(t.cantidad, 125); // one read each
        }
        std::set<std::string> claves;
        std::set<int> usados;
        for (const Campo_Registro &c : b.campos) {
            SCOPED_TRACE(c.clave);
            EXPECT_TRUE(Snake_Case(c.clave));
            EXPECT_TRUE(claves.insert(c.clave).second) << "key twice";
            EXPECT_FALSE(c.descripcion.empty());
            // With keys unique, Indice_Campo must land on this field's own position in campos.
            EXPECT_EQ(Indice_Campo(b, c.clave), static_cast<int>(&c - b.campos.data()));
            // The whole value inside one run.
            int p = Posicion_Registro(b, c.registro);
            // ASSERT ends the test at once, since a register outside every run would make the
            // checks below meaningless.
            ASSERT_GE(p, 0);
            // If a value's last register fell in another run its offset would not be exactly 2
            // bytes per register further on; a two-register value starting at byte p must have its
            // second register at p + 2.
            EXPECT_EQ(Posicion_Registro(b, c.registro + Registros_Campo(c) - 1),
                      p + 2 * (Registros_Campo(c) - 1));
            // usados collects bits across the whole block, so a high and a low byte field on one
            // register, or two bit fields with different bit numbers, pass, while any overlap
            // fails.
            for (int bit : Bits(b, c))
                EXPECT_TRUE(usados.insert(bit).second) << "bit " << bit << " of two fields";
            double minimo = 0, maximo = 0;
            // Rango_Campo fills both bounds through the pointers.
            Rango_Campo(c, &minimo, &maximo);
            EXPECT_LE(minimo, maximo);
        }
        // Only configuration blocks go into the meter file.
        EXPECT_TRUE(!b.en_fichero || b.configuracion);
    }
    // The list has NUM_BLOQUES entries and, by the identity check above, no two of them share an
    // id.
    EXPECT_EQ(Bloques_Catalogo().size(), static_cast<size_t>(NUM_BLOQUES));
}

TEST(Catalogo, BlocksAreFoundByNameAndKnowWhichMetersHaveThem)
{
    ASSERT_NE(Buscar_Bloque("profile-3"), nullptr);
    // Profile blocks have consecutive ids from BLOQUE_PERFIL_1, so profile-3 is BLOQUE_PERFIL_1 +
    // 2.
    EXPECT_EQ(Buscar_Bloque("profile-3")->id, BLOQUE_PERFIL_1 + 2);
    // Lookup takes a hyphen where the stored name has an underscore and returns the same entry.
    EXPECT_EQ(Buscar_Bloque("profile_3"), Buscar_Bloque("profile-3"));
    EXPECT_EQ(Buscar_Bloque("nothing"), nullptr);
    const Bloque_Registros &perfil = Bloque_Catalogo(BLOQUE_PERFIL_1 + 2);
    EXPECT_GE(Indice_Campo(perfil, "point_5.tariff"), 0);
    EXPECT_GE(Indice_Campo(Bloque_Catalogo(BLOQUE_EQUIPO), "ct_primary_a"), 0);

    // A block, a meter type and model, and whether the block is expected on that meter.
    struct Caso {
        int bloque;
        char tipo;
        const char *modelo;
        bool tiene;
    } casos[] = {
        {BLOQUE_SALIDA_1, '3', "ZENT4-EXT", true},
        {BLOQUE_SALIDA_1, '3', "ZENT4", false},
        {BLOQUE_PARAMETROS_EMISIONES, '1', "ZENT4-TCP", false},
        {BLOQUE_EMISIONES, '1', "ZENT4-TCP", false},
        {BLOQUE_CAMPOS_EVENTOS, '3', "ZENT4", true},
        {BLOQUE_CAMPOS_EVENTOS, '2', "ZENT4-EXT", false},
        {BLOQUE_EQUIPO, '5', "ZENT4", true},
    };
    // Availability depends on both type and model: the first block here is present on one model of
    // type '3' and absent on another.
    for (const Caso &c : casos)
        EXPECT_EQ(Bloque_Disponible(Bloque_Catalogo(c.bloque), c.tipo, c.modelo), c.tiene)
            << Bloque_Catalogo(c.bloque).nombre << " " << c.tipo << " " << c.modelo;
    // The clock is set by a command and not kept in the file; readouts neither.
    EXPECT_FALSE(Bloque_Catalogo(BLOQUE_RELOJ).en_fichero);
    EXPECT_FALSE(Bloque_Catalogo(BLOQUE_MEDIDAS).en_fichero);
}

TEST(Catalogo, TheFieldsTheMeterDocumentsSitWhereItSays)
{
    struct Caso {
        int bloque;
        const char *clave;
        int registro;
        Formato_Registro formato;
    } casos[] = {
        {BLOQUE_EQUIPO, "modbus_address", 2054, FORMATO_BYTE_ALTO},
        {BLOQUE_EQUIPO, "pulse_energy", 2075, FORMATO_U16},
        {BLOQUE_DISPLAY, "item_17", 2290, FORMATO_BIT},
        {BLOQUE_SALIDA_2, "hysteresis_pct", 2093, FORMATO_CENTESIMAS},
        {BLOQUE_TARIFAS, "mode", 2096, FORMATO_U16},
        {BLOQUE_PERFIL_1 + 5, "point_8.tariff", 2192, FORMATO_BYTE_BAJO},
        {BLOQUE_FESTIVOS, "dated_10.year", 2235, FORMATO_U16},
        {BLOQUE_PERIODOS, "period_12.weekend_profile", 2120, FORMATO_BYTE_BAJO},
        {BLOQUE_PARAMETROS_EMISIONES, "renewable_share_t6", 2343, FORMATO_CENTESIMAS},
        {BLOQUE_CAMPOS_EVENTOS, "field_17", 2316, FORMATO_U16},
        {BLOQUE_MAXMIN, "i_avg.previous_min", 274 + 54 + 52, FORMATO_FLOAT},
        {BLOQUE_ARMONICOS, "order_31.i3", 725, FORMATO_U16},
        {BLOQUE_ENERGIA_TIEMPO, "active_net", 84, FORMATO_FLOAT},
    };
    // Each case pins a field's key to the register and format the meter documents; a field moved
    // in the catalogue fails here.
    for (const Caso &c : casos) {
        const Bloque_Registros &b = Bloque_Catalogo(c.bloque);
        int i = Indice_Campo(b, c.clave);
        // ASSERT keeps a missing key from indexing campos with -1.
        ASSERT_GE(i, 0) << c.clave;
        EXPECT_EQ(b.campos[static_cast<size_t>(i)].registro, c.registro) << c.clave;
        EXPECT_EQ(b.campos[static_cast<size_t>(i)].formato, c.formato) << c.clave;
    }
}

TEST(Bloques, EachFormatReadsAndWritesItsBytes)
{
    // Two runs, registers 10..18 and 40..47, so the data is 9 * 2 + 8 * 2 = 34 bytes, the size of
    // datos.
    Bloque_Registros b;
    b.tramos = {{10, 9}, {40, 8}};
    b.campos = {
        {10, FORMATO_BYTE_ALTO},   {10, FORMATO_BYTE_BAJO}, {11, FORMATO_U16, 0.1},
        {12, FORMATO_U32},         {14, FORMATO_FLOAT},     {16, FORMATO_TEXTO, 1, 0, 0, 4},
        {18, FORMATO_CENTESIMAS},  {40, FORMATO_BIT},       {40, FORMATO_BIT},
        {41, FORMATO_INTERRUPTOR}, {42, FORMATO_BYTE_ALTO}, {43, FORMATO_DIRECCION},
    };
    // Fields 7 and 8 share register 40 as bits 15 and 0.
    b.campos[7].caracteres = 15;
    b.campos[8].caracteres = 0;
    // With offset 1 the byte holds the value minus one: writing 6 stores 5, and the range becomes
    // 1..256.
    b.campos[10].desplazamiento = 1;
    // The address field spans four registers, 43..46 at bytes 24..31, one octet in each register's
    // low byte.
    b.campos[11].caracteres = 4;
    unsigned char datos[34] = {};
    Escribir_Campo(b, b.campos[0], 2, datos);
    Escribir_Campo(b, b.campos[1], 300, datos); // held at 255, never wrapped to 44
    Escribir_Campo(b, b.campos[2], 230.1, datos);
    Escribir_Campo(b, b.campos[3], 70000, datos);
    Escribir_Campo(b, b.campos[4], 50.0, datos);
    EXPECT_TRUE(Escribir_Campo_Texto(b, b.campos[5], "AB", datos));
    Escribir_Campo(b, b.campos[6], 1.13, datos);
    // Worked bytes: 230.1 at scale 0.1 is 2301 = 0x08FD; 70000 is 0x00011170, high word first;
    // 50.0 as a float is 0x42480000; "AB" is padded with zeros to four characters; 1.13 in
    // hundredths is 113 = 0x0071.
    const unsigned char esperado[18] = {2,    255,  0x08, 0xFD, 0x00, 0x01, 0x11, 0x70, 0x42,
                                        0x48, 0x00, 0x00, 'A',  'B',  0,    0,    0x00, 113};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(datos[i], esperado[i]) << "byte " << i;
    EXPECT_EQ(Leer_Campo(b, b.campos[0], datos), 2);
    EXPECT_EQ(Leer_Campo(b, b.campos[1], datos), 255);
    // 2301 * 0.1 is not exactly 230.1 in binary, hence the tolerance.
    EXPECT_NEAR(Leer_Campo(b, b.campos[2], datos), 230.1, 1e-9);
    EXPECT_EQ(Leer_Campo(b, b.campos[3], datos), 70000);
    EXPECT_EQ(Leer_Campo(b, b.campos[4], datos), 50.0);
    EXPECT_EQ(Leer_Campo_Texto(b, b.campos[5], datos), "AB");
    EXPECT_DOUBLE_EQ(Leer_Campo(b, b.campos[6], datos), 1.13);
    // A byte field leaves the other half of its register alone.
    Escribir_Campo(b, b.campos[0], 7, datos);
    EXPECT_EQ(datos[1], 255);

    // The second run starts at byte 18: register 40's bits 15 and 0, the switch, a tariff
    // kept as 0..5, an address, nothing else touched.
    Escribir_Campo(b, b.campos[7], 1, datos);
    Escribir_Campo(b, b.campos[8], 1, datos);
    // Bit 15 is the top bit of the high byte, bit 0 the bottom bit of the low byte.
    EXPECT_EQ(datos[18], 0x80);
    EXPECT_EQ(datos[19], 0x01);
    Escribir_Campo(b, b.campos[7], 0, datos);
    EXPECT_EQ(datos[18], 0x00);
    // Clearing bit 15 left bit 0, the other field on the same register, set.
    EXPECT_EQ(Leer_Campo(b, b.campos[8], datos), 1);
    Escribir_Campo(b, b.campos[9], 1, datos);
    // The switch's on value lands in the low byte of register 41, byte 21.
    EXPECT_EQ(datos[21], 0x55);
    datos[21] = 1; // anything but 0x55 is off
    EXPECT_EQ(Leer_Campo(b, b.campos[9], datos), 0);
    Escribir_Campo(b, b.campos[10], 6, datos);
    EXPECT_EQ(datos[22], 5);
    EXPECT_EQ(Leer_Campo(b, b.campos[10], datos), 6);
    EXPECT_TRUE(Escribir_Campo_Texto(b, b.campos[11], "192.168.1.200", datos));
    EXPECT_EQ(datos[25], 192);
    EXPECT_EQ(datos[31], 200);
    EXPECT_EQ(Leer_Campo_Texto(b, b.campos[11], datos), "192.168.1.200");
    // Refused: three octets, an octet above 255, a trailing dot, a leading space, letters and the
    // empty string.
    for (const char *malo : {"192.168.1", "192.168.1.256", "192.168.1.2.", " 192.168.1.2", "a.b.c.d", ""})
        EXPECT_FALSE(Escribir_Campo_Texto(b, b.campos[11], malo, datos)) << malo;
    // A refused write leaves the stored address as it was.
    EXPECT_EQ(Leer_Campo_Texto(b, b.campos[11], datos), "192.168.1.200");
    datos[24] = 1; // a register above 255 shows as it is
    // Register 43 now reads 1 * 256 + 192 = 448.
    EXPECT_EQ(Leer_Campo_Texto(b, b.campos[11], datos), "448.168.1.200");

    double minimo = 0, maximo = 0;
    Rango_Campo(b.campos[3], &minimo, &maximo);
    // The largest unsigned 32-bit value, 2^32 - 1.
    EXPECT_EQ(maximo, 4294967295.0);
    Rango_Campo(b.campos[6], &minimo, &maximo);
    // 65535 hundredths.
    EXPECT_EQ(maximo, 655.35);
    Rango_Campo(b.campos[10], &minimo, &maximo);
    EXPECT_EQ(minimo, 1);
    EXPECT_EQ(maximo, 256);
}

TEST(Bloques, AMacIsSixPairsOfHexadecimalDigits)
{
    const Bloque_Registros &red = Bloque_Catalogo(BLOQUE_RED);
    const Campo_Registro &mac = red.campos[static_cast<size_t>(Indice_Campo(red, "mac_address"))];
    unsigned char datos[38] = {};
    // Hex digits are taken in either case and read back in upper case.
    EXPECT_TRUE(Escribir_Campo_Texto(red, mac, "00:1a:2B:3C:4D:5E", datos));
    EXPECT_EQ(Leer_Campo_Texto(red, mac, datos), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(datos[2 * 13 + 3], 0x1A);
    // Refused: five octets, a trailing colon, no separators, a single digit, and a digit that is
    // not hexadecimal.
    for (const char *malo :
         {"00:1A:2B:3C:4D", "00:1A:2B:3C:4D:5E:", "001A2B3C4D5E", "0:1A:2B:3C:4D:5E", "G0:1A:2B:3C:4D:5E"})
        EXPECT_FALSE(Escribir_Campo_Texto(red, mac, malo, datos)) << malo;
}
