// The field codecs, the CRC and the request builders of link/tramas.h on any bytes:
// decoders read big-endian registers and stop a text at its end or its first zero;
// every encoder gives back, through its decoder, exactly what it was given; the CRC
// appended to a frame checks, and any single changed bit makes it fail.
//
// Input: a selector byte and a few fields, then the bytes to decode.
#include "fuzz/check.h"
#include "link/tramas.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const int caracteres = in.byte();
    const int esclavo = in.byte();
    const int registro = static_cast<int16_t>(in.word()); // negatives too
    const int valor = static_cast<int16_t>(in.word());
    const int flip = in.word();
    std::vector<uint8_t> bytes(in.rest(), in.rest() + in.left());
    bytes.reserve(1); // a real pointer even for no bytes
    const int n = static_cast<int>(bytes.size());
    const uint8_t *d = bytes.data();

    // Registers, 32-bit values and floats, as written in the reply.
    for (int k = 0; 2 * k + 1 < n; ++k)
        FUZZ_CHECK(Leer_Registro_16(d, k) == ((d[2 * k] << 8) | d[2 * k + 1]));
    for (int i = 0; 4 * i + 3 < n; ++i) {
        const uint8_t *p = d + 4 * i;
        const uint32_t expected = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                  (static_cast<uint32_t>(p[2]) << 8) | p[3];
        FUZZ_CHECK(Leer_Entero_32(d, i) == expected);
        float f = Leer_Float(d, i);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        FUZZ_CHECK(bits == expected);
        // Back again, bit for bit (NaN payloads too).
        uint8_t out[4] = {};
        Escribir_Float(out, 0, f);
        FUZZ_CHECK(std::memcmp(out, p, 4) == 0);
        Escribir_Entero_32(out, 0, expected);
        FUZZ_CHECK(std::memcmp(out, p, 4) == 0);
    }
    for (int k = 0; 2 * k + 1 < n; ++k) {
        uint8_t out[2];
        Escribir_Registro_16(out, 0, Leer_Registro_16(d, k));
        FUZZ_CHECK(out[0] == d[2 * k] && out[1] == d[2 * k + 1]);
    }

    // A text stops at its length or its first zero byte.
    if (caracteres <= n) {
        std::vector<char> texto(static_cast<size_t>(caracteres) + 1, '\x7F');
        Leer_Texto(d, caracteres, texto.data());
        const size_t largo = std::strlen(texto.data());
        FUZZ_CHECK(largo <= static_cast<size_t>(caracteres));
        FUZZ_CHECK(std::memcmp(texto.data(), d, largo) == 0);
        FUZZ_CHECK(largo == static_cast<size_t>(caracteres) || d[largo] == 0);
        // Written back into registers: the same characters, zeros behind them.
        std::vector<uint8_t> registros(static_cast<size_t>(caracteres) + 1, 0xEE);
        Escribir_Texto(registros.data(), caracteres, texto.data());
        for (int j = 0; j < caracteres; ++j)
            FUZZ_CHECK(
                registros[static_cast<size_t>(j)] ==
                (static_cast<size_t>(j) < largo ? static_cast<uint8_t>(texto[static_cast<size_t>(j)]) : 0));
        FUZZ_CHECK(registros[static_cast<size_t>(caracteres)] == 0xEE);
    }

    // The CRC of a frame checks; a single changed bit is always caught.
    if (n >= 1 && n <= QUOR_TAM_TRAMA - 2) {
        uint8_t frame[QUOR_TAM_TRAMA];
        std::memcpy(frame, d, static_cast<size_t>(n));
        Quor_CalculoCRC_2(frame, n);
        FUZZ_CHECK(Quor_CRC16(frame, n + 2) == 0);
        const int bit = flip % ((n + 2) * 8);
        frame[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        FUZZ_CHECK(Quor_CRC16(frame, n + 2) != 0);
    }
    FUZZ_CHECK(Quor_CRC16(d, 0) == 0xFFFF);

    // The builders write their fields and nothing else.
    uint8_t salida[QUOR_TAM_TRAMA + 2];
    std::memset(salida, 0xEE, sizeof salida);
    Quor_Comando_Lectura(esclavo, 3, registro, valor, salida);
    FUZZ_CHECK(salida[0] == esclavo && salida[1] == 3 && salida[2] == ((registro >> 8) & 0xFF) &&
               salida[3] == (registro & 0xFF) && salida[4] == 0 && salida[5] == (valor & 0xFF) &&
               salida[6] == 0xEE);
    std::memset(salida, 0xEE, sizeof salida);
    int longitud = n <= QUOR_TAM_TRAMA - 9 ? n : QUOR_TAM_TRAMA - 9;
    Quor_Comando_16(esclavo, registro, valor, d, salida, &longitud);
    FUZZ_CHECK(longitud == 7 + (n <= QUOR_TAM_TRAMA - 9 ? n : QUOR_TAM_TRAMA - 9));
    FUZZ_CHECK(salida[6] == ((valor * 2) & 0xFF) && salida[longitud] == 0xEE);
    FUZZ_CHECK(std::memcmp(salida + 7, d, static_cast<size_t>(longitud - 7)) == 0);
    std::memset(salida, 0xEE, sizeof salida);
    Quor_Comando_0x5(esclavo, registro, valor, salida);
    FUZZ_CHECK(salida[1] == 5 && salida[4] == ((valor >> 8) & 0xFF) && salida[5] == (valor & 0xFF) &&
               salida[6] == 0xEE);
    std::memset(salida, 0xEE, sizeof salida);
    Quor_Comando_0x0E(esclavo, valor, caracteres, salida);
    FUZZ_CHECK(salida[1] == 0x0E && salida[2] == QUOR_GUARDA_1 && salida[3] == QUOR_GUARDA_2 &&
               salida[6] == caracteres && salida[7] == QUOR_CIERRE && salida[8] == 0xEE);
    return 0;
}
