/*
 * Turns the meter's coded settings into names and keeps selector rings able to show any code the
 * meter holds. Fixed tables map codes to baud-rate texts, to message-table entries, and to
 * display-item entries plus their symbols. Mostrar_Codigo works on a ring filled by Llenar_Lista,
 * adding and later removing the single "? (n)" item that Es_Desconocido recognises by its prefix.
 */
#include "panels/common/nombres.h"

#include <string>

#include "lang/mensajes.h"
#include "lang/textos.h"
#include "platform/ui.h"

namespace {

// Indexed by the meter's baud-rate code, 0 to 4; Nombre_Velocidad guards the index.
const char *const Velocidades[NUM_VELOCIDADES] = {"2400", "4800", "9600", "19200", "38400"};

// True when the text begins with "? (", the prefix Texto_Codigo_Desconocido gives; rfind from
// position 0 can only match at the start.
bool Es_Desconocido(const std::string &texto)
{
    return texto.rfind("? (", 0) == 0;
}

} // namespace

// Each array is indexed by the meter's code and holds the message-table entry that names it, so
// code c reads as Mensaje(Entradas_Cableado[c]).
const int Entradas_Cableado[NUM_CABLEADOS] = {TEXTO_CUATRO_HILOS, TEXTO_CUATRO_HILOS_EQUILIBRADO,
                                              TEXTO_TRES_HILOS};
const int Entradas_Energia_Pulsos[NUM_ENERGIAS_PULSOS] = {TEXTO_KWH_IMPORTADA, TEXTO_KWH_EXPORTADA,
                                                          TEXTO_KVARH_INDUCTIVA, TEXTO_KVARH_CAPACITIVA};

// Items dimmed on a three-wire meter (no neutral): 1-5, 7, 8, 10-12, 14-16, 18-20, 22-24,
// 44, 45, 50, 51, the phase-to-neutral values.
const Item_Display Items_Display[NUM_ITEMS_DISPLAY] = {
    {22, " V12 V23 V31"},                    // 0 voltages line to line
    {22, " V1 V2 V3"},                       // 1 voltages phase to neutral
    {-1, "L1: V1 I1 P1 PF1"},                // 2 phase 1
    {-1, "L2: V2 I2 P2 PF2"},                // 3 phase 2
    {-1, "L3: V3 I3 P3 PF3"},                // 4 phase 3
    {52, ""},                                // 5 average phase voltage
    {23, " I1 I2 I3"},                       // 6 currents
    {TEXTO_CORRIENTE_NEUTRO, " In"},         // 7
    {TEXTO_POTENCIA_ACTIVA, " P1 P2 P3"},    // 8
    {TEXTO_POTENCIA_ACTIVA, " P"},           // 9
    {TEXTO_POTENCIA_REACTIVA, " Q1 Q2 Q3"},  // 10
    {TEXTO_POTENCIA_APARENTE, " S1 S2 S3"},  // 11
    {TEXTO_FACTOR_POTENCIA, " PF1 PF2 PF3"}, // 12
    {TEXTO_FACTOR_POTENCIA, " PF"},          // 13
    {TEXTO_ANGULOS_FASE, " V1 V2 V3"},       // 14
    {TEXTO_ANGULOS_FASE, " I1 I2 I3"},       // 15
    {-1, "THD V1 V2 V3"},                    // 16
    {-1, "THD I1 I2 I3"},                    // 17
    {55, " V1"},                             // 18 harmonics
    {55, " V2"},                             // 19
    {55, " V3"},                             // 20
    {55, " I1 I2 I3"},                       // 21
    {TEXTO_FACTOR_CRESTA, " V1 V2 V3"},      // 22
    {TEXTO_FUNDAMENTAL, " V1 V2 V3"},        // 23
    {TEXTO_DESEQUILIBRIO, " V"},             // 24
    {TEXTO_DESEQUILIBRIO, " I"},             // 25
    {TEXTO_FRECUENCIA, " f"},                // 26
    {53, ""},                                // 27 average line voltage
    {54, ""},                                // 28 average current
    {41, " P Q S"},                          // 29 demand
    {41, " I1 I2 I3"},                       // 30
    {43, ""},                                // 31 maximum demand
    {28, ""},                                // 32 kWh+
    {29, ""},                                // 33 kWh-
    {30, ""},                                // 34 kvarh+
    {31, ""},                                // 35 kvarh-
    {66, " (kVAh)"},                         // 36
    {65, " QI QII QIII QIV"},                // 37 the four quadrants
    {64, " kWh+ - kWh-"},                    // 38 net active energy
    {32, ""},                                // 39 energy by tariff
    {27, ""},                                // 40 the tariff in use
    {48, " V12 V23 V31"},                    // 41 maximums and minimums
    {49, " V12 V23 V31"},                    // 42
    {48, " I1 I2 I3"},                       // 43
    {48, " V1 V2 V3"},                       // 44
    {49, " V1 V2 V3"},                       // 45
    {49, " I1 I2 I3"},                       // 46
    {48, " P Q S"},                          // 47
    {18, ""},                                // 48 costs
    {20, ""},                                // 49 emissions
    {64, " L1 L2 L3"},                       // 50 energies per phase
    {65, " L1 L2 L3"},                       // 51
    {67, ""},                                // 52 time counters
    {44, ""},                                // 53 previous period
    {TEXTO_FECHA_HORA, ""},                  // 54
    {8, ""},                                 // 55 meter address
    {6, ""},                                 // 56 baud rate
    {9, ""},                                 // 57 IP address
    {3, ""},                                 // 58 outputs and alarms
    {4, ""},                                 // 59 event log
    {140, ""},                               // 60 tariff mode
    {TEXTO_VERSION, ""},                     // 61 firmware version
    {83, ""},                                // 62 CT ratio
    {84, ""},                                // 63 VT ratio
};

// Code 9 gives "? (9)"; the item is valued with the code itself, so the ring reads back 9.
std::string Texto_Codigo_Desconocido(int codigo)
{
    return "? (" + std::to_string(codigo) + ")";
}

// Example: a ring valued 0 to 4 that last showed 9 ends with "? (9)". Reading 2 deletes that item
// and selects 2. Reading 9 again keeps it. Reading 7 replaces it with "? (7)".
void Mostrar_Codigo(int panel, int control, int codigo)
{
    // The item of an unknown code is always the last one.
    int n = ui::list_count(panel, control);
    if (n > 0 && Es_Desconocido(ui::list_item_text(panel, control, n - 1)) &&
        ui::list_item_value(panel, control, n - 1) != codigo)
        ui::delete_list_item(panel, control, n - 1);
    if (ui::set_int(panel, control, codigo) != 0) {
        ui::add_list_item(panel, control, Texto_Codigo_Desconocido(codigo).c_str(), codigo);
        ui::set_int(panel, control, codigo);
    }
    // Done last, so the value recorded as read is the code finally selected.
    ui::mark_as_read(panel, control);
}

void Llenar_Lista(int panel, int control, const char *const *textos, int cantidad, int primero)
{
    // Clearing first lets a ring be refilled without duplicates and drops any "? (n)" item; textos
    // must hold at least cantidad entries.
    ui::clear_list(panel, control);
    for (int i = 0; i < cantidad; ++i)
        ui::add_list_item(panel, control, textos[i], primero + i);
}

// Outside 0..NUM_VELOCIDADES-1 returns nullptr, which callers must check.
const char *Nombre_Velocidad(int codigo)
{
    return codigo >= 0 && codigo < NUM_VELOCIDADES ? Velocidades[codigo] : nullptr;
}

// n = 1 gives the fixed-window text. Any other n, 0 and negatives included, gives the
// sliding-window text with its first "%1" replaced, e.g. "4". A translation without "%1" comes
// back unchanged.
std::string Nombre_Subperiodos(int n)
{
    if (n == 1)
        return Mensaje(TEXTO_VENTANA_FIJA);
    std::string t = Mensaje(TEXTO_VENTANA_DESLIZANTE);
    size_t p = t.find("%1");
    if (p != std::string::npos)
        t.replace(p, 2, std::to_string(n));
    return t;
}

// n must lie in 0..NUM_ITEMS_DISPLAY-1, since it indexes the table unchecked. An entry of -1 gives
// the symbols alone, so item 2 is "L1: V1 I1 P1 PF1".
std::string Nombre_Item_Display(int n)
{
    const Item_Display &i = Items_Display[n];
    return (i.entrada >= 0 ? std::string(Mensaje(i.entrada)) : std::string()) + i.simbolos;
}

// A blank goes before each digit whose count of digits from it to the end is a multiple of three.
// 38274205 has 8 digits, so blanks fall before indexes 2 and 5, giving "38 274 205".
std::string Con_Millares(unsigned long long n)
{
    std::string cifras = std::to_string(n);
    std::string t;
    for (size_t i = 0; i < cifras.size(); ++i) {
        if (i > 0 && (cifras.size() - i) % 3 == 0)
            t += ' ';
        t += cifras[i];
    }
    return t;
}

// Leftover seconds are dropped and minutes are not padded. 3 725 000 s is 1 034 h (3 722 400 s)
// with 2 600 s left, which is 43 min, giving "1 034 h 43 min".
std::string Texto_Horas(unsigned long segundos)
{
    return Con_Millares(segundos / 3600) + " h " + std::to_string(segundos / 60 % 60) + " min";
}
