/*
 * Builds the meter's Modbus register catalogue once: the readout blocks and the configuration
 * blocks, each with its register spans and its fields (register, format, key, unit, description,
 * and on some fields a range, flags, scale, offset or bit number). The builders in the anonymous
 * namespace work out each field's register from their loop indexes. Construir puts the blocks in
 * order, and Bloques_Catalogo keeps that vector in a function-local static for the rest of the
 * program. Blocks are looked up by position or by name, and fields by key. Bloque_Disponible
 * filters a block by the meter's type code and model name.
 */
#include "link/catalogo.h"

#include <cstring>
#include <string>

namespace {

// Sets register and format through aggregate initialisation and the four texts afterwards. Every
// other member keeps its default, so ranges, flags, scale, offset and caracteres come only from
// the helpers below or from direct assignment.
Campo_Registro Campo(int registro, Formato_Registro formato, const std::string &clave,
                     const std::string &unidad, const std::string &descripcion)
{
    Campo_Registro c{registro, formato};
    c.clave = clave;
    c.unidad = unidad;
    c.descripcion = descripcion;
    return c;
}

// Takes the field by value and returns the changed copy, so it nests with Campo(...) and
// Con_Banderas(...) in either order.
Campo_Registro Con_Rango(Campo_Registro c, double minimo, double maximo)
{
    c.minimo = minimo;
    c.maximo = maximo;
    return c;
}

// ORs the flags in, so flags set earlier on the same field are kept.
Campo_Registro Con_Banderas(Campo_Registro c, unsigned banderas)
{
    c.banderas |= banderas;
    return c;
}

Bloque_Registros Bloque(int id, const std::string &nombre, std::vector<Tramo_Registros> tramos,
                        const std::string &descripcion)
{
    Bloque_Registros b;
    b.id = id;
    b.nombre = nombre;
    b.tramos = std::move(tramos);
    b.descripcion = descripcion;
    return b;
}

// Sets both configuration and the meter-file mark; Reloj sets only the first, which keeps the
// clock out of that file.
Bloque_Registros Configuracion(Bloque_Registros b)
{
    b.configuracion = true;
    b.en_fichero = true;
    return b;
}

std::string Numero(int n)
{
    return std::to_string(n);
}

// Pads 0–9 to two digits, so the display item keys run item_00 to item_63 and sort as text in item
// order.
std::string Dos_Cifras(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// ------------------------------------------------------------------ readouts

struct Magnitud {
    const char *clave;
    const char *unidad;
    const char *descripcion;
};

// The 27 quantities of the measurements and of the maximums and minimums, in register order.
const Magnitud Magnitudes[27] = {
    {"v1", "V", "phase voltage L1-N"},
    {"v2", "V", "phase voltage L2-N"},
    {"v3", "V", "phase voltage L3-N"},
    {"v12", "V", "line voltage L1-L2"},
    {"v23", "V", "line voltage L2-L3"},
    {"v31", "V", "line voltage L3-L1"},
    {"i1", "A", "current L1"},
    {"i2", "A", "current L2"},
    {"i3", "A", "current L3"},
    {"in", "A", "neutral current"},
    {"p1", "kW", "active power L1"},
    {"p2", "kW", "active power L2"},
    {"p3", "kW", "active power L3"},
    {"p", "kW", "total active power"},
    {"q1", "kvar", "reactive power L1"},
    {"q2", "kvar", "reactive power L2"},
    {"q3", "kvar", "reactive power L3"},
    {"q", "kvar", "total reactive power"},
    {"s1", "kVA", "apparent power L1"},
    {"s2", "kVA", "apparent power L2"},
    {"s3", "kVA", "apparent power L3"},
    {"s", "kVA", "total apparent power"},
    {"pf1", "", "power factor L1"},
    {"pf2", "", "power factor L2"},
    {"pf3", "", "power factor L3"},
    {"pf", "", "total power factor"},
    {"f", "Hz", "frequency"},
};
// The three averages follow the 27 quantities both in the measurements and in the max/min rows.
const Magnitud Medias[3] = {
    {"u_avg_phase", "V", "average phase voltage"},
    {"u_avg_line", "V", "average line voltage"},
    {"i_avg", "A", "average current"},
};

// Thirty floats of two registers each from register 6: k 0–26 take Magnitudes, 27–29 take Medias,
// so "i_avg" is at 6 + 2·29 = 64 and the last field ends at 65. The span of 80 reaches 85 and so
// also covers the totals at 66–85 named by energy_time.
Bloque_Registros Medidas()
{
    // The panel reads 80 registers: the last ten floats are the energy totals of energy_time.
    Bloque_Registros b = Bloque(BLOQUE_MEDIDAS, "measurements", {{6, 80}}, "instantaneous measurements");
    for (int k = 0; k < 30; ++k) {
        const Magnitud &m = k < 27 ? Magnitudes[k] : Medias[k - 27];
        b.campos.push_back(Campo(6 + 2 * k, FORMATO_FLOAT, m.clave, m.unidad, m.descripcion));
    }
    return b;
}

struct Tipo_Energia {
    const char *clave;
    const char *unidad;
    const char *descripcion;
};
const Tipo_Energia Energias[4] = {
    {"active_import", "kWh", "active energy imported"},
    {"active_export", "kWh", "active energy exported"},
    {"reactive_inductive", "kvarh", "reactive energy inductive"},
    {"reactive_capacitive", "kvarh", "reactive energy capacitive"},
};

// Four counters of eight floats, 16 registers per counter: register 86 + 16e + 2k. For example
// e=2, k=3 gives 124, "reactive_inductive.t3"; e=3, k=7 gives 148–149, the last two registers of
// 86 + 64.
Bloque_Registros Energias_Tarifas()
{
    Bloque_Registros b =
        Bloque(BLOQUE_ENERGIAS, "energies", {{86, 64}}, "energy counters and tariff energies");
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < 8; ++k) {
            const Tipo_Energia &t = Energias[e];
            // Slot 0 is the total, slot 7 the previous period, and slots 1–6 the tariffs.
            std::string parte = k == 0 ? "total" : k == 7 ? "previous" : "t" + Numero(k);
            std::string que = k == 0   ? "in all"
                              : k == 7 ? "of the previous period (the calendar month before this one)"
                                       : "of tariff " + Numero(k);
            b.campos.push_back(Campo(86 + 16 * e + 2 * k, FORMATO_FLOAT, std::string(t.clave) + "." + parte,
                                     t.unidad, std::string(t.descripcion) + " " + que));
        }
    return b;
}

// Three columns of six floats, 12 registers per column: register 382 + 12c + 2k. For example c=1,
// k=3 gives 400, "i1.maximum". The 36 registers run 382–417.
Bloque_Registros Demanda()
{
    static const Magnitud valores[6] = {
        {"p", "kW", "active power"}, {"q", "kvar", "reactive power"}, {"s", "kVA", "apparent power"},
        {"i1", "A", "current L1"},   {"i2", "A", "current L2"},       {"i3", "A", "current L3"},
    };
    static const char *const columnas[3][2] = {
        {"present", "demand now (15-minute sliding average)"},
        {"maximum", "maximum demand since the last demand reset"},
        {"previous", "maximum demand of the previous period"},
    };
    Bloque_Registros b = Bloque(BLOQUE_DEMANDA, "demand", {{382, 36}}, "demand");
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 6; ++k)
            b.campos.push_back(Campo(382 + 12 * c + 2 * k, FORMATO_FLOAT,
                                     std::string(valores[k].clave) + "." + columnas[c][0], valores[k].unidad,
                                     std::string(columnas[c][1]) + ", " + valores[k].descripcion));
    return b;
}

Bloque_Registros Maximos_Minimos()
{
    static const char *const columnas[4][2] = {
        {"max", "maximum since the last reset"},
        {"min", "minimum since the last reset"},
        {"previous_max", "maximum of the previous period"},
        {"previous_min", "minimum of the previous period"},
    };
    // Column by column: columns 1 and 2 from 166, columns 3 and 4 from 274.
    Bloque_Registros b = Bloque(BLOQUE_MAXMIN, "max_min", {{166, 108}, {274, 108}}, "maximums and minimums");
    // Rows: V1..S, the total power factor, F, then the three averages.
    const Magnitud *filas[27];
    // Rows 0–21 are v1 to s. The per-phase power factors (Magnitudes 22–24) are skipped, so rows
    // 22 and 23 point at entries 25 and 26. The rows therefore do not follow Magnitudes one to
    // one.
    for (int k = 0; k < 22; ++k)
        filas[k] = &Magnitudes[k];
    filas[22] = &Magnitudes[25];
    filas[23] = &Magnitudes[26];
    for (int k = 0; k < 3; ++k)
        filas[24 + k] = &Medias[k];
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 27; ++k) {
            const Magnitud &fila = *filas[k];
            // Each column has 27 floats, which is 54 registers: c=0 starts at 166, c=1 at 220, c=2
            // at 274 and c=3 at 328. Each 108-register span holds two columns. For example c=3 and
            // row 23 (f) give 274 + 54 + 46 = 374, "f.previous_min".
            int registro = (c < 2 ? 166 : 274) + 54 * (c % 2) + 2 * k;
            b.campos.push_back(Campo(registro, FORMATO_FLOAT, std::string(fila.clave) + "." + columnas[c][0],
                                     fila.unidad, std::string(columnas[c][1]) + ", " + fila.descripcion));
        }
    return b;
}

// Each field is one U16 register with a scale, consecutive from 528. THD is at 528–533, voltage
// fundamentals at 534–536, voltage crest factors at 537–539, current fundamentals at 540–542 and
// current crest factors at 543–545. Orders start at 546. The two spans, 528–605 and 606–725, cover
// these registers together.
Bloque_Registros Armonicos()
{
    Bloque_Registros b =
        Bloque(BLOQUE_ARMONICOS, "harmonics", {{528, 78}, {606, 120}}, "harmonic distortion by order");
    static const char *const fases[6] = {"v1", "v2", "v3", "i1", "i2", "i3"};
    static const char *const nombres[6] = {"voltage L1", "voltage L2", "voltage L3",
                                           "current L1", "current L2", "current L3"};
    // Captures b by reference, so fields are appended in call order, and sets escala on each one.
    auto resumen = [&](int registro, const std::string &clave, double escala, const char *unidad,
                       const std::string &descripcion) {
        Campo_Registro c = Campo(registro, FORMATO_U16, clave, unidad, descripcion);
        c.escala = escala;
        b.campos.push_back(c);
    };
    for (int k = 0; k < 6; ++k)
        resumen(528 + k, std::string("thd_") + fases[k], 0.01, "%",
                std::string("total harmonic distortion, ") + nombres[k]);
    for (int k = 0; k < 3; ++k)
        resumen(534 + k, std::string("fundamental_") + fases[k], 0.1, "V",
                std::string("fundamental, ") + nombres[k]);
    for (int k = 0; k < 3; ++k)
        resumen(537 + k, std::string("crest_factor_") + fases[k], 0.001, "",
                std::string("crest factor, ") + nombres[k]);
    for (int k = 0; k < 3; ++k)
        resumen(540 + k, std::string("fundamental_") + fases[3 + k], 0.1, "A",
                std::string("fundamental, ") + nombres[3 + k]);
    for (int k = 0; k < 3; ++k)
        resumen(543 + k, std::string("crest_factor_") + fases[3 + k], 0.001, "",
                std::string("crest factor, ") + nombres[3 + k]);
    // Orders 2 to 31, six values each, in % of the fundamental.
    for (int v = 0; v < 180; ++v) {
        // v runs over 30 orders of 6 phases: the order is 2 + v/6 and the phase is v%6. For
        // example v=13 gives order 4, phase v2, register 559; v=179 gives order 31, phase i3,
        // register 725.
        int orden = 2 + v / 6;
        resumen(546 + v, "order_" + Numero(orden) + "." + fases[v % 6], 0.01, "%",
                "harmonic " + Numero(orden) + ", " + nombres[v % 6] + ", of the fundamental");
    }
    return b;
}

// Two groups of seven floats, 14 registers per group: register registro + 14g + 2k. The costs
// block at 1028 puts its second group, "energy", at 1042–1055. The emissions block at 1042 reads
// those same registers as its first group, also "energy", so those values show in both blocks.
Bloque_Registros Consulta(int id, const char *nombre, int registro, const char *clave_1, const char *unidad_1,
                          const char *que_1, const char *clave_2, const char *unidad_2, const char *que_2)
{
    Bloque_Registros b = Bloque(id, nombre, {{registro, 28}}, nombre);
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < 7; ++k) {
            // k 0–5 give t1 to t6 and k=6 gives the total; here the total comes last, unlike in
            // Energias_Tarifas.
            std::string parte = k < 6 ? "t" + Numero(k + 1) : "total";
            std::string que = k < 6 ? "of tariff " + Numero(k + 1) : "in all";
            b.campos.push_back(Campo(registro + 14 * g + 2 * k, FORMATO_FLOAT,
                                     std::string(g ? clave_2 : clave_1) + "." + parte,
                                     g ? unidad_2 : unidad_1, std::string(g ? que_2 : que_1) + " " + que));
        }
    return b;
}

Bloque_Registros Energia_Tiempo()
{
    // The spans are not in register order: the two U32 counters at 1024–1027 come first, then the
    // totals at 66–85, which the measurements span also reads.
    Bloque_Registros b = Bloque(BLOQUE_ENERGIA_TIEMPO, "energy_time", {{1024, 4}, {66, 20}},
                                "energy totals and time counters");
    b.campos.push_back(Campo(1024, FORMATO_U32, "seconds_in_service", "s", "time in service"));
    b.campos.push_back(Campo(1026, FORMATO_U32, "seconds_high_load", "s",
                             "time under high load (P above half the rated power)"));
    static const Magnitud totales[10] = {
        {"active_import", "kWh", "active energy imported"},
        {"active_export", "kWh", "active energy exported"},
        {"reactive_inductive", "kvarh", "reactive energy inductive"},
        {"reactive_capacitive", "kvarh", "reactive energy capacitive"},
        {"apparent", "kVAh", "apparent energy"},
        {"reactive_q1", "kvarh", "reactive energy, quadrant I"},
        {"reactive_q2", "kvarh", "reactive energy, quadrant II"},
        {"reactive_q3", "kvarh", "reactive energy, quadrant III"},
        {"reactive_q4", "kvarh", "reactive energy, quadrant IV"},
        {"active_net", "kWh", "net active energy (imported less exported)"},
    };
    for (int k = 0; k < 10; ++k)
        b.campos.push_back(
            Campo(66 + 2 * k, FORMATO_FLOAT, totales[k].clave, totales[k].unidad, totales[k].descripcion));
    return b;
}

// ------------------------------------------------------------------ configuration

Bloque_Registros Equipo()
{
    // Several settings share one register as its high and low byte: 2054 holds the address and
    // baud code, 2055 the format code and reply delay. The three serial link fields and, in Red,
    // the port and IP address are flagged CAMPO_ENLACE.
    Bloque_Registros b =
        Configuracion(Bloque(BLOQUE_EQUIPO, "equipment", {{2054, 23}}, "equipment settings"));
    auto &c = b.campos;
    c.push_back(Con_Banderas(
        Con_Rango(Campo(2054, FORMATO_BYTE_ALTO, "modbus_address", "", "Modbus address of the meter (1-247)"),
                  1, 247),
        CAMPO_ENLACE));
    c.push_back(Con_Banderas(Campo(2054, FORMATO_BYTE_BAJO, "baud_code", "",
                                   "baud rate: 0 = 2400, 1 = 4800, 2 = 9600, 3 = 19200, 4 = 38400"),
                             CAMPO_ENLACE));
    c.push_back(Con_Banderas(
        Campo(2055, FORMATO_BYTE_ALTO, "format_code", "", "frame format: 0 = 8N1, 1 = 8O1, 2 = 8E1, 3 = 8N2"),
        CAMPO_ENLACE));
    c.push_back(Campo(2055, FORMATO_BYTE_BAJO, "reply_delay_ms", "ms", "delay before the meter replies"));
    c.push_back(Campo(2058, FORMATO_BYTE_ALTO, "wiring", "",
                      "wiring: 0 = three phases and neutral, 1 = four wires balanced (one CT), "
                      "2 = three phases without neutral"));
    // The ratios divide by the secondaries: none of the four is ever 0.
    c.push_back(
        Con_Rango(Campo(2060, FORMATO_U32, "ct_primary_a", "A", "current transformer primary"), 1, 99999));
    c.push_back(
        Con_Rango(Campo(2062, FORMATO_U32, "vt_primary_v", "V", "voltage transformer primary"), 1, 1000000));
    c.push_back(Con_Rango(
        Campo(2064, FORMATO_U16, "ct_secondary_a", "A", "current transformer secondary (1 or 5)"), 1, 5));
    c.push_back(
        Con_Rango(Campo(2065, FORMATO_U16, "vt_secondary_v", "V", "voltage transformer secondary"), 1, 1000));
    c.push_back(Campo(2066, FORMATO_U32, "pulse_weight_wh", "Wh", "energy per pulse of the pulse output"));
    c.push_back(Campo(2068, FORMATO_U16, "pulse_width_ms", "ms", "width of a pulse"));
    c.push_back(Campo(2073, FORMATO_U16, "demand_period_min", "min", "demand period"));
    c.push_back(Campo(2074, FORMATO_U16, "demand_subperiods", "",
                      "demand sub-periods (1 = fixed window, more = sliding window)"));
    c.push_back(Campo(2075, FORMATO_U16, "pulse_energy", "",
                      "energy counted by the pulse output: 0 = kWh+, 1 = kWh-, 2 = kvarh+, 3 = kvarh-"));
    return b;
}

Bloque_Registros Red()
{
    // The span runs from 2270 to 2288.
    Bloque_Registros b = Configuracion(Bloque(BLOQUE_RED, "network", {{2270, 19}}, "network settings"));
    auto &c = b.campos;
    c.push_back(
        Con_Banderas(Campo(2270, FORMATO_U16, "tcp_port", "", "TCP port of the meter"), CAMPO_ENLACE));
    Campo_Registro ip =
        Con_Banderas(Campo(2271, FORMATO_DIRECCION, "ip_address", "", "IP address"), CAMPO_ENLACE);
    // For the address formats, caracteres is 4. The IP is at 2271–2274, the mask at 2275–2278 and
    // the gateway at 2279–2282, which leaves 2283–2288 to the MAC field.
    ip.caracteres = 4;
    c.push_back(ip);
    Campo_Registro mascara = Campo(2275, FORMATO_DIRECCION, "subnet_mask", "", "subnet mask");
    mascara.caracteres = 4;
    c.push_back(mascara);
    Campo_Registro puerta = Campo(2279, FORMATO_DIRECCION, "gateway", "", "default gateway");
    puerta.caracteres = 4;
    c.push_back(puerta);
    c.push_back(Campo(2283, FORMATO_MAC, "mac_address", "", "MAC address"));
    return b;
}

Bloque_Registros Display()
{
    // Two spans: 2052–2053 for four byte settings, and 2289–2292 for the 64 item bits.
    Bloque_Registros b =
        Configuracion(Bloque(BLOQUE_DISPLAY, "display", {{2052, 2}, {2289, 4}}, "the meter's display"));
    auto &c = b.campos;
    c.push_back(Campo(2052, FORMATO_BYTE_ALTO, "page_time_s", "s", "display page scroll time"));
    c.push_back(Con_Rango(Campo(2052, FORMATO_BYTE_BAJO, "event_interval_min", "min",
                                "event record interval (0-59; a change clears the log)"),
                          0, 59));
    c.push_back(Campo(2053, FORMATO_BYTE_ALTO, "backlight_s", "s", "backlight time (0 = always on)"));
    c.push_back(Con_Rango(Campo(2053, FORMATO_BYTE_BAJO, "contrast", "", "contrast (0-9)"), 0, 9));
    for (int n = 0; n < 64; ++n) {
        // Sixteen items per register: n/16 picks the register, and n%16 goes into caracteres as
        // the bit number. For example n=37 gives register 2291, bit 5, key "item_37".
        Campo_Registro item = Campo(2289 + n / 16, FORMATO_BIT, "item_" + Dos_Cifras(n), "",
                                    "display item " + Numero(n) + " shown (1) or not (0)");
        item.caracteres = n % 16;
        c.push_back(item);
    }
    return b;
}

Bloque_Registros Salida(int id, int n, int registro)
{
    // Eight registers from registro: the function, delay and variable, two floats at +3 and +5
    // (two registers each), and the hysteresis at +7. Output 1 covers 2077–2084 and output 2
    // covers 2086–2093.
    Bloque_Registros b = Configuracion(Bloque(id, "output_" + Numero(n), {{registro, 8}},
                                              "output " + Numero(n) + ": relay, alarm or analog"));
    // With modelo_simple false, Bloque_Disponible refuses these blocks for ZENT4 and ZENT4-TCP.
    b.modelo_simple = false;
    auto &c = b.campos;
    c.push_back(Campo(registro, FORMATO_U16, "function", "",
                      "function: 0 disabled, 1 alarm, 2 manual, 3 analog 4-20 mA"));
    c.push_back(Campo(registro + 1, FORMATO_CENTESIMAS, "delay_s", "s", "delay"));
    c.push_back(Campo(registro + 2, FORMATO_U16, "variable", "", "variable watched (code 0-60)"));
    c.push_back(Campo(registro + 3, FORMATO_FLOAT, "high_limit", "",
                      "high limit (analog: the value that gives 20 mA)"));
    c.push_back(
        Campo(registro + 5, FORMATO_FLOAT, "low_limit", "", "low limit (analog: the value that gives 4 mA)"));
    c.push_back(Campo(registro + 7, FORMATO_CENTESIMAS, "hysteresis_pct", "%", "hysteresis"));
    return b;
}

Bloque_Registros Clave()
{
    Bloque_Registros b = Configuracion(Bloque(BLOQUE_CLAVE, "access_code", {{2059, 1}}, "access code"));
    b.campos.push_back(Con_Rango(
        Campo(2059, FORMATO_U16, "code", "", "access code the meter's commands carry (0-9999)"), 0, 9999));
    // back() is the field just pushed, so the secret flag goes onto the code field alone.
    b.campos.back().banderas |= CAMPO_SECRETO;
    return b;
}

Bloque_Registros Tarifas()
{
    // Three separate spans: 2069–2071, the mode register 2096, and 2193, whose high and low bytes
    // hold two settings.
    Bloque_Registros b = Configuracion(
        Bloque(BLOQUE_TARIFAS, "tariffs", {{2069, 3}, {2096, 1}, {2193, 1}}, "general tariff settings"));
    auto &c = b.campos;
    c.push_back(
        Con_Rango(Campo(2069, FORMATO_U16, "tariffs_in_use", "", "number of tariffs in use (1-6)"), 0, 255));
    c.push_back(Campo(2070, FORMATO_INTERRUPTOR, "summer_time_auto", "",
                      "automatic change to and from summer time (1 on, 0 off)"));
    c.push_back(Con_Rango(
        Campo(2071, FORMATO_U16, "periods_in_use", "", "number of periods in use (1-12, mode 2 only)"), 0,
        255));
    c.push_back(Con_Rango(
        Campo(2096, FORMATO_U16, "mode", "", "tariff mode: 0 no tariffs, 1 two seasons, 2 twelve periods"), 0,
        2));
    c.push_back(Con_Rango(
        Campo(2193, FORMATO_BYTE_ALTO, "holiday_profile", "", "day profile used on holidays (1-6)"), 1, 6));
    c.push_back(Con_Rango(
        Campo(2193, FORMATO_BYTE_BAJO, "billing_day", "", "billing day of the month (1-28)"), 1, 28));
    return b;
}

Bloque_Registros Perfil(int n)
{
    // Both base registers come from the profile number. The block id BLOQUE_PERFIL_1 + n − 1 takes
    // the six profile ids as consecutive values.
    int horas = Registro_Horas_Perfil(n), tarifas = Registro_Tarifas_Perfil(n);
    Bloque_Registros b =
        Configuracion(Bloque(BLOQUE_PERFIL_1 + n - 1, "profile_" + Numero(n), {{horas, 8}, {tarifas, 4}},
                             "day profile " + Numero(n) + ": eight switching points"));
    for (int k = 1; k <= 8; ++k) {
        std::string punto = "point_" + Numero(k);
        // The first point's time is never written: the meter keeps its own.
        unsigned banderas = k == 1 ? static_cast<unsigned>(CAMPO_SOLO_LECTURA) : 0u;
        // Point k's time is the one register horas + k − 1, with the hour in the high byte and the
        // minute in the low byte.
        Campo_Registro hora = Con_Banderas(Campo(horas + k - 1, FORMATO_BYTE_ALTO, punto + ".hour", "h",
                                                 "hour the point " + Numero(k) + " switches at"),
                                           banderas);
        Campo_Registro minuto = Con_Banderas(Campo(horas + k - 1, FORMATO_BYTE_BAJO, punto + ".minute", "min",
                                                   "minute the point " + Numero(k) + " switches at"),
                                             banderas);
        // Point 1 gets the read-only flag and no range; points 2–8 get 0–23 and 0–59.
        b.campos.push_back(k == 1 ? hora : Con_Rango(hora, 0, 23));
        b.campos.push_back(k == 1 ? minuto : Con_Rango(minuto, 0, 59));
        // Two tariffs per register: odd k takes the high byte and even k the low byte. For example
        // k=1 and k=2 use tarifas + 0, while k=7 and k=8 use tarifas + 3.
        Campo_Registro t = Campo(tarifas + (k - 1) / 2, k % 2 ? FORMATO_BYTE_ALTO : FORMATO_BYTE_BAJO,
                                 punto + ".tariff", "", "tariff (1-6) from the point " + Numero(k) + " on");
        t.desplazamiento = 1;
        b.campos.push_back(Con_Rango(t, 1, 6));
    }
    return b;
}

Bloque_Registros Festivos()
{
    // Yearly holiday k is at 2194 + k (2195–2216), with the day in the high byte and the month in
    // the low byte. Day and month ranges start at 0, the value the description gives for an unused
    // entry.
    Bloque_Registros b =
        Configuracion(Bloque(BLOQUE_FESTIVOS, "holidays", {{2195, 22}, {2217, 20}},
                             "holidays: 22 on the same date every year, 10 of one given year (0 = unused)"));
    for (int k = 1; k <= 22; ++k) {
        std::string h = "yearly_" + Numero(k);
        b.campos.push_back(Con_Rango(
            Campo(2194 + k, FORMATO_BYTE_ALTO, h + ".day", "", "day of yearly holiday " + Numero(k)), 0, 31));
        b.campos.push_back(Con_Rango(
            Campo(2194 + k, FORMATO_BYTE_BAJO, h + ".month", "", "month of yearly holiday " + Numero(k)), 0,
            12));
    }
    for (int k = 1; k <= 10; ++k) {
        std::string h = "dated_" + Numero(k);
        // Each dated holiday takes two registers: the year at r, and day and month at r + 1. For
        // example k=10 gives 2235 and 2236, the end of the second span.
        int r = 2217 + 2 * (k - 1);
        b.campos.push_back(Con_Rango(
            Campo(r + 1, FORMATO_BYTE_ALTO, h + ".day", "", "day of dated holiday " + Numero(k)), 0, 31));
        b.campos.push_back(Con_Rango(
            Campo(r + 1, FORMATO_BYTE_BAJO, h + ".month", "", "month of dated holiday " + Numero(k)), 0, 12));
        // The year is pushed after day and month even though its register comes first, so field
        // order here is not register order.
        b.campos.push_back(Campo(r, FORMATO_U16, h + ".year", "", "year of dated holiday " + Numero(k)));
    }
    return b;
}

Bloque_Registros Periodos()
{
    // Period r starts at register 2096 + r and keeps its two day profiles at 2108 + r. For example
    // r=12 gives 2108 and 2120, the last register of each span.
    Bloque_Registros b = Configuracion(Bloque(BLOQUE_PERIODOS, "periods", {{2097, 12}, {2109, 12}},
                                              "tariff periods: start and day profiles of each"));
    for (int r = 1; r <= 12; ++r) {
        std::string p = "period_" + Numero(r);
        // The first period's start is never written: the meter keeps its own.
        if (r == 1) {
            b.campos.push_back(Con_Banderas(
                Campo(2097, FORMATO_BYTE_ALTO, p + ".start_month", "", "month the period 1 starts"),
                CAMPO_SOLO_LECTURA));
            b.campos.push_back(
                Con_Banderas(Campo(2097, FORMATO_BYTE_BAJO, p + ".start_day", "", "day the period 1 starts"),
                             CAMPO_SOLO_LECTURA));
        } else {
            b.campos.push_back(Con_Rango(Campo(2096 + r, FORMATO_BYTE_ALTO, p + ".start_month", "",
                                               "month the period " + Numero(r) + " starts (1-12)"),
                                         1, 12));
            b.campos.push_back(Con_Rango(Campo(2096 + r, FORMATO_BYTE_BAJO, p + ".start_day", "",
                                               "day the period " + Numero(r) + " starts"),
                                         1, 31));
        }
        Campo_Registro laborables = Campo(2108 + r, FORMATO_BYTE_ALTO, p + ".workday_profile", "",
                                          "day profile (1-6) of working days in period " + Numero(r));
        Campo_Registro festivos = Campo(2108 + r, FORMATO_BYTE_BAJO, p + ".weekend_profile", "",
                                        "day profile (1-6) of weekends and holidays in period " + Numero(r));
        // Both profile bytes get desplazamiento 1 before the 1–6 range, as the profile tariffs do
        // in Perfil.
        laborables.desplazamiento = festivos.desplazamiento = 1;
        b.campos.push_back(Con_Rango(laborables, 1, 6));
        b.campos.push_back(Con_Rango(festivos, 1, 6));
    }
    return b;
}

Bloque_Registros Parametros(int id, const char *nombre, int registro, const char *clave_1,
                            const char *unidad_1, const char *que_1, const char *clave_2,
                            const char *unidad_2, const char *que_2, double maximo_2)
{
    // Twelve FORMATO_CENTESIMAS registers, one per tariff and group: register registro + 6g + t −
    // 1. For example g=1, t=6 gives registro + 11.
    Bloque_Registros b = Configuracion(Bloque(id, nombre, {{registro, 12}}, nombre));
    for (int g = 0; g < 2; ++g)
        for (int t = 1; t <= 6; ++t) {
            Campo_Registro c =
                Campo(registro + 6 * g + t - 1, FORMATO_CENTESIMAS,
                      std::string(g ? clave_2 : clave_1) + "_t" + Numero(t), g ? unidad_2 : unidad_1,
                      std::string(g ? que_2 : que_1) + " of tariff " + Numero(t));
            // Only the second group gets a range, 0 to maximo_2; the first group has none.
            b.campos.push_back(g ? Con_Rango(c, 0, maximo_2) : c);
        }
    // Only the description loses its underscores ("cost_parameters" becomes "cost parameters").
    // nombre keeps them, which Buscar_Bloque matches against.
    for (char &c : b.descripcion)
        if (c == '_')
            c = ' ';
    return b;
}

Bloque_Registros Campos_Eventos()
{
    Bloque_Registros b = Configuracion(Bloque(BLOQUE_CAMPOS_EVENTOS, "event_fields", {{2300, 17}},
                                              "the variables each event record holds (types 3 and 4)"));
    // Bloque_Disponible offers this block only to a meter whose type code is '3' or '4'.
    b.tipos = "34";
    for (int k = 1; k <= 17; ++k)
        b.campos.push_back(Con_Rango(Campo(2299 + k, FORMATO_U16, "field_" + Numero(k), "",
                                           "variable code (0-60) of value " + Numero(k) + " of each record"),
                                     0, 65535));
    return b;
}

Bloque_Registros Reloj()
{
    // Not in the meter file: a time saved and restored later would set the clock back.
    Bloque_Registros b = Bloque(BLOQUE_RELOJ, "clock", {{2044, 4}}, "the meter's clock (set by a command)");
    // Set directly rather than through Configuracion, so en_fichero keeps its default.
    b.configuracion = true;
    auto &c = b.campos;
    Campo_Registro anio = Campo(2044, FORMATO_BYTE_ALTO, "year", "", "year");
    // The year byte carries an offset of 2000, the other bytes none.
    anio.desplazamiento = 2000;
    c.push_back(anio);
    c.push_back(Campo(2044, FORMATO_BYTE_BAJO, "month", "", "month"));
    c.push_back(Campo(2045, FORMATO_BYTE_ALTO, "day", "", "day"));
    c.push_back(Campo(2045, FORMATO_BYTE_BAJO, "hour", "h", "hour"));
    c.push_back(Campo(2046, FORMATO_BYTE_ALTO, "minute", "min", "minute"));
    c.push_back(Campo(2046, FORMATO_BYTE_BAJO, "second", "s", "second"));
    c.push_back(Campo(2047, FORMATO_U16, "weekday", "", "weekday, 0 Sunday to 6 Saturday"));
    return b;
}

std::vector<Bloque_Registros> Construir()
{
    // Bloque_Catalogo indexes this vector by id, so each block must stay at the position equal to
    // its BLOQUE_ id. Adding or moving a block means changing the ids and this order together.
    std::vector<Bloque_Registros> v;
    v.push_back(Medidas());
    v.push_back(Energias_Tarifas());
    v.push_back(Demanda());
    v.push_back(Maximos_Minimos());
    v.push_back(Armonicos());
    v.push_back(Consulta(BLOQUE_COSTES, "costs", 1028, "cost", "", "cost", "energy", "kWh",
                         "active energy imported"));
    v.push_back(Consulta(BLOQUE_EMISIONES, "emissions", 1042, "energy", "kWh", "active energy imported",
                         "co2", "kg", "CO2 emissions"));
    // back() is the block just pushed: only emissions here and emission_parameters below lose the
    // simple models; costs and cost_parameters keep them.
    v.back().modelo_simple = false;
    v.push_back(Energia_Tiempo());
    v.push_back(Equipo());
    v.push_back(Red());
    v.push_back(Display());
    v.push_back(Salida(BLOQUE_SALIDA_1, 1, 2077));
    v.push_back(Salida(BLOQUE_SALIDA_2, 2, 2086));
    v.push_back(Clave());
    v.push_back(Tarifas());
    for (int n = 1; n <= 6; ++n)
        v.push_back(Perfil(n));
    v.push_back(Festivos());
    v.push_back(Periodos());
    v.push_back(Parametros(BLOQUE_PARAMETROS_COSTES, "cost_parameters", 2320, "active_price", "c/kWh",
                           "price of active energy", "reactive_price", "c/kvarh", "price of reactive energy",
                           655.35));
    v.push_back(Parametros(BLOQUE_PARAMETROS_EMISIONES, "emission_parameters", 2332, "co2_factor", "g/kWh",
                           "CO2 factor", "renewable_share", "%", "renewable share", 100.0));
    v.back().modelo_simple = false;
    v.push_back(Campos_Eventos());
    v.push_back(Reloj());
    return v;
}

} // namespace

const std::vector<Bloque_Registros> &Bloques_Catalogo()
{
    // Built on the first call; a function-local static is initialised once, even across threads.
    // It is never changed afterwards, so the references and pointers handed out stay valid for the
    // rest of the program.
    static const std::vector<Bloque_Registros> catalogo = Construir();
    return catalogo;
}

const Bloque_Registros &Bloque_Catalogo(int id)
{
    // at() throws std::out_of_range for an id outside the vector. A negative id converts to a very
    // large size_t and throws the same way.
    return Bloques_Catalogo().at(static_cast<size_t>(id));
}

const Bloque_Registros *Buscar_Bloque(const std::string &nombre)
{
    // Hyphens become underscores, so "max-min" finds "max_min". The comparison is then exact and
    // case-sensitive; the first match is returned, or nullptr when there is none.
    std::string n = nombre;
    for (char &c : n)
        if (c == '-')
            c = '_';
    for (const Bloque_Registros &b : Bloques_Catalogo())
        if (b.nombre == n)
            return &b;
    return nullptr;
}

int Indice_Campo(const Bloque_Registros &b, const std::string &clave)
{
    // A linear search that returns the first field whose key matches exactly (for example "v1.max"
    // in max_min), or −1 when there is none.
    for (size_t i = 0; i < b.campos.size(); ++i)
        if (b.campos[i].clave == clave)
            return static_cast<int>(i);
    return -1;
}

bool Modelo_Simple(const char *modelo)
{
    // The whole string must match one of the two names; modelo must be a non-null, zero-terminated
    // string.
    return std::strcmp(modelo, "ZENT4") == 0 || std::strcmp(modelo, "ZENT4-TCP") == 0;
}

bool Bloque_Disponible(const Bloque_Registros &b, char tipo, const char *modelo)
{
    // An empty tipos accepts any type code. Otherwise the code must appear in it, so a type 0 (not
    // read) is refused by any block that has tipos.
    if (!b.tipos.empty() && b.tipos.find(tipo) == std::string::npos)
        return false;
    // Blocks with modelo_simple true pass for every model; the others only when the model is not
    // one of the two simple ones.
    return b.modelo_simple || !Modelo_Simple(modelo);
}
