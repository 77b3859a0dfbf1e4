// Names instead of codes: the meanings of the meter's coded settings, and the selectors
// that show them. A selector (a ring) holds one item per named code, its value the code;
// a code the meter holds outside the list shows as an item of its own, "? (9)", so a
// selector the user leaves alone writes back exactly the code it read.
#pragma once

#include <string>

#include "link/busqueda.h"

// The item of a code the list lacks: "? (9)".
std::string Texto_Codigo_Desconocido(int codigo);

// Selects `codigo` in the ring. When no item holds it, an item "? (codigo)" is added
// for it (one such item at most: the one of an earlier read goes first). The shown code
// becomes the value read.
void Mostrar_Codigo(int panel, int control, int codigo);

// Fills a ring with the items `textos[0..cantidad)`, valued `primero`, `primero + 1`, ...
void Llenar_Lista(int panel, int control, const char *const *textos, int cantidad, int primero = 0);

// The meter's baud-rate codes 0..4 and frame-format codes 0..3 (the program's own format
// codes): "2400" ... "38400", "8N1" ... "8N2"; nullptr outside the lists.
constexpr int NUM_VELOCIDADES = 5;
constexpr int NUM_FORMATOS = 4;
const char *Nombre_Velocidad(int codigo);
// Nombre_Formato(codigo) is in link/busqueda.h: the scan names the formats too.

// The wiring codes 0..2 and the pulse-output energies 0..3: message-table entries.
constexpr int NUM_CABLEADOS = 3;
constexpr int NUM_ENERGIAS_PULSOS = 4;
extern const int Entradas_Cableado[NUM_CABLEADOS];
extern const int Entradas_Energia_Pulsos[NUM_ENERGIAS_PULSOS];

// Demand sub-periods: 1 is a fixed window, 2 and more a sliding window of that many
// sub-periods. The selector offers 1..MAX_SUBPERIODOS.
constexpr int MAX_SUBPERIODOS = 15;
std::string Nombre_Subperiodos(int n);

// The 64 items of the meter's display (bit n of registers 2289-2292: item n): what the
// meter shows on each screen. A name is a message-table entry, followed by the symbols of
// the values it shows (the same in every language).
struct Item_Display {
    int entrada;
    const char *simbolos; // "" or " V1 V2 V3"
};
constexpr int NUM_ITEMS_DISPLAY = 64;
extern const Item_Display Items_Display[NUM_ITEMS_DISPLAY];
std::string Nombre_Item_Display(int n);

// Hours and minutes of a count of seconds, hours grouped by thousands: "10 629 h 50 min".
std::string Texto_Horas(unsigned long segundos);
// An integer grouped by thousands with blanks: "38 274 205".
std::string Con_Millares(unsigned long long n);
