/*
 * Fills caller buffers with Modbus request frames without their CRC, and appends the CRC
 * afterwards. It also packs and unpacks big-endian 16-bit, 32-bit, float and text fields, and
 * renders frames as hex. Trama_Pregunta and Trama_Respuesta are the two buffers the register
 * routines and the engine share.
 */
#include "link/tramas.h"

#include <cstdio>
#include <cstring>

unsigned char Trama_Pregunta[QUOR_TAM_TRAMA];
unsigned char Trama_Respuesta[QUOR_TAM_TRAMA];

namespace {

// The head every request of the program starts with: slave address, function code and
// the first register (or coil), high byte first.
void Cabeza(int esclavo, int funcion, int registro, unsigned char *salida)
{
    salida[0] = static_cast<unsigned char>(esclavo);
    salida[1] = static_cast<unsigned char>(funcion);
    salida[2] = static_cast<unsigned char>((registro >> 8) & 0xFF);
    salida[3] = static_cast<unsigned char>(registro & 0xFF);
}

// Functions 5 and 6: the head and one 16-bit value.
void Comando_Un_Valor(int esclavo, int funcion, int registro, int valor, unsigned char *salida)
{
    Cabeza(esclavo, funcion, registro, salida);
    salida[4] = static_cast<unsigned char>((valor >> 8) & 0xFF);
    salida[5] = static_cast<unsigned char>(valor & 0xFF);
}

} // namespace

void Quor_Comando_Lectura(int esclavo, int funcion, int registro, int cantidad, unsigned char *salida)
{
    Cabeza(esclavo, funcion, registro, salida);
    // Only the low byte is sent, which is enough for the read limit of 125.
    salida[4] = 0; // the count's high byte always goes as 0
    salida[5] = static_cast<unsigned char>(cantidad & 0xFF);
}

// On entry *longitud holds the number of data bytes; on return it holds the frame length before
// the CRC. For 3 registers the byte count is 6 and the length is 6 + 7 = 13.
void Quor_Comando_16(int esclavo, int registro, int cantidad, const unsigned char *datos,
                     unsigned char *salida, int *longitud)
{
    Cabeza(esclavo, 0x10, registro, salida);
    salida[4] = 0;
    salida[5] = static_cast<unsigned char>(cantidad & 0xFF);
    salida[6] = static_cast<unsigned char>(((cantidad & 0xFF) * 2) & 0xFF);
    int n = *longitud;
    // When there are no data bytes, nothing is copied and the length is 7.
    if (n > 0)
        std::memcpy(salida + 7, datos, static_cast<size_t>(n));
    *longitud = n + 7;
}

void Quor_Comando_6(int esclavo, int registro, int valor, unsigned char *salida)
{
    Comando_Un_Valor(esclavo, 0x06, registro, valor, salida);
}

void Quor_Comando_0x5(int esclavo, int bobina, int valor, unsigned char *salida)
{
    Comando_Un_Valor(esclavo, 0x05, bobina, valor, salida);
}

// The access code goes in valor, high byte first, between the guard bytes and the command byte.
void Quor_Comando_0x0E(int esclavo, int valor, int comando, unsigned char *salida)
{
    salida[0] = static_cast<unsigned char>(esclavo);
    salida[1] = 0x0E;
    salida[2] = QUOR_GUARDA_1;
    salida[3] = QUOR_GUARDA_2;
    salida[4] = static_cast<unsigned char>((valor >> 8) & 0xFF);
    salida[5] = static_cast<unsigned char>(valor & 0xFF);
    salida[6] = static_cast<unsigned char>(comando);
    salida[7] = QUOR_CIERRE;
}

// This builds a function-20 request of 10 bytes before the CRC. Byte 2 is the sub-request byte
// count, 7, covering the reference type 6, the file number and four position bytes. A type other
// than '1' to '4' leaves those four bytes at zero.
void Quor_Comando_Evento(int esclavo, char tipo, int posicion, int area_mes, int registros,
                         unsigned char *salida)
{
    salida[0] = static_cast<unsigned char>(esclavo);
    salida[1] = 0x14;
    salida[2] = 7;
    salida[3] = 6;
    salida[4] = static_cast<unsigned char>(QUOR_FICHERO_EVENTOS >> 8);
    salida[5] = static_cast<unsigned char>(QUOR_FICHERO_EVENTOS & 0xFF);
    salida[6] = salida[7] = salida[8] = salida[9] = 0;
    if (tipo == '1' || tipo == '2') {
        salida[6] = static_cast<unsigned char>((area_mes >> 8) & 0xFF);
        salida[7] = static_cast<unsigned char>(area_mes & 0xFF);
        salida[8] = static_cast<unsigned char>((posicion >> 8) & 0xFF);
        salida[9] = static_cast<unsigned char>(posicion & 0xFF);
    } else if (tipo == '3' || tipo == '4') {
        salida[6] = static_cast<unsigned char>((posicion >> 16) & 0xFF);
        salida[7] = static_cast<unsigned char>((posicion >> 8) & 0xFF);
        salida[8] = static_cast<unsigned char>(posicion & 0xFF);
        salida[9] = static_cast<unsigned char>(registros & 0xFF);
    }
}

// This is the Modbus CRC: it starts at 0xFFFF, shifts right, and XORs with the reflected
// polynomial 0xA001 on each carried-out 1 bit.
uint16_t Quor_CRC16(const unsigned char *buffer, int longitud)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < longitud; ++i) {
        crc ^= buffer[i];
        for (int b = 0; b < 8; ++b) {
            if (crc & 1)
                crc = static_cast<uint16_t>((crc >> 1) ^ 0xA001);
            else
                crc = static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}

void Quor_CalculoCRC_2(unsigned char *buffer, int longitud)
{
    uint16_t crc = Quor_CRC16(buffer, longitud);
    // The low byte goes first, so the buffer needs two spare bytes: a 6-byte request becomes 8
    // bytes.
    buffer[longitud] = static_cast<unsigned char>(crc & 0xFF);
    buffer[longitud + 1] = static_cast<unsigned char>(crc >> 8);
}

// Here k counts registers from datos, which is usually Trama_Respuesta + 3.
uint16_t Leer_Registro_16(const unsigned char *datos, int k)
{
    return static_cast<uint16_t>((datos[2 * k] << 8) | datos[2 * k + 1]);
}

// Here i counts 4-byte values, high word first: bytes 00 01 00 02 give 65538.
uint32_t Leer_Entero_32(const unsigned char *datos, int i)
{
    const unsigned char *p = datos + 4 * i;
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

float Leer_Float(const unsigned char *datos, int i)
{
    uint32_t bits = Leer_Entero_32(datos, i);
    // Copying the bits with memcpy reinterprets them as an IEEE float without breaking aliasing
    // rules.
    float valor;
    std::memcpy(&valor, &bits, sizeof valor);
    return valor;
}

// The copy stops at caracteres or at a zero byte, so texto needs room for caracteres + 1.
void Leer_Texto(const unsigned char *datos, int caracteres, char *texto)
{
    int j = 0;
    for (; j < caracteres && datos[j] != 0; ++j)
        texto[j] = static_cast<char>(datos[j]);
    texto[j] = '\0';
}

void Escribir_Registro_16(unsigned char *datos, int k, uint16_t valor)
{
    datos[2 * k] = static_cast<unsigned char>(valor >> 8);
    datos[2 * k + 1] = static_cast<unsigned char>(valor & 0xFF);
}

void Escribir_Entero_32(unsigned char *datos, int i, uint32_t valor)
{
    unsigned char *p = datos + 4 * i;
    p[0] = static_cast<unsigned char>(valor >> 24);
    p[1] = static_cast<unsigned char>((valor >> 16) & 0xFF);
    p[2] = static_cast<unsigned char>((valor >> 8) & 0xFF);
    p[3] = static_cast<unsigned char>(valor & 0xFF);
}

void Escribir_Float(unsigned char *datos, int i, float valor)
{
    uint32_t bits;
    std::memcpy(&bits, &valor, sizeof bits);
    Escribir_Entero_32(datos, i, bits);
}

void Escribir_Texto(unsigned char *datos, int caracteres, const char *texto)
{
    size_t n = std::strlen(texto);
    // Text shorter than the field is padded with zeros; longer text is cut off without a
    // terminator.
    for (int j = 0; j < caracteres; ++j)
        datos[j] = static_cast<size_t>(j) < n ? static_cast<unsigned char>(texto[j]) : 0;
}

std::string Bytes_Hex(const unsigned char *trama, int longitud)
{
    std::string texto;
    char par[4];
    for (int i = 0; i < longitud; ++i) {
        // Each byte becomes two uppercase hex digits separated by spaces, and par holds the space,
        // the two digits and the terminator: 0x01 and 0x03 give "01 03", and a length of 0 gives
        // "".
        std::snprintf(par, sizeof par, i ? " %02X" : "%02X", trama[i]);
        texto += par;
    }
    return texto;
}
