// The event log without a link: the function-20 frame, the selection of the records a
// download fetches, and the loop over a fake log.
#include "link/eventos.h"
#include "link/tramas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

TEST(EventFrame, AddressesFollowTheMeterTypeGiven)
{
    struct Caso {
        char tipo;
        int posicion, area, registros;
        Bytes trama;
    } casos[] = {
        // Calendar addressing: month area and slot; the record length is not sent.
        {'1', 905, 2, 13, {0x01, 0x14, 7, 6, 0x00, 0x04, 0x00, 0x02, 0x03, 0x89}},
        {'2', 0, -1, 4, {0x01, 0x14, 7, 6, 0x00, 0x04, 0xFF, 0xFF, 0x00, 0x00}},
        // Age addressing: a 24-bit index and the registers wanted; -1 goes as FF FF FF.
        {'3', 119600, 0, 38, {0x01, 0x14, 7, 6, 0x00, 0x04, 0x01, 0xD3, 0x30, 38}},
        {'4', -1, 0, 38, {0x01, 0x14, 7, 6, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 38}},
        // No log on any other type: the address stays zero.
        {'9', 905, 2, 38, {0x01, 0x14, 7, 6, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Caso &c : casos) {
        unsigned char trama[12];
        // Filling with 0xAA shows any byte the builder leaves unwritten among the 10 compared.
        std::fill(std::begin(trama), std::end(trama), 0xAA);
        // The frame is slave, 0x14, byte count 7, reference type 6, file 0x0004, then the address:
        // calendar types put the area in bytes 6..7 and the slot in 8..9, so area 2 slot 905 is 00
        // 02 03 89, while age types put 119600 = 0x01D330 in bytes 6..8 and the register count in
        // byte 9.
        Quor_Comando_Evento(1, c.tipo, c.posicion, c.area, c.registros, trama);
        EXPECT_EQ(Bytes(trama, trama + 10), c.trama) << c.tipo << " " << c.posicion;
    }
}

// The meter's log as the selection reads it: interval 15 minutes, newest record stamped
// 10 March 2026 at 12:30 (slot 9 * 96 + 50 = 914 of the March area).
Estado_Registro Log(char tipo, long long guardados = -1)
{
    // A record sits in slot minutes / 15 of its day, 96 slots a day: 12:30 is (12 * 60 + 30) / 15
    // = 50; guardados left at -1 means no record count, which the last-N case on the field layout
    // answers with DESCARGA_FALTA_CUENTA.
    Estado_Registro e;
    e.tipo = tipo;
    e.intervalo = 15;
    // 1 marks the stamp as read; the cases pass negative values for a failed read.
    e.sello_leido = 1;
    const unsigned char sello[6] = {26, 3, 10, 12, 30, 0};
    std::copy(std::begin(sello), std::end(sello), e.sello);
    e.guardados = guardados;
    return e;
}

// A Momento_Eventos is day, month, hour, minute and an optional year, as the March and February
// cases show.
Pedido_Eventos Ultimos(long long n)
{
    Pedido_Eventos p;
    p.modo = EVENTOS_ULTIMOS;
    p.numero = n;
    return p;
}

Pedido_Eventos Por_Registros(long long n, Momento_Eventos desde)
{
    Pedido_Eventos p;
    p.modo = EVENTOS_POR_REGISTROS;
    p.numero = n;
    p.desde = desde;
    return p;
}

Pedido_Eventos Por_Fecha(Momento_Eventos desde, Momento_Eventos hasta)
{
    Pedido_Eventos p;
    p.modo = EVENTOS_POR_FECHA;
    p.desde = desde;
    p.hasta = hasta;
    return p;
}

Estado_Registro Con(Estado_Registro e, std::initializer_list<unsigned char> sello, int leido = 1)
{
    // Replaces only the stamp's leading bytes given; an empty list keeps the stamp and changes
    // just the read flag.
    std::copy(sello.begin(), sello.end(), e.sello);
    e.sello_leido = leido;
    return e;
}

TEST(EventSelection, TableOfCases)
{
    // Field layout numbers records by age, 0 for the newest at 12:30: 10:07..11:00 selects
    // 10:15..11:00, ages 9 down to 6, so first index 9 and N 4; a start of 10:16 rounds up to
    // 10:30, age 8, and an end of 10:29 leaves none. Energy slots: 10:15 on day 10 is 9 * 96 + 41
    // = 905, 11:00 is 908; a start rounds up and an end down, so 10:40..10:20 gives 907..905, a
    // range that fetches nothing.
    struct Caso {
        const char *que;
        Pedido_Eventos p;
        Estado_Registro e;
        Fin_Descarga fin;
        // What is fetched: field layout first index and N; energy layout area, first
        // slot and N (or the last slot of a range).
        long long primero = 0, n = 0;
        int area = 0;
        long long ultimo = 0;
        // Worked slots: 23:00 on 28 February is 27 * 96 + 92 = 2684, and a leap February ends at
        // 28 * 96 + 95 = 2783; 23:30 on 31 December is 30 * 96 + 94 = 2974 in area 11, the next
        // month area 0; last N caps at the stored count, so 100000 of 3 stored gives index 2 and N
        // 3.
        std::vector<Tramo_Mes> tramos = {}; // an energy range over several months
    } casos[] = {
        // Field layout, age addressing.
        {"by date, four intervals", Por_Fecha({10, 3, 10, 7}, {10, 3, 11, 0}), Log('3'), DESCARGA_HECHA, 9,
         4},
        {"one interval", Por_Fecha({10, 3, 10, 15}, {10, 3, 10, 15}), Log('3'), DESCARGA_HECHA, 9, 1},
        {"between two records", Por_Fecha({10, 3, 10, 16}, {10, 3, 10, 29}), Log('3'), DESCARGA_HECHA, 8, 0},
        {"on the hour includes it", Por_Fecha({10, 3, 12, 0}, {10, 3, 12, 0}), Log('3'), DESCARGA_HECHA, 2,
         1},
        {"after the newest record", Por_Fecha({10, 3, 13, 0}, {10, 3, 14, 0}), Log('3'), DESCARGA_FUERA},
        {"ends after the newest: stops at it", Por_Registros(10, {10, 3, 12, 0}), Log('3'), DESCARGA_HECHA, 2,
         3},
        {"index 119600 is the deepest", Por_Registros(1, {-1235, 3, -8, 30}), Log('3'), DESCARGA_HECHA,
         119600, 1},
        {"index 119601 is refused", Por_Registros(1, {-1235, 3, -8, 15}), Log('3'), DESCARGA_FUERA},
        {"negative count", Por_Registros(-1, {10, 3, 12, 0}), Log('3'), DESCARGA_FUERA},
        {"last N needs the count", Ultimos(5), Log('3'), DESCARGA_FALTA_CUENTA},
        {"last N", Ultimos(5), Log('3', 1000), DESCARGA_HECHA, 4, 5},
        {"last N beyond the log", Ultimos(100000), Log('4', 3), DESCARGA_HECHA, 2, 3},
        {"last 0", Ultimos(0), Log('3', 1000), DESCARGA_HECHA, 0, 0},
        {"last N of an empty count", Ultimos(5), Log('3', 0), DESCARGA_HECHA, 0, 0},
        {"empty log", Ultimos(5), Con(Log('3'), {255, 255, 255, 255, 255, 255}), DESCARGA_LOG_VACIO},
        {"stamp not read", Ultimos(5), Con(Log('3'), {}, -3), DESCARGA_SIN_SELLO},
        {"stamp not a date", Ultimos(5), Con(Log('3'), {26, 13, 10, 12, 30, 0}), DESCARGA_SELLO_NO_VALIDO},
        {"no log on the type", Ultimos(5), Log('5'), DESCARGA_SIN_REGISTRO},
        {"interval 0", Ultimos(5),
         [] {
             Estado_Registro e = Log('3');
             e.intervalo = 0;
             return e;
         }(),
         DESCARGA_INTERVALO_CERO},
        // Energy layout, calendar addressing: month area and slots.
        {"energy by date", Por_Fecha({10, 3, 10, 7}, {10, 3, 11, 0}), Log('1'), DESCARGA_HECHA, 905, 0, 2,
         908},
        {"energy by date, minutes backwards", Por_Fecha({10, 3, 10, 40}, {10, 3, 10, 20}), Log('2'),
         DESCARGA_HECHA, 907, 0, 2, 905},
        // A range over months: the first from its start slot to the end of its month, the
        // last from slot 0; 31 days in March (last slot 30 * 96 + 95 = 2975).
        {"energy by date into the next month",
         Por_Fecha({10, 3, 10, 7}, {10, 4, 11, 0}),
         Log('1'),
         DESCARGA_HECHA,
         905,
         0,
         2,
         908,
         {{2, 905, 2975}, {3, 0, 908}}},
        {"energy by date over a February",
         Por_Fecha({28, 2, 23, 0, 2026}, {1, 3, 0, 30, 2026}),
         Log('1'),
         DESCARGA_HECHA,
         2684,
         0,
         1,
         2,
         {{1, 2684, 2687}, {2, 0, 2}}},
        {"energy by date over a leap February",
         Por_Fecha({28, 2, 23, 0, 2028}, {1, 3, 0, 30, 2028}),
         Log('1'),
         DESCARGA_HECHA,
         2684,
         0,
         1,
         2,
         {{1, 2684, 2783}, {2, 0, 2}}},
        {"energy by date into a new year",
         Por_Fecha({31, 12, 23, 30, 2025}, {1, 1, 0, 15, 2026}),
         Log('2'),
         DESCARGA_HECHA,
         2974,
         0,
         11,
         1,
         {{11, 2974, 2975}, {0, 0, 1}}},
        {"energy by date into a new year, no years", Por_Fecha({31, 12, 23, 30}, {1, 1, 0, 15}), Log('2'),
         DESCARGA_FUERA},
        {"energy by date over more than a year", Por_Fecha({1, 1, 0, 0, 2025}, {1, 1, 0, 0, 2026}), Log('1'),
         DESCARGA_FUERA},
        {"energy by date backwards", Por_Fecha({10, 4, 10, 7}, {10, 3, 11, 0}), Log('1'), DESCARGA_FUERA},
        {"energy month 0", Por_Fecha({10, 0, 10, 7}, {10, 3, 11, 0}), Log('1'), DESCARGA_FUERA},
        {"energy to month 13", Por_Fecha({10, 3, 10, 7}, {10, 13, 11, 0}), Log('1'), DESCARGA_FUERA},
        {"energy by records", Por_Registros(2, {10, 3, 10, 15}), Log('1'), DESCARGA_HECHA, 905, 2, 2},
        {"energy month 13", Por_Registros(2, {10, 13, 10, 15}), Log('1'), DESCARGA_FUERA},
        {"energy last N", Ultimos(3), Log('2'), DESCARGA_HECHA, 912, 0, 2, 914, {{2, 912, 914}}},
        // Past the month's start the count goes on at the end of February (28 days in
        // 2026: last slot 27 * 96 + 95 = 2687): 915 records in March, 85 before.
        {"energy last N past the month's start",
         Ultimos(1000),
         Log('1'),
         DESCARGA_HECHA,
         2603,
         0,
         1,
         914,
         {{1, 2603, 2687}, {2, 0, 914}}},
        {"energy last 0", Ultimos(0), Log('1'), DESCARGA_HECHA, 915, 0, 2, 914, {{2, 915, 914}}},
        {"energy by date, stamp not read", Por_Fecha({10, 3, 10, 7}, {10, 3, 11, 0}),
         Con(Log('1'), {0, 0, 0}, -4), DESCARGA_HECHA, 905, 0, 2, 908},
        {"energy last N, stamp not read", Ultimos(3), Con(Log('1'), {0, 0, 0}, -4), DESCARGA_SIN_SELLO},
        {"energy last N, empty log", Ultimos(3), Con(Log('1'), {255, 255, 255, 255, 255, 255}),
         DESCARGA_LOG_VACIO},
        {"energy last N, stamp not a date", Ultimos(3), Con(Log('1'), {26, 0, 10, 12, 30, 0}),
         DESCARGA_SELLO_NO_VALIDO},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        Seleccion_Registros s;
        // Only a finished selection has fields worth checking; every other outcome ends the case
        // here.
        ASSERT_EQ(Seleccionar_Registros(c.p, c.e, &s), c.fin);
        if (c.fin != DESCARGA_HECHA)
            continue;
        // Only types '3' and '4' use the field layout.
        EXPECT_EQ(s.campos, c.e.tipo == '3' || c.e.tipo == '4');
        if (s.campos) {
            EXPECT_EQ(s.primer_indice, c.primero);
            EXPECT_EQ(s.N, c.n);
            // On the field layout the number of addresses fetched is N itself.
            EXPECT_EQ(Direcciones_Seleccion(s), c.n);
        } else {
            EXPECT_EQ(s.area_mes, c.area);
            EXPECT_EQ(s.primer_slot, c.primero);
            // Date and last-N selections are slot ranges; by-records selections give a first slot
            // and a count.
            EXPECT_EQ(s.rango, c.p.modo != EVENTOS_POR_REGISTROS);
            if (s.rango)
                EXPECT_EQ(s.ultimo_slot, c.ultimo);
            else
                EXPECT_EQ(s.N, c.n);
            // A date range within one month leaves tramos empty, while last N lists even a single
            // month.
            EXPECT_EQ(s.tramos, c.tramos);
        }
    }
}

// The last N records go back no further than the meter's twelve month areas.
TEST(EventSelection, EnergyLastRecordsStopAfterAYear)
{
    Seleccion_Registros s;
    ASSERT_EQ(Seleccionar_Registros(Ultimos(119601), Log('1'), &s), DESCARGA_HECHA);
    // Twelve month areas back from March 2026 reach April 2025, area 3.
    ASSERT_EQ(s.tramos.size(), 12u);
    EXPECT_EQ(s.tramos.front().area_mes, 3); // April 2025
    // The newest month runs from slot 0 to the stamp's slot 914.
    EXPECT_EQ(s.tramos.back(), (Tramo_Mes{2, 0, 914}));
    long long todos = 0;
    for (const Tramo_Mes &t : s.tramos)
        todos += t.ultimo_slot - t.primer_slot + 1;
    // Addresses across months are the sum of each month's slot span.
    EXPECT_EQ(Direcciones_Seleccion(s), todos);
    // The year's cap leaves fewer records than asked.
    EXPECT_LT(todos, 119601);
}

// A log of records by address: a record, an empty one, or a failed read.
struct Log_Falso {
    std::map<long long, int> fallos;  // address -> engine result
    std::vector<long long> vacios;    // addresses holding an empty record
    std::vector<std::string> pedidos; // "position/area/registers" as asked
    // Returns the failure code listed for the address, or 1 after copying 2 * registros bytes of a
    // made-up record; every request is logged either way.
    int leer(int posicion, int area, int registros, unsigned char *destino)
    {
        pedidos.push_back(std::to_string(posicion) + "/" + std::to_string(area) + "/" +
                          std::to_string(registros));
        auto f = fallos.find(posicion);
        if (f != fallos.end())
            return f->second;
        // The minute is the address, value k of the record is 100 * address + k.
        unsigned char r[2 * REGISTROS_EVENTO_CAMPOS] = {
            26, 3, 10, 12, static_cast<unsigned char>(posicion % 60), 0};
        bool campos = registros == REGISTROS_EVENTO_CAMPOS;
        // Floats start at byte 8 on the field layout and byte 6 on the energy layout; value 4 of
        // slot 906 is 90604.
        for (int k = 0; k < (campos ? VALORES_CAMPOS : VALORES_ENERGIA); ++k)
            Escribir_Float(r + (campos ? 8 : 6), k, static_cast<float>(100 * posicion + k));
        // Byte 6 at 0xFF marks the record empty to the loop.
        if (std::find(vacios.begin(), vacios.end(), posicion) != vacios.end())
            r[6] = 0xFF;
        std::copy(r, r + 2 * registros, destino);
        return 1;
    }
};

// Stamp byte 4 is the minute, which Log_Falso sets to the address mod 60.
std::vector<int> Minutos(const Eventos_Descargados &d)
{
    std::vector<int> m;
    for (const Fila_Evento &f : d.filas)
        m.push_back(f.sello[4]);
    return m;
}

Eventos_Descargados Recorrer(Log_Falso &log, const Seleccion_Registros &s, Avisos_Descarga avisos = {})
{
    Eventos_Descargados d;
    // Hands log.leer to the loop as its read callback; avisos defaults to none.
    Recorrer_Seleccion(
        s, [&log](int p, int a, int r, unsigned char *destino) { return log.leer(p, a, r, destino); }, avisos,
        &d);
    return d;
}

TEST(EventLoop, FieldLayoutCountsDownAndDecodesTheValues)
{
    Log_Falso log;
    Seleccion_Registros s;
    s.campos = true;
    s.primer_indice = 9;
    s.N = 4;
    Eventos_Descargados d = Recorrer(log, s);
    // Indices go down from primer_indice, each with area 0 and 38 registers.
    EXPECT_EQ(log.pedidos, (std::vector<std::string>{"9/0/38", "8/0/38", "7/0/38", "6/0/38"}));
    EXPECT_EQ(Minutos(d), (std::vector<int>{9, 8, 7, 6}));
    EXPECT_EQ(d.filas[0].valores, VALORES_CAMPOS);
    // Value k of address 9 is 900 + k.
    EXPECT_EQ(d.filas[0].valor[0], 900.0f);
    EXPECT_EQ(d.filas[0].valor[16], 916.0f);
    EXPECT_EQ(d.pedidos, 4);
    EXPECT_EQ(d.total, 4);
    EXPECT_FALSE(d.parada);
}

TEST(EventLoop, EnergyRangeSendsTheAreaWithEverySlot)
{
    Log_Falso log;
    Seleccion_Registros s;
    s.rango = true;
    s.area_mes = 2;
    s.primer_slot = 905;
    s.ultimo_slot = 907;
    Eventos_Descargados d = Recorrer(log, s);
    // Each energy slot is fetched as 13 registers with its month area, 2.
    EXPECT_EQ(log.pedidos, (std::vector<std::string>{"905/2/13", "906/2/13", "907/2/13"}));
    ASSERT_EQ(d.filas.size(), 3u);
    EXPECT_FALSE(d.campos);
    EXPECT_EQ(d.filas[1].valores, VALORES_ENERGIA);
    EXPECT_EQ(d.filas[1].valor[4], 90604.0f);
    // A range whose last slot lies below its first fetches nothing.
    s.ultimo_slot = 904;
    log.pedidos.clear();
    EXPECT_TRUE(Recorrer(log, s).filas.empty());
    EXPECT_TRUE(log.pedidos.empty());
}

TEST(EventLoop, ARangeOverMonthsSendsEachMonthsArea)
{
    Log_Falso log;
    Seleccion_Registros s;
    s.rango = true;
    s.tramos = {{1, 2686, 2687}, {2, 0, 1}};
    Eventos_Descargados d = Recorrer(log, s);
    EXPECT_EQ(log.pedidos, (std::vector<std::string>{"2686/1/13", "2687/1/13", "0/2/13", "1/2/13"}));
    EXPECT_EQ(d.filas.size(), 4u);
    EXPECT_EQ(d.total, 4);
    // A failure after a row ends the whole range, and is counted.
    log.pedidos.clear();
    // Slot 0, the first of the second month, fails after two rows.
    log.fallos[0] = -4;
    d = Recorrer(log, s);
    EXPECT_EQ(log.pedidos, (std::vector<std::string>{"2686/1/13", "2687/1/13", "0/2/13"}));
    EXPECT_EQ(d.fallo, -4);
    EXPECT_EQ(d.fallidos, 1);
}

TEST(EventLoop, UnreadableBeforeARowIsSkippedAfterItEndsAndEmptyRecordsGiveNoRow)
{
    Seleccion_Registros s;
    s.campos = true;
    s.primer_indice = 9;
    s.N = 6;
    Log_Falso log;
    // 9 and 8 fail before any row and are skipped, 7 gives a row, 6 fails after it and ends the
    // loop: 4 requests, 3 failures, and primer_fallo keeps the first code, -1.
    log.fallos = {{9, -1}, {8, -3}, {6, -2}};
    Eventos_Descargados d = Recorrer(log, s);
    EXPECT_EQ(Minutos(d), std::vector<int>{7});
    EXPECT_EQ(d.pedidos, 4);
    EXPECT_EQ(d.fallidos, 3); // the two skipped and the one that ended it
    EXPECT_EQ(d.primer_fallo, -1);

    Log_Falso hueco;
    // An empty record at 8 gives no row, yet the loop goes on through all 6 requests.
    hueco.vacios = {8};
    d = Recorrer(hueco, s);
    EXPECT_EQ(Minutos(d), (std::vector<int>{9, 7, 6, 5, 4}));
    EXPECT_EQ(d.pedidos, 6);
}

TEST(EventLoop, TheNoticesSeeEachRowAndStopEndsTheLoopAfterTheRequestInFlight)
{
    Seleccion_Registros s;
    s.campos = true;
    s.primer_indice = 899;
    s.N = 900;
    Log_Falso log;
    log.vacios = {899, 898};
    long long empezado = -1;
    std::vector<long long> avisos_pedidos;
    int filas_vistas = 0;
    Avisos_Descarga avisos;
    // empezar sees the total, 900, before any request.
    avisos.empezar = [&](const Eventos_Descargados &d) { empezado = d.total; };
    // avance runs after every request, with nueva null when no row came; returning true stops the
    // loop.
    avisos.avance = [&](const Eventos_Descargados &d, const Fila_Evento *nueva) {
        avisos_pedidos.push_back(d.pedidos);
        filas_vistas += nueva != nullptr;
        return d.filas.size() == 2; // stop once the second row is in
    };
    // 899 and 898 are empty, 897 and 896 give rows, so the stop comes after the fourth request and
    // no fifth is sent.
    Eventos_Descargados d = Recorrer(log, s, avisos);
    EXPECT_EQ(empezado, 900);
    EXPECT_EQ(avisos_pedidos, (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_EQ(filas_vistas, 2);
    EXPECT_EQ(Minutos(d), (std::vector<int>{897 % 60, 896 % 60}));
    EXPECT_TRUE(d.parada);
    EXPECT_EQ(log.pedidos.size(), 4u);
}

TEST(EventNames, CaptionsAndDecimalsByCode)
{
    char rotulo[64];
    const struct {
        int codigo;
        const char *rotulo;
        int decimales;
    } casos[] = {
        {0, "V1 (V)", 2},      {5, "V31(V)", 2},     {10, " P1 (kW)", 3}, {22, " PF1", 3},
        {52, " EP+ (kWh)", 2}, {40, " Reserved", 3}, {61, "? (61)", 3},   {-1, "? (-1)", 3},
    };
    for (const auto &c : casos) {
        // Writes the caption into rotulo; unknown codes, negative ones included, come out as "?
        // (code)" with 3 decimals.
        Rotulo_Variable(c.codigo, rotulo);
        EXPECT_STREQ(rotulo, c.rotulo) << c.codigo;
        EXPECT_EQ(Decimales_Variable(c.codigo), c.decimales) << c.codigo;
    }
}

} // namespace
