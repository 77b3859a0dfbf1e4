/*
 * Finds where one request ends in the incoming bytes and builds reply frames. RTU requests are
 * sized from their function code and checked by a CRC that leaves zero over the whole frame.
 * Modbus/TCP frames are sized from the MBAP length field and carry no CRC.
 */
#include "meter/framing.h"

#include "link/tramas.h"

namespace meter {

int rtu_request_length(const uint8_t *bytes, size_t size)
{
    if (size < 2)
        return 0;
    switch (bytes[1]) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
        // Slave, function, four bytes of address and count or value, then the two CRC bytes.
        return 8;
    case 7:
    case 11:
    case 12:
    case 17:
        return 4;
    case 24:
        return 6;
    case 22:
        return 10;
    case 14:
        // The set-clock frame carries its operation code where a command carries its
        // first guard byte.
        if (size < 3)
            return 0;
        return bytes[2] == QUOR_OP_PONER_RELOJ ? 14 : 10;
    case 15:
    case 16:
        if (size < 7)
            return 0;
        // Seven bytes up to the byte count at offset 6, then the data and the CRC: a count of 4
        // gives 13.
        return 9 + bytes[6];
    case 20:
    case 21:
        if (size < 3)
            return 0;
        return 5 + bytes[2];
    case 23:
        if (size < 11)
            return 0;
        // Eleven bytes up to the byte count at offset 10, then the data and the CRC.
        return 13 + bytes[10];
    default:
        return -1;
    }
}

bool rtu_crc_ok(const uint8_t *bytes, size_t size)
{
    // Four bytes is the shortest frame: slave, function and the CRC.
    return size >= 4 && Quor_CRC16(bytes, static_cast<int>(size)) == 0;
}

void append_crc(std::vector<uint8_t> &frame)
{
    uint16_t crc = Quor_CRC16(frame.data(), static_cast<int>(frame.size()));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

int mbap_frame_length(const uint8_t *bytes, size_t size)
{
    if (size < 6)
        return 0;
    unsigned protocol = (bytes[2] << 8) | bytes[3];
    unsigned length = (bytes[4] << 8) | bytes[5];
    if (protocol != 0 || length < 2 || length > 254)
        return -1;
    // The length counts the unit byte and the PDU that follow the six header bytes, so a length of
    // 6 gives a 12-byte frame.
    return static_cast<int>(6 + length);
}

std::vector<uint8_t> wrap_rtu(uint8_t slave, const std::vector<uint8_t> &pdu)
{
    std::vector<uint8_t> frame;
    frame.reserve(pdu.size() + 3);
    frame.push_back(slave);
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    append_crc(frame);
    return frame;
}

std::vector<uint8_t> wrap_mbap(uint16_t transaction, uint8_t unit, const std::vector<uint8_t> &pdu)
{
    size_t length = pdu.size() + 1;
    std::vector<uint8_t> frame{
        static_cast<uint8_t>(transaction >> 8), static_cast<uint8_t>(transaction & 0xFF), 0,   0,
        static_cast<uint8_t>(length >> 8),      static_cast<uint8_t>(length & 0xFF),      unit};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

} // namespace meter
