/*
 * Maps each field of a register block onto the bytes of the block's data and converts between
 * those bytes and the values panels and files show. Posicion_Registro turns a register number into
 * a byte offset by walking the block's runs in order, and every field read or write goes through
 * that offset. Integer fields are offset, scaled and held at their format's ends on the way in.
 * Text, address and MAC fields take their own string path, and address and MAC texts are parsed
 * and checked before any byte changes.
 */
#include "link/bloques.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "link/tramas.h"

namespace {

// A whole number in 0..maximo, held at the nearest end.
uint32_t Entero(double valor, double maximo)
{
    if (!(valor > 0)) // also NaN
        return 0;
    if (valor >= maximo)
        return static_cast<uint32_t>(maximo);
    // Halves round away from zero, so 2.5 gives 3; with maximo 255, 300 gives 255 and -2 gives 0.
    return static_cast<uint32_t>(std::llround(valor));
}

const unsigned char *Bytes_Campo(const Bloque_Registros &b, const Campo_Registro &c,
                                 const unsigned char *datos)
{
    // Expects the field's register inside one of the block's runs; the offset counts two bytes per
    // register.
    return datos + Posicion_Registro(b, c.registro);
}

unsigned char *Bytes_Campo(const Bloque_Registros &b, const Campo_Registro &c, unsigned char *datos)
{
    return datos + Posicion_Registro(b, c.registro);
}

int Octetos(const Campo_Registro &c)
{
    return c.formato == FORMATO_MAC ? 6 : c.caracteres;
}

// "a.b.c.d": `cantidad` decimal numbers 0..255 and nothing else.
bool Leer_Decimales(const char *p, int cantidad, int *octetos)
{
    for (int k = 0; k < cantidad; ++k) {
        if (k > 0 && *p++ != '.')
            return false;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        int v = 0;
        // The value is checked after each digit, so it stops as soon as it passes 255 and cannot
        // overflow; leading zeros pass, so "010" gives 10.
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            if ((v = v * 10 + (*p - '0')) > 255)
                return false;
        octetos[k] = v;
    }
    // Text after the last number fails: "1.2.3.4.5" with cantidad 4 stops at the fifth dot.
    return *p == '\0';
}

int Cifra_Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// "00:1A:2B:3C:4D:5E": six pairs of hexadecimal digits separated by colons.
bool Leer_Mac(const char *p, int *octetos)
{
    for (int k = 0; k < 6; ++k) {
        if (k > 0 && *p++ != ':')
            return false;
        int alto = Cifra_Hex(p[0]);
        // The low digit is read only when the high one is valid, so a string ending early stops at
        // its terminator instead of reading past it.
        int bajo = alto < 0 ? -1 : Cifra_Hex(p[1]);
        if (bajo < 0)
            return false;
        octetos[k] = alto * 16 + bajo;
        p += 2;
    }
    return *p == '\0';
}

} // namespace

int Registros_Campo(const Campo_Registro &c)
{
    switch (c.formato) {
    case FORMATO_U32:
    case FORMATO_FLOAT:
        return 2;
    case FORMATO_TEXTO:
        // Two characters per register, rounded up: 5 characters take 3 registers.
        return (c.caracteres + 1) / 2;
    case FORMATO_DIRECCION:
    case FORMATO_MAC:
        return Octetos(c);
    default:
        return 1;
    }
}

int Registros_Bloque(const Bloque_Registros &b)
{
    int n = 0;
    for (const Tramo_Registros &t : b.tramos)
        n += t.cantidad;
    return n;
}

int Posicion_Registro(const Bloque_Registros &b, int registro)
{
    int antes = 0;
    for (const Tramo_Registros &t : b.tramos) {
        if (registro >= t.registro && registro < t.registro + t.cantidad)
            return 2 * (antes + registro - t.registro);
        antes += t.cantidad;
    }
    return -1;
}

void Rango_Campo(const Campo_Registro &c, double *minimo, double *maximo)
{
    // Equal bounds, including the default 0 and 0, mean the field sets no range of its own.
    if (c.minimo != c.maximo) {
        *minimo = c.minimo;
        *maximo = c.maximo;
        return;
    }
    Rango_Formato(c, minimo, maximo);
}

void Rango_Formato(const Campo_Registro &c, double *minimo, double *maximo)
{
    *minimo = c.desplazamiento;
    switch (c.formato) {
    case FORMATO_BYTE_ALTO:
    case FORMATO_BYTE_BAJO:
        *maximo = 255 * c.escala + c.desplazamiento;
        break;
    case FORMATO_U16:
        *maximo = 65535 * c.escala + c.desplazamiento;
        break;
    case FORMATO_CENTESIMAS:
        *maximo = 655.35;
        break;
    case FORMATO_U32:
        *maximo = 4294967295.0 * c.escala + c.desplazamiento;
        break;
    case FORMATO_BIT:
    case FORMATO_INTERRUPTOR:
        *maximo = 1;
        break;
    case FORMATO_FLOAT:
        *minimo = -3.4028234663852886e38; // FLT_MAX
        *maximo = 3.4028234663852886e38;
        break;
    default:
        *minimo = -3.4e38;
        *maximo = 3.4e38;
        break;
    }
}

bool Es_Texto(const Campo_Registro &c)
{
    return c.formato == FORMATO_TEXTO || c.formato == FORMATO_DIRECCION || c.formato == FORMATO_MAC;
}

double Leer_Campo(const Bloque_Registros &b, const Campo_Registro &c, const unsigned char *datos)
{
    const unsigned char *p = Bytes_Campo(b, c, datos);
    double crudo = 0;
    switch (c.formato) {
    case FORMATO_BYTE_ALTO:
        // Registers are stored high byte first, so the high byte of the field's register is p[0]
        // and the low byte p[1].
        crudo = p[0];
        break;
    case FORMATO_BYTE_BAJO:
        crudo = p[1];
        break;
    case FORMATO_U16:
        crudo = Leer_Registro_16(p, 0);
        break;
    case FORMATO_U32:
        crudo = Leer_Entero_32(p, 0);
        break;
    case FORMATO_FLOAT:
        // Float, hundredths, bit and on/off values return at once, so the field's scale and offset
        // do not apply to them.
        return Leer_Float(p, 0);
    case FORMATO_CENTESIMAS:
        return Registro_A_Centesimas(Leer_Registro_16(p, 0));
    case FORMATO_BIT:
        return (Leer_Registro_16(p, 0) >> c.caracteres) & 1;
    case FORMATO_INTERRUPTOR:
        return Leer_Registro_16(p, 0) == 0x55 ? 1 : 0;
    case FORMATO_TEXTO:
    case FORMATO_DIRECCION:
    case FORMATO_MAC:
        // Text formats have no number here; their value comes from Leer_Campo_Texto.
        return 0;
    }
    // With escala 0.1, a raw 2304 shows as 230.4.
    return crudo * c.escala + c.desplazamiento;
}

std::string Leer_Campo_Texto(const Bloque_Registros &b, const Campo_Registro &c, const unsigned char *datos)
{
    const unsigned char *p = Bytes_Campo(b, c, datos);
    if (c.formato == FORMATO_DIRECCION || c.formato == FORMATO_MAC) {
        // Each register as the number it holds: one above 255 shows as it is.
        std::string texto;
        char pieza[8];
        for (int k = 0; k < Octetos(c); ++k) {
            unsigned v = Leer_Registro_16(p, k);
            if (c.formato == FORMATO_MAC)
                std::snprintf(pieza, sizeof pieza, k ? ":%02X" : "%02X", v);
            else
                std::snprintf(pieza, sizeof pieza, k ? ".%u" : "%u", v);
            texto += pieza;
        }
        return texto;
    }
    // The buffer has one zeroed byte beyond `caracteres`, and the string is then cut at its first
    // NUL, so padding after a shorter text is dropped.
    std::string texto(static_cast<size_t>(c.caracteres) + 1, '\0');
    Leer_Texto(p, c.caracteres, texto.data());
    texto.resize(std::char_traits<char>::length(texto.c_str()));
    return texto;
}

void Escribir_Campo(const Bloque_Registros &b, const Campo_Registro &c, double valor, unsigned char *datos)
{
    unsigned char *p = Bytes_Campo(b, c, datos);
    // Undoes the shown form: 230.4 with escala 0.1 becomes 2304; a zero scale leaves the division
    // out.
    double crudo = valor - c.desplazamiento;
    if (c.escala != 0 && c.escala != 1.0)
        crudo /= c.escala;
    switch (c.formato) {
    case FORMATO_BYTE_ALTO:
        p[0] = static_cast<unsigned char>(Entero(crudo, 255));
        break;
    case FORMATO_BYTE_BAJO:
        p[1] = static_cast<unsigned char>(Entero(crudo, 255));
        break;
    case FORMATO_U16:
        Escribir_Registro_16(p, 0, static_cast<uint16_t>(Entero(crudo, 65535)));
        break;
    case FORMATO_U32:
        Escribir_Entero_32(p, 0, Entero(crudo, 4294967295.0));
        break;
    case FORMATO_FLOAT:
        // The float takes the value as given, with neither offset nor scale applied.
        Escribir_Float(p, 0, static_cast<float>(valor));
        break;
    case FORMATO_CENTESIMAS:
        Escribir_Registro_16(p, 0, Centesimas_A_Registro(valor));
        break;
    case FORMATO_BIT: {
        // The register is read first so only the chosen bit changes and the other bits keep their
        // state.
        uint16_t r = Leer_Registro_16(p, 0);
        uint16_t bit = static_cast<uint16_t>(1u << c.caracteres);
        Escribir_Registro_16(p, 0, static_cast<uint16_t>(valor >= 0.5 ? r | bit : r & ~bit));
        break;
    }
    case FORMATO_INTERRUPTOR: {
        // Off keeps whatever "off" the buffer already holds (a value read from the meter
        // goes back as it was); only a switch turned off from on writes 0.
        uint16_t r = Leer_Registro_16(p, 0);
        Escribir_Registro_16(p, 0, valor >= 0.5 ? 0x55 : (r == 0x55 ? 0 : r));
        break;
    }
    case FORMATO_TEXTO:
    case FORMATO_DIRECCION:
    case FORMATO_MAC:
        break;
    }
}

bool Escribir_Campo_Texto(const Bloque_Registros &b, const Campo_Registro &c, const char *texto,
                          unsigned char *datos)
{
    unsigned char *p = Bytes_Campo(b, c, datos);
    if (c.formato == FORMATO_TEXTO) {
        Escribir_Texto(p, c.caracteres, texto);
        return true;
    }
    int octetos[16];
    int n = Octetos(c);
    // The parsed octets go into a 16-entry array, so counts outside 1..16 are refused before
    // parsing.
    if (n < 1 || n > 16)
        return false;
    // Both parsers finish before anything is written, so a bad text leaves `datos` as it was.
    bool valido = c.formato == FORMATO_MAC ? Leer_Mac(texto, octetos) : Leer_Decimales(texto, n, octetos);
    if (!valido)
        return false;
    for (int k = 0; k < n; ++k)
        Escribir_Registro_16(p, k, static_cast<uint16_t>(octetos[k]));
    return true;
}

double Registro_A_Centesimas(uint16_t registro)
{
    return registro / 100.0;
}

uint16_t Centesimas_A_Registro(double valor)
{
    double centesimas = static_cast<double>(static_cast<float>(valor)) * 100.0;
    // A value giving 65536 or more hundredths is held at 65535, and a negative one at 0.
    return static_cast<uint16_t>(Entero(centesimas, 65535));
}
