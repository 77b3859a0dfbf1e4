#include "link/bloques.h"

#include <algorithm>
#include <cmath>

#include "link/tramas.h"

namespace {

int Desplazamiento(const Bloque_Registros &b, const Campo_Registro &c)
{
    return c.registro - b.registro; // in registers
}

// A whole number in 0..maximo, held at the nearest end.
uint32_t Entero(double valor, double maximo)
{
    if (!(valor > 0)) // also NaN
        return 0;
    if (valor >= maximo)
        return static_cast<uint32_t>(maximo);
    return static_cast<uint32_t>(std::llround(valor));
}

} // namespace

int Registros_Campo(const Campo_Registro &c)
{
    switch (c.formato) {
    case FORMATO_U32:
    case FORMATO_FLOAT:
        return 2;
    case FORMATO_TEXTO:
        return (c.caracteres + 1) / 2;
    default:
        return 1;
    }
}

void Rango_Campo(const Campo_Registro &c, double *minimo, double *maximo)
{
    if (c.minimo != c.maximo) {
        *minimo = c.minimo;
        *maximo = c.maximo;
        return;
    }
    *minimo = 0;
    switch (c.formato) {
    case FORMATO_BYTE_ALTO:
    case FORMATO_BYTE_BAJO:
        *maximo = 255 * c.escala;
        break;
    case FORMATO_U16:
        *maximo = 65535 * c.escala;
        break;
    case FORMATO_CENTESIMAS:
        *maximo = 655.35;
        break;
    case FORMATO_U32:
        *maximo = 4294967295.0 * c.escala;
        break;
    default:
        *minimo = -3.4e38;
        *maximo = 3.4e38;
        break;
    }
}

double Leer_Campo(const Bloque_Registros &b, const Campo_Registro &c, const unsigned char *datos)
{
    const unsigned char *p = datos + 2 * Desplazamiento(b, c);
    switch (c.formato) {
    case FORMATO_BYTE_ALTO:
        return p[0] * c.escala;
    case FORMATO_BYTE_BAJO:
        return p[1] * c.escala;
    case FORMATO_U16:
        return Leer_Registro_16(p, 0) * c.escala;
    case FORMATO_U32:
        return Leer_Entero_32(p, 0) * c.escala;
    case FORMATO_FLOAT:
        return Leer_Float(p, 0);
    case FORMATO_CENTESIMAS:
        return Registro_A_Centesimas(Leer_Registro_16(p, 0));
    case FORMATO_TEXTO:
        return 0;
    }
    return 0;
}

std::string Leer_Campo_Texto(const Bloque_Registros &b, const Campo_Registro &c, const unsigned char *datos)
{
    std::string texto(static_cast<size_t>(c.caracteres) + 1, '\0');
    Leer_Texto(datos + 2 * Desplazamiento(b, c), c.caracteres, texto.data());
    texto.resize(std::char_traits<char>::length(texto.c_str()));
    return texto;
}

void Escribir_Campo(const Bloque_Registros &b, const Campo_Registro &c, double valor, unsigned char *datos)
{
    unsigned char *p = datos + 2 * Desplazamiento(b, c);
    double crudo = c.escala != 0 && c.escala != 1.0 ? valor / c.escala : valor;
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
        Escribir_Float(p, 0, static_cast<float>(valor));
        break;
    case FORMATO_CENTESIMAS:
        Escribir_Registro_16(p, 0, Centesimas_A_Registro(valor));
        break;
    case FORMATO_TEXTO:
        break;
    }
}

void Escribir_Campo_Texto(const Bloque_Registros &b, const Campo_Registro &c, const char *texto,
                          unsigned char *datos)
{
    Escribir_Texto(datos + 2 * Desplazamiento(b, c), c.caracteres, texto);
}

double Registro_A_Centesimas(uint16_t registro)
{
    return registro / 100.0;
}

uint16_t Centesimas_A_Registro(double valor)
{
    double centesimas = static_cast<double>(static_cast<float>(valor)) * 100.0;
    return static_cast<uint16_t>(Entero(centesimas, 65535));
}
