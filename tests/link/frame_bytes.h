// Test helpers of the link: the bytes of frames (CRC, MBAP header, read replies) and
// pieces of them. Plain code, for the framers' tests on every system.
#pragma once

#include "link/tramas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace linktest {

using Bytes = std::vector<uint8_t>;

inline Bytes with_crc(Bytes frame)
{
    uint16_t crc = Quor_CRC16(frame.data(), static_cast<int>(frame.size()));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

inline Bytes mbap(uint16_t tid, const Bytes &pdu)
{
    Bytes frame = {static_cast<uint8_t>(tid >> 8),        static_cast<uint8_t>(tid & 0xFF),       0, 0,
                   static_cast<uint8_t>(pdu.size() >> 8), static_cast<uint8_t>(pdu.size() & 0xFF)};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

// slave, function, byte count, then `count` registers whose value is 0x0100 + k.
inline Bytes read_reply(uint8_t slave, uint8_t function, int count)
{
    Bytes pdu = {slave, function, static_cast<uint8_t>(2 * count)};
    for (int k = 0; k < count; ++k) {
        pdu.push_back(0x01);
        pdu.push_back(static_cast<uint8_t>(k));
    }
    return pdu;
}

inline Bytes concat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes head(const Bytes &b, size_t n)
{
    return Bytes(b.begin(), b.begin() + static_cast<long>(std::min(n, b.size())));
}

inline Bytes tail(const Bytes &b, size_t from)
{
    return from >= b.size() ? Bytes{} : Bytes(b.begin() + static_cast<long>(from), b.end());
}

} // namespace linktest
