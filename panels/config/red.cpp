/*
 * Reads the meter's network block into a raw buffer of 16-bit registers, shows the word, IP, mask,
 * gateway and MAC in text controls, and writes the edited values back. Red_Leida keeps the last
 * successful read, and each Send starts from a copy of it and compares against it to see whether
 * the TCP link itself changes. A strict octet parser gates sending, while lenient scanners keep
 * the decimal and hexadecimal MAC texts converted as the user types. The panel opens with Send
 * dimmed and reads at once, and each Send ends with a read-back.
 */
#include "panels/config/red.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/catalogo.h"
#include "link/escrituras.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/validar.h"
#include "lang/textos.h"
#include "panels/config/enlace.h"
#include "platform/ui.h"

namespace {

// The registers of each text, from 2270.
constexpr int PRIMERO_IP = 1, PRIMERO_MASCARA = 5, PRIMERO_PUERTA = 9, PRIMERO_MAC = 13;

const Bloque_Registros &Red()
{
    return Bloque_Catalogo(BLOQUE_RED);
}

// Nineteen registers: the word at 0, IP 1..4, mask 5..8, gateway 9..12 and MAC 13..18, matching
// the PRIMERO_ offsets; it is only overwritten after a read that returns ENLACE_BIEN.
unsigned char Red_Leida[2 * 19];

// Reads a decimal number as "%d" does (leading spaces, a sign, digits), holding it at the
// ends of an int instead of overflowing. False when no digit is there.
bool Leer_Decimal(const char *&p, long long *valor)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negativo = false;
    if (*p == '+' || *p == '-')
        negativo = *p++ == '-';
    // A lone sign fails here, though p has already moved past the spaces and the sign.
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (v <= INT_MAX)
            v = v * 10 + (*p - '0');
    if (v > INT_MAX)
        v = INT_MAX;
    *valor = negativo ? -v : v;
    return true;
}

// Scans "%d.%d. ..." with `cantidad` numbers: how many were reached.
int Escanear_Decimales(const std::string &texto, int cantidad, long long *numeros)
{
    const char *p = texto.c_str();
    int n = 0;
    // Stops at the first missing dot or unreadable number, so "1.2.x" gives 2 and "" gives 0;
    // numbers are not limited to 0..255 here.
    while (n < cantidad) {
        if (n > 0) {
            if (*p != '.')
                break;
            ++p;
        }
        if (!Leer_Decimal(p, &numeros[n]))
            break;
        ++n;
    }
    return n;
}

int Valor_Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Returns -1 for any other character, including the terminating null, which ends the MAC scan.
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string Texto_Decimal(long long v)
{
    char t[24];
    std::snprintf(t, sizeof t, "%lld", v);
    return t;
}

std::string Texto_Hex(long long v)
{
    char t[24];
    // The cast to unsigned prints -1 as "ffffffff"; the digits are lowercase and unpadded.
    std::snprintf(t, sizeof t, "%x", static_cast<unsigned>(v));
    return t;
}

void Mostrar_Direccion(int panel, int control, const unsigned char *datos, int primero, int cantidad)
{
    std::string texto;
    for (int k = 0; k < cantidad; ++k)
        texto += (k ? "." : "") + Texto_Decimal(Leer_Registro_16(datos, primero + k));
    ui::set_text(panel, control, texto.c_str());
}

// On any bad octet the registers are left untouched; octetos holds six, so cantidad is at most 6.
bool Recoger_Direccion(int panel, int control, unsigned char *datos, int primero, int cantidad)
{
    std::string texto;
    ui::get_text(panel, control, &texto);
    int octetos[6];
    if (!Leer_Octetos(texto, cantidad, octetos))
        return false;
    for (int k = 0; k < cantidad; ++k)
        Escribir_Registro_16(datos, primero + k, static_cast<uint16_t>(octetos[k]));
    return true;
}

} // namespace

std::string Octeto_Hex(const std::string &texto)
{
    std::string t = texto;
    for (char &c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Pads only a single digit: "a" gives "0A", while "12c" (300) stays three digits as "12C" and
    // an empty text stays empty.
    return t.size() == 1 ? "0" + t : t;
}

std::string Mac_Decimal_A_Hex(const std::string &decimal)
{
    long long numeros[6];
    // Partial input converts as far as it reads: "10.20.30.40.50.60" gives "0A141E28323C", and
    // "10.20" gives "0A14".
    int n = Escanear_Decimales(decimal, 6, numeros);
    std::string hex;
    for (int k = 0; k < n; ++k)
        hex += Octeto_Hex(Texto_Hex(numeros[k]));
    return hex;
}

std::string Mac_Hex_A_Decimal(const std::string &hex)
{
    // "%2x" six times: after optional spaces, one or two hexadecimal digits each.
    const char *p = hex.c_str();
    std::string decimal;
    for (int k = 0; k < 6; ++k) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        int v = Valor_Hex(*p);
        if (v >= 0) {
            ++p;
            int w = Valor_Hex(*p);
            if (w >= 0) {
                v = v * 16 + w;
                ++p;
            }
        }
        if (k > 0)
            decimal += ".";
        // Whatever the failing position, the result always holds exactly five dots: "0A141E" gives
        // "10.20.30...", and an empty text gives ".....".
        if (v < 0) {
            // The scan stops here: the remaining pieces are empty.
            for (int j = k + 1; j < 6; ++j)
                decimal += ".";
            break;
        }
        decimal += Texto_Decimal(v);
    }
    return decimal;
}

bool Leer_Octetos(const std::string &texto, int cantidad, int *octetos)
{
    const char *p = texto.c_str();
    for (int k = 0; k < cantidad; ++k) {
        // The trailing-space loop below allows "1 . 2", but any other character between numbers
        // fails.
        if (k > 0 && *p++ != '.')
            return false;
        while (*p == ' ')
            ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        long long v = 0;
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            if ((v = v * 10 + (*p - '0')) > 255)
                return false;
        while (*p == ' ')
            ++p;
        octetos[k] = static_cast<int>(v);
    }
    // Nothing may follow the last number: "1.2.3.4.5" fails for four octets, and so does "1.2.3".
    return *p == '\0';
}

void Leer_Config_TCP(int panel)
{
    unsigned char leida[sizeof Red_Leida];
    // Reading into a local buffer first keeps Red_Leida and the fields as they were when the read
    // fails.
    int r = Leer_Bloque(Red(), leida);
    Resultado_Lectura(panel, r, {RED_ENVIAR});
    if (r != ENLACE_BIEN)
        return;
    std::memcpy(Red_Leida, leida, sizeof Red_Leida);
    ui::set_int(panel, RED_PALABRA, Leer_Registro_16(Red_Leida, 0));
    ui::mark_as_read(panel, RED_PALABRA);
    Mostrar_Direccion(panel, RED_IP, Red_Leida, PRIMERO_IP, 4);
    Mostrar_Direccion(panel, RED_MASCARA, Red_Leida, PRIMERO_MASCARA, 4);
    Mostrar_Direccion(panel, RED_PUERTA, Red_Leida, PRIMERO_PUERTA, 4);
    Mostrar_Direccion(panel, RED_MAC_DEC, Red_Leida, PRIMERO_MAC, 6);
    std::string hex;
    for (int k = 0; k < 6; ++k)
        hex += Octeto_Hex(Texto_Hex(Leer_Registro_16(Red_Leida, PRIMERO_MAC + k)));
    ui::set_text(panel, RED_MAC_HEX, hex.c_str());
    // What they hold now is the meter's: an edit not sent is told on Exit.
    for (int c : {RED_IP, RED_MASCARA, RED_PUERTA, RED_MAC_DEC, RED_MAC_HEX}) {
        ui::set_invalid(panel, c, false);
        ui::mark_as_read(panel, c);
    }
}

namespace {

// The network panel has no labelling number: it speaks the user's language by itself.
void Etiquetar_Red(int panel)
{
    ui::set_panel_title(panel, Mensaje(TEXTO_RED));
    const struct {
        int control;
        int entrada;
    } rotulos[] = {
        {RED_PALABRA, TEXTO_PALABRA_RED}, {RED_IP, 9},
        {RED_MASCARA, TEXTO_MASCARA},     {RED_PUERTA, TEXTO_PUERTA_ENLACE},
        {RED_MAC_DEC, TEXTO_MAC_DECIMAL}, {RED_MAC_HEX, TEXTO_MAC_HEXADECIMAL},
        {RED_LEER, TEXTO_LEER_DE_NUEVO},  {RED_ENVIAR, TEXTO_ENVIAR},
        {RED_SALIR, TEXTO_SALIR},
    };
    for (const auto &r : rotulos)
        ui::set_label(panel, r.control, Mensaje(r.entrada));
}

} // namespace

int ZENT4_Config_TCP(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, RED, &panel_red) < 0)
        return 0;
    Etiquetar_Red(panel_red);
    // Send is dimmed before the read; Resultado_Lectura is handed RED_ENVIAR along with the read
    // result.
    ui::set_dimmed(panel_red, RED_ENVIAR, true);
    Leer_Config_TCP(panel_red);
    return 0;
}

int ZENT4_Leer_TCP(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Config_TCP(panel);
    return 0;
}

int ZENT4_Envio_TCP(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    unsigned char datos[sizeof Red_Leida];
    std::memcpy(datos, Red_Leida, sizeof datos);
    int palabra = 0;
    ui::get_int(panel, RED_PALABRA, &palabra);
    // The cast keeps the low 16 bits, so 70000 is sent as 4464.
    Escribir_Registro_16(datos, 0, static_cast<uint16_t>(palabra));
    // An octet outside 0..255 or a text that is not an address is not sent at all.
    // Each refused text is marked, and the first gets the focus.
    const struct {
        int control, primero, cantidad;
    } direcciones[] = {{RED_IP, PRIMERO_IP, 4},
                       {RED_MASCARA, PRIMERO_MASCARA, 4},
                       {RED_PUERTA, PRIMERO_PUERTA, 4},
                       {RED_MAC_DEC, PRIMERO_MAC, 6}};
    // 0 stands for no refused text, taking every control id as nonzero.
    int primero_mal = 0;
    // All four addresses are checked even after a failure, so each bad one is marked and each good
    // one has its mark cleared.
    for (const auto &d : direcciones) {
        bool valida = Recoger_Direccion(panel, d.control, datos, d.primero, d.cantidad);
        ui::set_invalid(panel, d.control, !valida, Mensaje(TEXTO_DIRECCION_MAL));
        if (!valida && !primero_mal)
            primero_mal = d.control;
    }
    if (primero_mal) {
        ui::set_status_text(panel, Mensaje(TEXTO_DIRECCION_MAL), true);
        ui::set_focus(panel, primero_mal);
        return 0;
    }
    // Over TCP the word (the meter's TCP port) and the meter's IP address are the link
    // itself: a change cuts it, so the user says yes first.
    if (Puerto >= PUERTO_TCP_IP && std::memcmp(datos, Red_Leida, 2 * (PRIMERO_IP + 4)) != 0) {
        std::string ip;
        for (int k = 0; k < 4; ++k)
            ip += (k ? "." : "") + Texto_Decimal(Leer_Registro_16(datos, PRIMERO_IP + k));
        if (!Confirmar_Enlace(panel, PREGUNTA_ENLACE_TCP, {ip, Texto_Decimal(Leer_Registro_16(datos, 0))}))
            return 0;
    }
    int r = Escribir_Bloque(Red(), datos).resultado;
    if (r != ENLACE_BIEN) {
        Resultado_Orden(panel, r);
        return 0;
    }
    // The read-back clears the strip: the line that says the Send went through comes after it.
    Leer_Config_TCP(panel);
    // When the read-back leaves its own message, that message stays and the sent line is not
    // written.
    if (ui::status_text(panel).empty())
        ui::set_status_text(panel, Mensaje(TEXTO_ENVIADO));
    return 0;
}

int ZENT4_MAC_DEC(int panel, int control, int event, void *, int, int)
{
    // Converts on each value change, so the hexadecimal text follows every keystroke, partial or
    // not.
    if (event != ui::EVENT_VAL_CHANGED)
        return 0;
    std::string decimal;
    ui::get_text(panel, control, &decimal);
    ui::set_text(panel, RED_MAC_HEX, Mac_Decimal_A_Hex(decimal).c_str());
    return 0;
}

int ZENT4_MAC_HEX(int panel, int control, int event, void *, int, int)
{
    if (event != ui::EVENT_VAL_CHANGED)
        return 0;
    std::string hex;
    ui::get_text(panel, control, &hex);
    // The conversion reads any case, so uppercasing the user's text afterwards changes nothing in
    // the decimal result.
    ui::set_text(panel, RED_MAC_DEC, Mac_Hex_A_Decimal(hex).c_str());
    for (char &c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ui::set_text(panel, control, hex.c_str());
    return 0;
}

int ZENT4_Salir_TCP(int, int, int event, void *, int, int)
{
    // Only when Descartar_Cambios agrees does the panel close, back to the equipment panel it
    // opens from.
    if (event == ui::EVENT_COMMIT && Descartar_Cambios(panel_red))
        Cerrar_Panel(&panel_red, 0, panel_equipo);
    return 0;
}
