#include "link/entramado.h"

#include "link/tramas.h"

#include <cstdint>

namespace {

// Outcome of matching the head of a reply (slave, function, third byte) with the request.
constexpr int FALTAN_BYTES = -1; // the head is not all there yet
constexpr int NO_RESPONDE = -2;  // the reply does not answer the request
constexpr int SIN_LONGITUD = -3; // function 14 without a hint: the length is not known

// Length of slave address + PDU (no CRC, no Modbus/TCP header) that the reply to
// `pregunta` must have, judged from the first `n` reply bytes.
int Longitud_Esperada(const unsigned char *pregunta, int longitud_pregunta, int pista, const unsigned char *r,
                      int n)
{
    if (n < 1)
        return FALTAN_BYTES;
    if (longitud_pregunta >= 1 && r[0] != pregunta[0])
        return NO_RESPONDE;
    if (n < 2)
        return FALTAN_BYTES;
    if (longitud_pregunta >= 2 && (r[1] & 0x7F) != (pregunta[1] & 0x7F))
        return NO_RESPONDE;
    if (r[1] & 0x80)
        return 3; // slave, function | 0x80, exception code

    const bool con_cantidad = longitud_pregunta >= 6;
    const int cantidad = con_cantidad ? (pregunta[4] << 8) | pregunta[5] : 0;
    switch (r[1]) {
    case 5:
    case 6:
    case 15:
    case 16:
        return 6; // echo of address and value/count
    case 14:
        if (pista < 5)
            return SIN_LONGITUD;
        return (pista > QUOR_MAX_RTU ? QUOR_MAX_RTU : pista) - 2;
    default:
        break;
    }
    if (n < 3)
        return FALTAN_BYTES;
    const int cuenta = r[2];
    switch (r[1]) {
    case 1:
    case 2:
        if (con_cantidad && cuenta != (cantidad + 7) / 8)
            return NO_RESPONDE;
        break;
    case 3:
    case 4:
        if (con_cantidad && cuenta != 2 * cantidad)
            return NO_RESPONDE;
        break;
    case 20:
        // response length = file response length byte + reference type + the data
        if (cuenta != pista + 2)
            return NO_RESPONDE;
        break;
    default:
        break;
    }
    return 3 + cuenta;
}

// The CRC register after one more byte (as Quor_CRC16 goes byte by byte).
uint16_t Crc_Con_Byte(uint16_t crc, unsigned char byte)
{
    crc ^= byte;
    for (int b = 0; b < 8; ++b)
        crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    return crc;
}

// A write is answered with the echo of its register (or coil) and its value (or
// count): a reply that echoes anything else answers another request, or was damaged
// on the way (a real meter echoes what it was asked).
bool Eco_Coincide(const unsigned char *pregunta, int longitud_pregunta, const unsigned char *r)
{
    switch (r[1]) {
    case 5:
    case 6:
    case 15:
    case 16:
        if (longitud_pregunta < 6)
            return true; // nothing to compare with
        for (int k = 2; k < 6; ++k)
            if (r[k] != pregunta[k])
                return false;
        return true;
    default:
        return true;
    }
}

} // namespace

int Quor_Trama_RTU(const unsigned char *pregunta, int longitud_pregunta, int pista,
                   const unsigned char *recibido, int recibidos, int *longitud)
{
    int cuerpo = Longitud_Esperada(pregunta, longitud_pregunta, pista, recibido, recibidos);
    if (cuerpo == NO_RESPONDE) {
        *longitud = recibidos;
        return TRAMA_DANADA;
    }
    if (cuerpo == FALTAN_BYTES) {
        *longitud = 3;
        return TRAMA_INCOMPLETA;
    }
    if (cuerpo == SIN_LONGITUD) {
        // The CRC register after each length in one pass (not one pass per length: the
        // engine looks again after every byte that arrives).
        int tope = recibidos < QUOR_MAX_RTU ? recibidos : QUOR_MAX_RTU;
        uint16_t crc = tope >= 5 ? Quor_CRC16(recibido, 4) : 0;
        for (int k = 5; k <= tope; ++k) {
            crc = Crc_Con_Byte(crc, recibido[k - 1]);
            if (crc == 0) {
                *longitud = k;
                return TRAMA_COMPLETA;
            }
        }
        if (recibidos >= QUOR_MAX_RTU) {
            *longitud = recibidos;
            return TRAMA_DANADA;
        }
        *longitud = recibidos < 5 ? 5 : recibidos + 1;
        return TRAMA_INCOMPLETA;
    }
    const int total = cuerpo + 2;
    *longitud = total;
    if (total > QUOR_MAX_RTU)
        return TRAMA_DANADA;
    if (recibidos < total)
        return TRAMA_INCOMPLETA;
    if (Quor_CRC16(recibido, total) != 0)
        return TRAMA_DANADA;
    return Eco_Coincide(pregunta, longitud_pregunta, recibido) ? TRAMA_COMPLETA : TRAMA_DANADA;
}

int Quor_Trama_MBAP(const unsigned char *pregunta_mbap, int longitud_pregunta, int pista,
                    const unsigned char *recibido, int recibidos, int *longitud)
{
    if (recibidos >= 4 && (recibido[2] != 0 || recibido[3] != 0)) {
        *longitud = recibidos; // protocol identifier other than Modbus
        return TRAMA_DANADA;
    }
    if (recibidos < 6) {
        *longitud = 6;
        return TRAMA_INCOMPLETA;
    }
    const int resto = (recibido[4] << 8) | recibido[5];
    if (resto < 2 || 6 + resto > QUOR_MAX_MBAP) {
        *longitud = recibidos;
        return TRAMA_DANADA;
    }
    const int total = 6 + resto;
    *longitud = total;
    if (recibidos < total)
        return TRAMA_INCOMPLETA;
    if (longitud_pregunta >= 2 && (recibido[0] != pregunta_mbap[0] || recibido[1] != pregunta_mbap[1]))
        return TRAMA_AJENA;

    const unsigned char *pregunta = pregunta_mbap + 6;
    const int longitud_pdu = longitud_pregunta > 6 ? longitud_pregunta - 6 : 0;
    int cuerpo = Longitud_Esperada(pregunta, longitud_pdu, pista, recibido + 6, resto);
    if (cuerpo == SIN_LONGITUD)
        return TRAMA_COMPLETA; // the header told the length
    if (cuerpo != resto)
        return TRAMA_DANADA;
    return Eco_Coincide(pregunta, longitud_pdu, recibido + 6) ? TRAMA_COMPLETA : TRAMA_DANADA;
}
