// The network settings panel: a word, three IPv4 addresses and the MAC address, shown in
// decimal and in hexadecimal, each form rewritten from the other while the user types.
#pragma once

#include <string>

int ZENT4_Config_TCP(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Leer_TCP(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Envio_TCP(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_MAC_DEC(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_MAC_HEX(int panel, int control, int event, void *datos, int d1, int d2);
int ZENT4_Salir_TCP(int panel, int control, int event, void *datos, int d1, int d2);

void Leer_Config_TCP(int panel);

// One number in hexadecimal, upper-cased, with a "0" in front when it is one character.
std::string Octeto_Hex(const std::string &texto);
// The two MAC texts, each from the other; a number missing from the text gives an empty
// piece. Any text, however long or odd, is taken without overflow.
std::string Mac_Decimal_A_Hex(const std::string &decimal);
std::string Mac_Hex_A_Decimal(const std::string &hex);
// `cantidad` numbers 0..255 separated by points and nothing else (spaces around them
// allowed): true and the numbers, or false.
bool Leer_Octetos(const std::string &texto, int cantidad, int *octetos);
